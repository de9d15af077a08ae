// The page view of a form window: the page per zoom, the scroll bars'
// limits and zoom applied to a window of the running program.
#include "base/print/page_view.h"

#include "base/shell/form_window_stack.h"
#include "base/shell/tests/base_program.h"
#include "core/drawing/drawing_layer.h"

#include <gtest/gtest.h>

namespace {

// Checks the page rectangle for each zoom and the limits put on scroll positions, then zoom and
// scrolling on a window of the running program. The first two tests pass a bare record or null
// windows, so they need no program. The last one pushes a form window record, lays it out at two
// zooms, scrolls it there and back, and pops it.
TEST(PageView, PagePixelsPerZoom) {
  int32_t resX = 0, resY = 0;
  QELQueryRes(&resX, &resY);
  // The expected sizes use 96 dpi when no resolution is reported, so the tested calculation has to
  // fall back to the same value.
  if (resX <= 0) resX = 96;
  if (resY <= 0) resY = 96;
  FormWindowRecord record{};
  record.paperWidth = 85;
  record.paperHeight = 110;
  record.modeButtonRect = {0, 0, 200, 30};
  record.toolbarHeight = 10;
  // The page is expected to start at 40, 40: the strip's right edge is 40, and the button
  // rectangle's bottom 30 plus the toolbar height 10 is 40 too.
  RECT strip = {0, 0, 40, 500};
  // Zooms 0 and 9 lie outside 1 to 6 and must give full size.
  struct Case {
    int32_t zoom, numerator, denominator;
  } cases[] = {{1, 1, 1}, {2, 1, 4}, {3, 1, 2}, {4, 3, 4}, {5, 4, 3}, {6, 2, 1}, {0, 1, 1}, {9, 1, 1}};
  for (const Case& c : cases) {
    CalcPageViewRect(&record, c.zoom, &strip);
    // Multiply before dividing: at 96 dpi, 85 * 96 / 10 is 816 and 816 * 4 / 3 is 1088, whereas 4
    // / 3 taken first would truncate to 1.
    int32_t w = record.paperWidth * resX / 10 * c.numerator / c.denominator;
    int32_t h = record.paperHeight * resY / 10 * c.numerator / c.denominator;
    EXPECT_EQ(record.pageRectPixels.left, 40) << c.zoom;
    EXPECT_EQ(record.pageRectPixels.top, 40) << c.zoom;
    EXPECT_EQ(record.pageRectPixels.right - 40, w) << c.zoom;
    EXPECT_EQ(record.pageRectPixels.bottom - 40, h) << c.zoom;
    EXPECT_EQ(record.pageRectVirtual.right, record.paperWidth * 72);
  }
  record.paperWidth = 85;
  record.paperHeight = 110;
  // Fixed numbers check the result apart from the formula above: 816 / 4 is 204 and 1056 / 4 is
  // 264. They hold at 96 dpi only.
  if (resX == 96 && resY == 96 && record.paperWidth == 85) {
    CalcPageViewRect(&record, 2, &strip);
    EXPECT_EQ(record.pageRectPixels.right - record.pageRectPixels.left, 204);
    EXPECT_EQ(record.pageRectPixels.bottom - record.pageRectPixels.top, 264);
  }
}

TEST(PageView, ScrollPositionsStayWithinTheLimit) {
  struct Case {
    int32_t visible, total, position, after;
  } cases[] = {
      {500, 2000, 100, 100},   // inside
      {500, 2000, 1800, 1500}, // page shrank below the position: pulled back
      {3000, 2000, 700, 0},    // all visible
      {500, 2000, -5, 0},
  };
  for (const Case& c : cases) {
    int32_t position = c.position;
    // The highest position is total minus visible, here 2000 - 500 = 1500, and never below 0.
    SetupScrollBar(nullptr, 1, c.visible, c.total, &position, nullptr);
    EXPECT_EQ(position, c.after) << c.visible << " of " << c.total << " at " << c.position;
  }
  RECT visible = {100, 200, 400, 500};
  int32_t x = 100, y = 200;
  // The deltas are subtracted: 100 - 24 is 76 and 200 + 48 is 248. The visible rectangle shifts by
  // the same amounts and keeps its size.
  ScrollPageView(nullptr, &visible, &x, &y, 24, -48, 1);
  EXPECT_EQ(x, 76);
  EXPECT_EQ(y, 248);
  EXPECT_EQ(visible.left, 76);
  EXPECT_EQ(visible.bottom, 548);
}

class PageViewProgram : public BaseProgramTest {};

TEST_F(PageViewProgram, ZoomChangesThePageAndIsKept) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_FALSE(Windows().empty());
  QELWindowRecord* window = Windows().front();
  FormWindowRecord* record = PushFormWindow(window);
  ASSERT_NE(record, nullptr);
  LayoutPageView(window, record, 1, &record->toolPaletteRect);
  int32_t full = record->pageRectPixels.right - record->pageRectPixels.left;
  LayoutPageView(window, record, 3, &record->toolPaletteRect);
  EXPECT_EQ(record->zoomIndex, 3);
  EXPECT_EQ(record->pageRectPixels.right - record->pageRectPixels.left, full / 2);
  // The maximum with 0 covers a view wider than the page, where nothing is left to scroll.
  EXPECT_LE(record->scrollX, std::max(0, record->pageRectVirtual.right - record->visibleWidth));
  LayoutPageView(window, record, 1, &record->toolPaletteRect);

  // Bringing an object into view moves the view over the page and the
  // visible rectangle with it.
  SetCurFormWindow(window);
  int32_t x = record->scrollX, y = record->scrollY;
  RECT before = record->formArea;
  // No window is passed, so the current form window set above is the one scrolled. Unlike in
  // ScrollPageView, positive amounts raise the position.
  ScrollFormView(72, 144);
  EXPECT_EQ(record->scrollX, x + 72);
  EXPECT_EQ(record->scrollY, y + 144);
  EXPECT_EQ(record->formArea.left, before.left + 72);
  EXPECT_EQ(record->formArea.top, before.top + 144);
  ScrollFormView(-72, -144);
  EXPECT_EQ(record->scrollX, x);
  PopFormWindow(record);
}

}  // namespace
