// The title in a window's caption bar: the dialog face in bold, in the
// caption text colour of the window's active or inactive look.
#include "platform/platform.h"
#include "window_internal.h"

namespace voka {

void PaintCaptionTitle(HWND hwnd, RECT caption, const std::string& text, bool active) {
  HDC dc = GetWindowDC(hwnd);
  if (dc == 0) return;
  const int height = caption.bottom - caption.top;
  HFONT font = CreateFontA(-(height * 2 / 3), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
  HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &caption,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (old != 0) SelectObject(dc, old);
  if (font != 0) DeleteObject(font);
  ReleaseDC(hwnd, dc);
}

}  // namespace voka
