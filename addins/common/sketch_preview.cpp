// The sketch preview of the add-ins' dialogs over host calls.
#include "addins/common/sketch_preview.h"

#include "addins/common/host_call.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/metafile.h"

#include <vector>

namespace {

constexpr int32_t kWriteSystemMetafileToBuffer = 2067;
constexpr int32_t kGetSketchBoundingBox = 2071;
constexpr int32_t kSetUnits = 4000;
constexpr int32_t kDeleteBuffer = 50;
constexpr int32_t kGetPLBufferData = -2;
// The picture buffer begins with a header before the metafile bits.
constexpr int32_t kPictureHeader = 16;

// A new PL buffer with the sketch's picture; -1 (the preset) or 0 (the
// host's own answer for a sketch it cannot write) when none was made.
int32_t WritePicture(XILCallbackProc host, int32_t sketch) {
  HostCall call;
  int32_t size = 0;
  call.Int(0, sketch);
  call.Ref(1, &size);
  call.IntResult(-1);
  call.Make(host, kWriteSystemMetafileToBuffer);
  return call.ReadInt();
}

// The metafile of the picture buffer's bits; 0 when it has none.
HMETAFILE MetafileOf(XILCallbackProc host, int32_t buffer) {
  HostCall call;
  int32_t bytes = 0;
  call.Int(0, buffer);
  call.Ref(1, &bytes);
  call.PointerResult();
  call.Make(host, kGetPLBufferData);
  const auto* data = static_cast<const uint8_t*>(*static_cast<void**>(call.record.result));
  if (data == nullptr || bytes <= kPictureHeader) return 0;
  std::vector<BYTE> bits(data + kPictureHeader, data + bytes);
  return SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
}

}  // namespace

void HostSketchBoundingBox(XILCallbackProc host, int32_t sketch, double* left, double* top, double* right,
                           double* bottom) {
  HostCall call;
  call.Int(0, sketch);
  call.Ref(1, left);
  call.Ref(2, top);
  call.Ref(3, right);
  call.Ref(4, bottom);
  call.IntResult(0);
  call.Make(host, kGetSketchBoundingBox);
}

int DrawSketchPreview(XILCallbackProc host, HWND window, int32_t sketch, bool fit, int32_t align, SketchBoxStep box,
                      bool* pictureWritten) {
  if (pictureWritten != nullptr) *pictureWritten = false;
  if (window == 0) return 0;
  // The window paints itself first: drawn from the parent's WM_PAINT, the
  // picture would otherwise be painted over when the window's own paint
  // comes after it.
  UpdateWindow(window);
  HDC dc = GetDC(window);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  int32_t buffer = sketch != 0 ? WritePicture(host, sketch) : -1;
  if (buffer != -1 && buffer != 0) {
    if (pictureWritten != nullptr) *pictureWritten = true;
    // Screen pixels per 1/720 inch.
    double perUnitX = GetDeviceCaps(dc, LOGPIXELSX) / 720.0;
    double perUnitY = GetDeviceCaps(dc, LOGPIXELSY) / 720.0;
    HMETAFILE metafile = MetafileOf(host, buffer);
    CallHostInt(host, kSetUnits, 0, {3});
    double left = 0, top = 0, right = 0, bottom = 0;
    box(host, sketch, &left, &top, &right, &bottom);
    int width = static_cast<int>(right - left);
    int height = static_cast<int>(bottom - top);
    if (metafile != 0) {
      int availWidth = static_cast<int>((client.right - client.left - 8) / perUnitX);
      int availHeight = static_cast<int>((client.bottom - client.top - 8) / perUnitY);
      int saved = SaveDC(dc);
      SetMapMode(dc, MM_ISOTROPIC);
      double w = width, h = height;
      if (fit) {
        SetWindowExtEx(dc, 1, 1, nullptr);
        SetViewportExtEx(dc, client.right, client.bottom, nullptr);
        // A sketch without height or width keeps that side: scaling by it
        // would divide by zero.
        if (h > 0 && w > 0) {
          if (h < availHeight) { w = w * availHeight / h; h = availHeight; }
          if (w < availWidth) { h = h * availWidth / w; w = availWidth; }
          if (h > availHeight) { w = w * availHeight / h; h = availHeight; }
          if (w > availWidth) { h = h * availWidth / w; w = availWidth; }
        }
      }
      int pixelWidth = static_cast<int>(w * perUnitX);
      int pixelHeight = static_cast<int>(h * perUnitY);
      SetWindowExtEx(dc, pixelWidth > 0 ? pixelWidth : 1, pixelHeight > 0 ? pixelHeight : 1, nullptr);
      SetViewportExtEx(dc, pixelWidth > 0 ? pixelWidth : 1, pixelHeight > 0 ? pixelHeight : 1, nullptr);
      IntersectClipRect(dc, client.left + 4, client.top + 4, client.right - 4, client.bottom - 4);
      int areaWidth = client.right - client.left - 8;
      int areaHeight = client.bottom - client.top - 8;
      int x = 0, y = 0;
      if (pixelWidth < areaWidth) {
        if (align & 2) x = (areaWidth - pixelWidth) / 2;
        else if (align & 4) x = areaWidth - pixelWidth;
      }
      if (pixelHeight < areaHeight) {
        if (align & 0x20) y = (areaHeight - pixelHeight) / 2;
        else if (align & 0x40) y = areaHeight - pixelHeight;
      }
      SetViewportOrgEx(dc, x + 4, y + 4, nullptr);
      PlayMetaFile(dc, metafile);
      RestoreDC(dc, saved);
      DeleteMetaFile(metafile);
    }
    CallHostInt(host, kDeleteBuffer, 0, {buffer});
  }
  ReleaseDC(window, dc);
  return 1;
}
