// The status window draws each line at its own line height and leaves the
// empty line 3 blank.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "converter/fylgar32/status_window.h"
#include "platform/platform.h"

namespace {

// Counts the pixels in rows top to bottom - 1 and columns 0 to width - 1 whose red, green and blue
// are all below 128, so a light background does not count, nor does a shade with one bright
// channel.
int DarkPixelsInBand(HDC dc, int top, int bottom, int width) {
  int dark = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < width; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      if (c != CLR_INVALID && GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128) ++dark;
    }
  return dark;
}

TEST(StatusWindow, LinesAtTheirLineHeights) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "FyStatusTest";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowA("FyStatusTest", "status", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, 0, 0, 0,
                         nullptr);
  ASSERT_NE(w, 0u);
  HDC dc = GetDC(w);
  ASSERT_NE(dc, 0u);
  SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  const int h = tm.tmHeight + tm.tmExternalLeading;
  ASSERT_GT(h, 0);

  std::vector<std::pair<int, std::string>> lines = {{1, " Input format: MOL"},
                                                    {2, "Output format: SKC"},
                                                    {4, "       Status: Reading"}};
  FyPaintStatusLines(w, dc, lines);
  EXPECT_GT(DarkPixelsInBand(dc, h, 2 * h, 300), 20);
  EXPECT_GT(DarkPixelsInBand(dc, 2 * h, 3 * h, 300), 20);
  EXPECT_EQ(DarkPixelsInBand(dc, 3 * h, 4 * h, 300), 0);
  EXPECT_GT(DarkPixelsInBand(dc, 4 * h, 5 * h, 300), 20);
  EXPECT_EQ(DarkPixelsInBand(dc, 0, h, 400), 0);
  ReleaseDC(w, dc);
  DestroyWindow(w);
}

}  // namespace
