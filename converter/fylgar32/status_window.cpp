// The status window: the chosen formats and the two progress lines, drawn
// in the system's fixed font one line height apart.
#include "converter/fylgar32/status_window.h"

#include "platform/platform.h"

void FyPaintStatusLines(HWND main, HDC dc, const std::vector<std::pair<int, std::string>>& lines) {
  RECT r;
  if (!dc || !GetClientRect(main, &r)) return;
  SetMapMode(dc, MM_TEXT);
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  const int h = tm.tmHeight + tm.tmExternalLeading;
  POINT origin{};
  GetWindowOrgEx(dc, &origin);
  for (const auto& [k, text] : lines)
    TextOutA(dc, origin.x, origin.y + k * h, text.c_str(), static_cast<int>(text.size()));
  (void)old_font;
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
}
