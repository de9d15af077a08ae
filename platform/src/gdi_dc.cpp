// Device contexts of the drawing layer: the screen, memory and information
// contexts, their capabilities, the DC state calls and SaveDC/RestoreDC.
#include "gdi_objects_internal.h"

#include "platform/windows.h"

#include <cmath>
#include <strings.h>

namespace voka {
namespace {

// Creates device contexts, answers capability queries, and reads or changes the drawing state held
// in a DcRecord. Handles are resolved through DcGet, and an unknown one yields the call's failure
// value. Display requests are served here while other drivers go to the installed factory, and
// capability queries ask the installed hook before the built-in screen table. SaveDC pushes a copy
// of the draw state and RestoreDC puts one back; a memory context must also keep its bitmap's
// selected_in mark in step with that. Many setters pass the call to MetaRecordCall before they
// change the state.
GdiDeviceFactory g_device_factory = nullptr;
GdiCapsHook g_caps_hook = nullptr;

// Bounds the growth of one context's save stack; SaveDC returns 0 once this many states are held.
constexpr size_t kMaxSavedStates = 4096;

bool IsDisplay(LPCSTR driver, LPCSTR device) {
  // The device name counts only when no driver is given, so another driver paired with the device
  // "DISPLAY" is not the screen.
  if (driver != nullptr && strcasecmp(driver, "DISPLAY") == 0) return true;
  return driver == nullptr && device != nullptr && strcasecmp(device, "DISPLAY") == 0;
}

HDC NewInfoDc() {
  auto rec = std::make_unique<DcRecord>();
  rec->kind = DcKind::Info;
  return DcIssue(std::move(rec));
}

int ScreenCaps(int index) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  switch (index) {
    case DRIVERVERSION: return 0x0400;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres at the same 96 pixels per inch that LOGPIXELSX reports: 1920 pixels give 1920 *
    // 25.4 / 96 = 508. Change both together.
    case HORZSIZE: return int(std::lround(w * 25.4 / 96.0));
    case VERTSIZE: return int(std::lround(h * 25.4 / 96.0));
    case HORZRES:
    case DESKTOPHORZRES: return w;
    case VERTRES:
    case DESKTOPVERTRES: return h;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMMARKERS: return 0;
    case NUMFONTS: return 0;
    case NUMCOLORS: return -1;  // more than 256 colours
    case PDEVICESIZE: return 0;
    case CURVECAPS: return 0xFF;
    case LINECAPS: return 0xFE;
    case POLYGONALCAPS: return 0xFF;
    case TEXTCAPS: return 0;
    case CLIPCAPS: return CP_RECTANGLE;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
             RC_STRETCHBLT | RC_STRETCHDIB;
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    // The diagonal of the two aspects above: sqrt(36 * 36 + 36 * 36) is about 50.9, rounded to 51.
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return 0;
    case NUMRESERVED: return 20;
    case COLORRES: return 24;
    case VREFRESH: return 60;
    case BLTALIGNMENT: return 0;
    default: return 0;  // printer-only values
  }
}

}  // namespace

void GdiSetDeviceFactory(GdiDeviceFactory factory) { g_device_factory = factory; }
void GdiSetCapsHook(GdiCapsHook hook) { g_caps_hook = hook; }

}  // namespace voka

using namespace voka;

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const void* dm) {
  if (IsDisplay(driver, device)) return GetDC(0);
  // The last argument is the only difference from the factory call in CreateICA: false asks for a
  // drawing context, true for an information context.
  if (g_device_factory != nullptr) return g_device_factory(driver, device, port, dm, false);
  return 0;
}

HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR port, const void* dm) {
  if (IsDisplay(driver, device)) return NewInfoDc();
  if (g_device_factory != nullptr) return g_device_factory(driver, device, port, dm, true);
  return 0;
}

HDC CreateCompatibleDC(HDC hdc) {
  // A zero handle is accepted and the result is the same as for a valid one, because the source
  // context is only checked and nothing is copied from it.
  if (hdc != 0 && DcGet(hdc) == nullptr) return 0;
  auto rec = std::make_unique<DcRecord>();
  rec->kind = DcKind::Memory;
  // Taken before the move, since rec no longer holds the record after DcIssue.
  DcRecord* raw = rec.get();
  HDC h = DcIssue(std::move(rec));
  if (h == 0) return 0;
  DcAttachBitmap(raw, GdiDefaultBitmap());
  return h;
}

BOOL DeleteDC(HDC hdc) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  // DCs of windows go back through ReleaseDC or EndPaint.
  if (dc->kind == DcKind::Window || dc->kind == DcKind::WindowFrame || dc->own_dc) return FALSE;
  // Clears the bitmap's mark before the record goes, or the bitmap would still name a deleted
  // context. The mark is left alone when it names another context.
  if (dc->kind == DcKind::Memory)
    if (GdiBitmap* bm = BitmapGet(dc->draw.bitmap))
      if (bm->selected_in == hdc) bm->selected_in = 0;
  return DcDelete(hdc) ? TRUE : FALSE;
}

int GetDeviceCaps(HDC hdc, int index) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return 0;
  int value = 0;
  // The hook decides by its return value: true means value is the answer, even if it is 0, and
  // false falls through to the screen table.
  if (g_caps_hook != nullptr && g_caps_hook(dc, index, &value)) return value;
  return ScreenCaps(index);
}

int SaveDC(HDC hdc) {
  DcRecord* dc = DcGet(hdc);
  // Both refusals come before the recording, so a save that did not happen is not recorded.
  if (dc == nullptr || dc->saved.size() >= kMaxSavedStates) return 0;
  MetaRecordCall(dc, META_SAVEDC, {});
  dc->saved.push_back(dc->draw);
  // The size after the push is the level of this save, counted from 1, which leaves 0 free to mean
  // failure.
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  MetaRecordCall(dc, META_RESTOREDC, {level});
  int64_t count = int64_t(dc->saved.size());
  // A negative level counts back from the newest save, a positive one is absolute. With three
  // saves, -1 gives 3 + -1 + 1 = 3, the newest, and -3 gives 1, the oldest. The 64-bit sum cannot
  // overflow for extreme levels.
  int64_t target = level < 0 ? count + level + 1 : level;
  if (level == 0 || target < 1 || target > count) return FALSE;
  HBITMAP old_bitmap = dc->draw.bitmap;
  dc->draw = dc->saved[size_t(target - 1)];
  // Drops the restored state and those saved after it. Restoring level 1 of three uses saved[0]
  // and leaves the stack empty, so a level can be restored only once.
  dc->saved.resize(size_t(target - 1));
  // The restored state may name a different bitmap, so the old one is released if it is still
  // marked with this context, and the restored one is attached again.
  if (dc->kind == DcKind::Memory && dc->draw.bitmap != old_bitmap) {
    if (GdiBitmap* ob = BitmapGet(old_bitmap))
      if (ob->selected_in == hdc) ob->selected_in = 0;
    DcAttachBitmap(dc, dc->draw.bitmap);
  }
  return TRUE;
}

// ---------------------------------------------------------------- state
namespace {
template <typename T, typename F>
T Swap(HDC hdc, T fail, F field, T value) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return fail;
  // The field function must return a reference, which is why the setters' lambdas spell out their
  // return type; a plain lambda would return a copy that cannot bind here.
  T& slot = field(dc->draw);
  T old = slot;
  slot = value;
  return old;
}
template <typename T, typename F>
T Read(HDC hdc, T fail, F field) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return fail;
  return field(dc->draw);
}
}  // namespace

COLORREF SetBkColor(HDC hdc, COLORREF c) {
  // The top byte is dropped in both the record and the state, so 0xFF112233 is kept as 0x00112233.
  // A stored colour therefore cannot equal CLR_INVALID, the failure result.
  MetaRecordCall(DcGet(hdc), META_SETBKCOLOR, {int32_t(c & 0x00FFFFFFu)});
  return Swap<COLORREF>(hdc, CLR_INVALID, [](DcDrawState& s) -> COLORREF& { return s.bk_color; },
                        c & 0x00FFFFFFu);
}
COLORREF GetBkColor(HDC hdc) {
  return Read<COLORREF>(hdc, CLR_INVALID, [](DcDrawState& s) { return s.bk_color; });
}
int SetBkMode(HDC hdc, int mode) {
  // An invalid mode is refused before anything is recorded or stored. Zero is not a valid mode, so
  // it is unambiguous as a failure.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  MetaRecordCall(DcGet(hdc), META_SETBKMODE, {mode});
  return Swap<int>(hdc, 0, [](DcDrawState& s) -> int& { return s.bk_mode; }, mode);
}
int GetBkMode(HDC hdc) {
  return Read<int>(hdc, 0, [](DcDrawState& s) { return s.bk_mode; });
}
COLORREF SetTextColor(HDC hdc, COLORREF c) {
  MetaRecordCall(DcGet(hdc), META_SETTEXTCOLOR, {int32_t(c & 0x00FFFFFFu)});
  return Swap<COLORREF>(hdc, CLR_INVALID, [](DcDrawState& s) -> COLORREF& { return s.text_color; },
                        c & 0x00FFFFFFu);
}
COLORREF GetTextColor(HDC hdc) {
  return Read<COLORREF>(hdc, CLR_INVALID, [](DcDrawState& s) { return s.text_color; });
}
UINT SetTextAlign(HDC hdc, UINT align) {
  MetaRecordCall(DcGet(hdc), META_SETTEXTALIGN, {int32_t(align & 0xFFFF)});
  return Swap<UINT>(hdc, GDI_ERROR, [](DcDrawState& s) -> UINT& { return s.text_align; }, align);
}
UINT GetTextAlign(HDC hdc) {
  return Read<UINT>(hdc, GDI_ERROR, [](DcDrawState& s) { return s.text_align; });
}
int SetROP2(HDC hdc, int rop2) {
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  MetaRecordCall(DcGet(hdc), META_SETROP2, {rop2});
  return Swap<int>(hdc, 0, [](DcDrawState& s) -> int& { return s.rop2; }, rop2);
}
int GetROP2(HDC hdc) {
  return Read<int>(hdc, 0, [](DcDrawState& s) { return s.rop2; });
}
int SetPolyFillMode(HDC hdc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  MetaRecordCall(DcGet(hdc), META_SETPOLYFILLMODE, {mode});
  return Swap<int>(hdc, 0, [](DcDrawState& s) -> int& { return s.poly_fill_mode; }, mode);
}
int GetPolyFillMode(HDC hdc) {
  return Read<int>(hdc, 0, [](DcDrawState& s) { return s.poly_fill_mode; });
}
int SetStretchBltMode(HDC hdc, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  MetaRecordCall(DcGet(hdc), META_SETSTRETCHBLTMODE, {mode});
  return Swap<int>(hdc, 0, [](DcDrawState& s) -> int& { return s.stretch_mode; }, mode);
}
int GetStretchBltMode(HDC hdc) {
  return Read<int>(hdc, 0, [](DcDrawState& s) { return s.stretch_mode; });
}
int SetArcDirection(HDC hdc, int dir) {
  if (dir != AD_COUNTERCLOCKWISE && dir != AD_CLOCKWISE) return 0;
  // Not recorded, unlike the other mode setters here.
  return Swap<int>(hdc, 0, [](DcDrawState& s) -> int& { return s.arc_direction; }, dir);
}
int GetArcDirection(HDC hdc) {
  return Read<int>(hdc, 0, [](DcDrawState& s) { return s.arc_direction; });
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return FALSE;
  // Copied out before the overwrite; old may be null when the caller does not need it.
  if (old != nullptr) *old = dc->draw.brush_org;
  dc->draw.brush_org = {x, y};
  return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, LPPOINT pt) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr || pt == nullptr) return FALSE;
  *pt = dc->draw.brush_org;
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pt) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr || pt == nullptr) return FALSE;
  *pt = dc->draw.position;
  return TRUE;
}
