// The add-in's application object: start-up, error reports and the sketch
// preview of its dialogs.
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/substituent_services.h"

#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/rgroup_link.h"
#include "addins/quadrel/substituent_questions.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/metafile.h"
#include "platform/modules.h"

#include <vector>

namespace quadrel {

CQuadrelApp::CQuadrelApp() : CQuadrelHost("VOKA SAR Table", "VOKASAR.INI", 0) {
  // Virtual field numbers are counted over all trees of the add-in's life.
  CFieldTree::SetNextVirtualNumber(3000);
  InstallRgroupReaders();
  InstallSubstituentQuestions(*this);
}

CQuadrelApp::~CQuadrelApp() {
  RemoveSubstituentQuestions(*this);
  DetachSubstituentHost(*this);
}

CQuadrelApp& TheApp() {
  static CQuadrelApp* app = [] {
    auto* a = new CQuadrelApp();
    a->SetModule(GetModuleHandle("quadrel"));
    a->InitInstance();
    InstallApplicationServices();
    return a;
  }();
  return *app;
}

void CQuadrelApp::OnFirstIntrinsicCall() { genericAtomType = GetAtomTypeFromSymbol("X"); }

void CQuadrelApp::BeforeIntrinsic() {
  if (Module() == 0) SetModule(GetModuleHandle("quadrel"));
  // The add-in's libraries reach the host through the same callback.
  SetPendingHostCallback(hostCallback);
  homeDb = RefreshActiveDbId();
  currentDb = homeDb;
}

namespace {

UINT StyleOfSeverity(int32_t severity) {
  switch (severity) {
    case 2: return MB_TASKMODAL | MB_ICONEXCLAMATION;
    case 3: return MB_TASKMODAL | MB_ICONINFORMATION;
    default: return MB_TASKMODAL | MB_ICONHAND;
  }
}

}  // namespace

void CQuadrelApp::ReportError(int16_t category, int32_t id, bool, int32_t severity) {
  lastCategory = static_cast<uint16_t>(category);
  lastMessageId = static_cast<uint16_t>(id);
  if (quiet != 0) return;
  MessageBoxId(static_cast<UINT>(id), StyleOfSeverity(severity), id);
}

void CQuadrelApp::ReportErrorText(int16_t category, int32_t id, const char* text, bool withHelp,
                                  int32_t severity) {
  lastCategory = static_cast<uint16_t>(category);
  lastMessageId = static_cast<uint16_t>(id);
  if (quiet != 0) return;
  DoMessageBox(text != nullptr ? text : "", StyleOfSeverity(severity),
               withHelp ? static_cast<UINT>(id) : static_cast<UINT>(-1));
}

std::string CQuadrelApp::FormatStringId(int32_t id, const char* arg) const {
  std::string text = LoadText(static_cast<UINT>(id));
  size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, arg != nullptr ? arg : "");
  return text;
}

int CQuadrelApp::DrawSketchPreview(HWND window, int32_t sketch, bool fit, int32_t align) {
  if (window == 0) return 0;
  HDC dc = GetDC(window);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (sketch != 0) {
    // Screen pixels per 1/720 inch.
    double perUnitX = GetDeviceCaps(dc, LOGPIXELSX) / 720.0;
    double perUnitY = GetDeviceCaps(dc, LOGPIXELSY) / 720.0;
    int32_t size = 0;
    int32_t buffer = WriteSystemMetafileToBuffer(sketch, &size);
    if (buffer != -1) {
      int32_t bytes = 0;
      const uint8_t* data = GetPLBufferData(buffer, &bytes);
      HMETAFILE metafile = 0;
      if (data != nullptr && bytes > 16) {
        std::vector<BYTE> bits(data + 16, data + bytes);
        metafile = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
      }
      SetUnits(3);
      double left, top, right, bottom;
      GetSketchBoundingBox(sketch, &left, &top, &right, &bottom);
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
          // A sketch without height or width (a single atom, a straight
          // chain) keeps that side: scaling by it would divide by zero.
          if (h > 0 && w > 0) {
            if (h < availHeight) { w = w * availHeight / h; h = availHeight; }
            if (w < availWidth) { h = h * availWidth / w; w = availWidth; }
            if (h > availHeight) { w = w * availHeight / h; h = availHeight; }
            if (w > availWidth) { h = h * availWidth / w; w = availWidth; }
          }
        }
        int pixelWidth = static_cast<int>(w * perUnitX);
        int pixelHeight = static_cast<int>(h * perUnitY);
        SetWindowExtEx(dc, pixelWidth > 0 ? pixelWidth : 1, pixelHeight > 0 ? pixelHeight : 1,
                       nullptr);
        SetViewportExtEx(dc, pixelWidth > 0 ? pixelWidth : 1, pixelHeight > 0 ? pixelHeight : 1,
                         nullptr);
        IntersectClipRect(dc, client.left + 4, client.top + 4, client.right - 4,
                          client.bottom - 4);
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
      DeleteBuffer(buffer);
    }
  }
  ReleaseDC(window, dc);
  return 1;
}

}  // namespace quadrel
