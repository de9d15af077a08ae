// Recording a picture: while a recording runs every drawing call of the
// framework goes to a memory metafile whose window covers the recorded
// rectangle in sketch units. A reference DC of the active window carries
// the same mapping so that pictures played into the recording can convert
// their coordinates.
#include "core/clipboard/data_formats.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/window_ops.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/metafile_pictures/picture_device.h"
#include "core/metafile_pictures/picture_recording.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

PictureRecording g_recording;
RECT g_last_rect{0, 0, 0, 0};

}  // namespace

const PictureRecording& qelPictureRecording() { return g_recording; }

int QELRecordingMetafile() { return g_recording.meta != 0 ? 1 : 0; }

void qelLastRecordedRect(RECT* rect) {
  if (rect != nullptr) *rect = g_last_rect;
}

int QELOpenMetafile(const RECT* rect) {
  if (rect == nullptr || g_recording.meta != 0) return 0;
  HDC meta = CreateMetaFileA(nullptr);
  if (meta == 0) return 0;
  PictureRecording& r = g_recording;
  r = PictureRecording{};
  r.meta = meta;
  r.window = QELGetActiveWindow();
  QELGetWindowOrigin(r.window, &r.saved_origin.x, &r.saved_origin.y);
  QELSetWindowOrigin(r.window, 0, 0);
  r.rect = *rect;
  g_last_rect = *rect;
  RECT e = *rect;
  QELToMSRect(&e);
  r.bounds = RECT{e.left, e.top, e.right - e.left, e.bottom - e.top};
  QELSetRecordingDC(meta);
  QELSetRecordingOrigin(rect->left, rect->top);
  QELGetBackground(&r.saved_background);
  COLORREF white = RGB(255, 255, 255);
  QELSetBackground(&white);
  SetWindowExtEx(meta, QELWidthRect(&e), QELHeightRect(&e), nullptr);
  SetWindowOrgEx(meta, e.left, e.top, nullptr);
  // The reference DC maps the same window onto the rectangle's pixels.
  r.ref_window = r.window != nullptr ? r.window->window : 0;
  r.ref = GetDC(r.ref_window);
  if (r.ref != 0) {
    RECT device = *rect;
    QELVirtualToLocalRect(&device);
    SetMapMode(r.ref, MM_ANISOTROPIC);
    SetWindowExtEx(r.ref, QELWidthRect(&e), QELHeightRect(&e), nullptr);
    SetWindowOrgEx(r.ref, e.left, e.top, nullptr);
    SetViewportExtEx(r.ref, QELWidthRect(&device), QELHeightRect(&device), nullptr);
    SetViewportOrgEx(r.ref, device.left, device.top, nullptr);
  }
  return 1;
}

QELGlobalHandle QELCloseMetafile() {
  PictureRecording& r = g_recording;
  if (r.meta == 0) return 0;
  HMETAFILE mf = CloseMetaFile(r.meta);
  if (r.ref != 0) ReleaseDC(r.ref_window, r.ref);
  QELSetRecordingDC(0);
  QELSetRecordingOrigin(0, 0);
  QELSetBackground(&r.saved_background);
  QELSetWindowOrigin(r.window, r.saved_origin.x, r.saved_origin.y);
  RECT device = r.rect;
  QELVirtualToLocalRect(&device);
  r = PictureRecording{};
  if (mf == 0) return 0;
  // Extents in hundredths of a millimetre, halved until both fit 16 bits.
  PictureDevice measure;
  int64_t x = (int64_t(device.right) - device.left + 1) * 2540 / measure.pixels_x;
  int64_t y = (int64_t(device.bottom) - device.top + 1) * 2540 / measure.pixels_y;
  while (x > 32767 || y > 32767) {
    x /= 2;
    y /= 2;
  }
  METAFILEPICT record{MM_ANISOTROPIC, static_cast<LONG>(x), static_cast<LONG>(y), mf};
  QELGlobalHandle h = qelNewMetafilePict(record);
  if (h == 0) DeleteMetaFile(mf);
  return h;
}

void QELPutMetafileComment(int32_t format, const void* bytes, int32_t length) {
  HDC dc = g_recording.meta;
  const char* name = qelDataFormatName(format);
  if (dc == 0 || name == nullptr || length < 0 || (length > 0 && bytes == nullptr)) return;
  // One scratch block serves every chunk; an empty block still gives one
  // comment.
  std::vector<char> scratch(static_cast<size_t>(std::min(length, kQELCommentChunk) + kQELCommentNameBytes), '\0');
  std::strncpy(scratch.data(), name, kQELCommentNameBytes);
  const char* data = static_cast<const char*>(bytes);
  int32_t done = 0;
  do {
    int32_t chunk = std::min(length - done, kQELCommentChunk);
    std::memcpy(scratch.data() + kQELCommentNameBytes, data + done, static_cast<size_t>(chunk));
    Escape(dc, MFCOMMENT, chunk + kQELCommentNameBytes, scratch.data(), nullptr);
    done += chunk;
  } while (done < length);
}
