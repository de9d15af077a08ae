// The caption bar of a window the platform draws itself (a child window
// with a caption): the title in the dialog face in bold, in the caption
// text colour of its active or inactive look, and where its buttons lie.
#include "platform/platform.h"
#include "window_internal.h"

namespace voka {

namespace {

// Draws and measures caption titles and computes where the caption buttons lie. PaintCaptionTitle
// and CaptionTitleWidth both take their font from here, sized to two thirds of the caption height;
// the negative height asks for character height, so 18 gives -12. CaptionButtonsOf builds its
// rectangles on FrameBorderWidth, in coordinates relative to the window's top left corner.
HFONT CaptionFont(int caption_height) {
  return CreateFontA(-(caption_height * 2 / 3), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                     "MS Sans Serif");
}

}  // namespace

void PaintCaptionTitle(HWND hwnd, RECT caption, const std::string& text, bool active) {
  HDC dc = GetWindowDC(hwnd);
  if (dc == 0) return;
  const int height = caption.bottom - caption.top;
  HFONT font = CaptionFont(height);
  HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &caption,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The font must leave the DC before it is deleted; a failed CreateFontA skips both steps and the
  // DC's current font is used.
  if (old != 0) SelectObject(dc, old);
  if (font != 0) DeleteObject(font);
  ReleaseDC(hwnd, dc);
}

int FrameBorderWidth(const Window* w) {
  // The widest claim is tested first: WS_CAPTION contains the WS_DLGFRAME bit, so a captioned
  // window without a sizing frame takes the dialog frame width.
  if (w->style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((w->style & WS_DLGFRAME) || (w->ex_style & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
  return (w->style & WS_BORDER) ? 1 : 0;
}

CaptionButtonRects CaptionButtonsOf(const Window* w) {
  CaptionButtonRects out = {};
  // WS_CAPTION is two bits, so both must be set; a plain border alone yields empty rectangles.
  if ((w->style & WS_CAPTION) != WS_CAPTION) return out;
  const int b = FrameBorderWidth(w);
  const int ch = GetSystemMetrics((w->ex_style & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  const int bs = ch - 5;
  const int top = b + 2;
  // Buttons are laid from the right. With width 200, border 3 and caption 18, bs is 13: close
  // starts at x 182, maximize at 167 and minimize at 154. An absent button leaves no gap.
  int x = w->Width() - b - 2 - bs;
  if (w->style & WS_SYSMENU) {
    out.close = {x, top, x + bs, top + bs - 2};
    x -= bs + 2;
  }
  if (w->style & WS_MAXIMIZEBOX) {
    out.maximize = {x, top, x + bs, top + bs - 2};
    x -= bs;
  }
  if (w->style & WS_MINIMIZEBOX) out.minimize = {x, top, x + bs, top + bs - 2};
  return out;
}

int CaptionTitleWidth(const std::string& text) {
  if (text.empty()) return 0;
  HDC dc = GetDC(0);
  if (dc == 0) return 0;
  HFONT font = CaptionFont(GetSystemMetrics(SM_CYCAPTION) - 1);
  HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
  SIZE size = {0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  if (old != 0) SelectObject(dc, old);
  if (font != 0) DeleteObject(font);
  ReleaseDC(0, dc);
  return size.cx;
}

}  // namespace voka
