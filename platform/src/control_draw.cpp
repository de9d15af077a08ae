// Notifications and drawing helpers shared by the controls.
#include "control_internal.h"

#if __has_include("platform/fonts.h")
#include "platform/fonts.h"
#define VOKA_HAVE_TEXT 1
#else
// Without the fonts header CtlText draws nothing, and text is measured with fixed numbers: 6
// pixels a character and 13 a line.
#define VOKA_HAVE_TEXT 0
#endif

namespace voka {

int CtlId(HWND ctl) { return GetDlgCtrlID(ctl); }

DWORD CtlStyle(HWND ctl) { return static_cast<DWORD>(GetWindowLongA(ctl, GWL_STYLE)); }

void CtlNotify(HWND ctl, int code) {
  HWND parent = GetParent(ctl);
  // A control without a parent has nobody to tell. The IsWindow test lets a caller send several
  // notifications in a row, since the parent's handler for one may destroy the control before the
  // next.
  if (parent == 0 || !IsWindow(ctl)) return;
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(CtlId(ctl), static_cast<WORD>(code)),
               static_cast<LPARAM>(ctl));
}

// Fills in the header for the caller and hands back the parent's answer, so a control can act on
// it; without a parent the answer is 0.
LRESULT CtlNotifyHdr(HWND ctl, UINT code, NMHDR* hdr) {
  HWND parent = GetParent(ctl);
  if (parent == 0) return 0;
  hdr->hwndFrom = ctl;
  hdr->idFrom = static_cast<UINT_PTR>(CtlId(ctl));
  hdr->code = code;
  return SendMessageA(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

void CtlFill(HDC hdc, const RECT& r, COLORREF c) {
  // An empty or inverted rectangle draws nothing, so callers need not test for a collapsed area.
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH b = CreateSolidBrush(c);
  FillRect(hdc, &r, b);
  DeleteObject(b);
}

void CtlFrame(HDC hdc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FrameRect(hdc, &r, b);
  DeleteObject(b);
}

// Draws two nested frames, each one pixel wide. For {0, 0, 10, 10} the outer frame covers columns
// 0 and 9, and the inner one is drawn in {1, 1, 9, 9}. The right and bottom lines are drawn last
// and so own the shared corners.
void CtlEdge(HDC hdc, const RECT& r, bool raised) {
  COLORREF outer_lt = GetSysColor(raised ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
  COLORREF outer_rb = GetSysColor(raised ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT);
  COLORREF inner_lt = GetSysColor(raised ? COLOR_3DLIGHT : COLOR_3DDKSHADOW);
  COLORREF inner_rb = GetSysColor(raised ? COLOR_BTNSHADOW : COLOR_3DLIGHT);
  auto side = [&](RECT q, COLORREF lt, COLORREF rb) {
    CtlFill(hdc, {q.left, q.top, q.right, q.top + 1}, lt);
    CtlFill(hdc, {q.left, q.top, q.left + 1, q.bottom}, lt);
    CtlFill(hdc, {q.left, q.bottom - 1, q.right, q.bottom}, rb);
    CtlFill(hdc, {q.right - 1, q.top, q.right, q.bottom}, rb);
  };
  side(r, outer_lt, outer_rb);
  side({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, inner_lt, inner_rb);
}

HFONT DialogFont() {
#if VOKA_HAVE_TEXT
  static HFONT font = 0;
  // The font is made once and kept for all controls. GetObjectType gives 0 for a handle that has
  // been deleted, in which case a new font is made.
  if (font == 0 || GetObjectType(font) == 0) {
    font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                       "MS Sans Serif");
  }
  return font;
#else
  return 0;
#endif
}

void CtlText(HWND hwnd, HDC hdc, const std::string& text, RECT r, UINT dt_flags, COLORREF color) {
#if VOKA_HAVE_TEXT
  if (text.empty()) return;
  HFONT f = static_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
  // A control that was given no font falls back to the same one here as in CtlTextWidth and
  // CtlLineHeight, so drawn and measured text agree.
  if (f == 0) f = DialogFont();
  HGDIOBJ old = f != 0 ? SelectObject(hdc, f) : 0;
  int old_mode = SetBkMode(hdc, TRANSPARENT);
  COLORREF old_color = SetTextColor(hdc, color);
  DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &r, dt_flags);
  // The device context belongs to the caller, so its colour, mode and font are put back.
  SetTextColor(hdc, old_color);
  SetBkMode(hdc, old_mode);
  if (old != 0) SelectObject(hdc, old);
#else
  (void)hwnd;
  (void)hdc;
  (void)text;
  (void)r;
  (void)dt_flags;
  (void)color;
#endif
}

int CtlTextWidth(HWND hwnd, const std::string& text) {
#if VOKA_HAVE_TEXT
  HDC dc = GetDC(hwnd);
  if (dc == 0) return static_cast<int>(text.size()) * 6;
  HFONT f = static_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
  if (f == 0) f = DialogFont();
  HGDIOBJ old = f != 0 ? SelectObject(dc, f) : 0;
  SIZE sz = {0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &sz);
  if (old != 0) SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return sz.cx;
#else
  (void)hwnd;
  return static_cast<int>(text.size()) * 6;
#endif
}

int CtlLineHeight(HWND hwnd) {
#if VOKA_HAVE_TEXT
  HDC dc = GetDC(hwnd);
  if (dc == 0) return 13;
  HFONT f = static_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
  if (f == 0) f = DialogFont();
  HGDIOBJ old = f != 0 ? SelectObject(dc, f) : 0;
  TEXTMETRICA tm = {};
  int h = GetTextMetricsA(dc, &tm) ? tm.tmHeight : 13;
  if (old != 0) SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return h > 0 ? h : 13;
#else
  (void)hwnd;
  return 13;
#endif
}

HBRUSH CtlColorBrush(HWND ctl, HDC hdc, UINT msg, int default_color) {
  HWND parent = GetParent(ctl);
  HBRUSH b = 0;
  if (parent != 0)
    b = static_cast<HBRUSH>(SendMessageA(parent, msg, static_cast<WPARAM>(hdc),
                                         static_cast<LPARAM>(ctl)));
  // The parent may answer with no brush, or with a handle that is no longer an object; the system
  // brush stands in for both. Callers must not delete the result, which is not theirs.
  if (b == 0 || GetObjectType(b) == 0) b = GetSysColorBrush(default_color);
  return b;
}

LRESULT CtlPaintMessage(HWND h, void (*paint)(HWND, HDC)) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (dc != 0) paint(h, dc);
  // EndPaint runs even when there was no device context to paint in, since each BeginPaint needs
  // its match.
  EndPaint(h, &ps);
  return 0;
}

// Returns true when the message was handled, and only then is *result set; on false the caller
// goes on with its own handling.
bool CtlCommonMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, HFONT* font,
                      void (*paint)(HWND, HDC), LRESULT* result) {
  switch (msg) {
    case WM_SETFONT:
      *font = static_cast<HFONT>(wp);
      if (lp) InvalidateRect(h, nullptr, TRUE);
      *result = 0;
      return true;
    case WM_GETFONT:
      *result = static_cast<LRESULT>(*font);
      return true;
    case WM_SETTEXT:
      *result = DefWindowProcA(h, msg, wp, lp);
      // DefWindowProcA has stored the new text by now, so the repaint shows it.
      InvalidateRect(h, nullptr, TRUE);
      return true;
    case WM_ENABLE:
      InvalidateRect(h, nullptr, TRUE);
      *result = 0;
      return true;
    case WM_ERASEBKGND:
      *result = 1;
      // Reports the background as erased, which leaves filling it to the paint function and avoids
      // a flicker between the two.
      return true;
    case WM_PAINT:
      *result = CtlPaintMessage(h, paint);
      return true;
    default:
      return false;
  }
}

}  // namespace voka
