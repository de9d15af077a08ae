// Page geometry of printed forms: margins against the printer's border,
// lengths in printer pixels, grid cells and forms fitted into them.
#include "base/print/print_geometry.h"

#include "base/forms/form_record.h"

#include <gtest/gtest.h>

namespace {

PrintLayoutState Layout(double margin) {
  PrintLayoutState s{};
  s.leftMargin = s.rightMargin = s.topMargin = s.bottomMargin = margin;
  s.horzSpacing = s.vertSpacing = 0.25;
  s.headerMargin = s.footerMargin = 0.5;
  s.marginUnits = 2;
  return s;
}

TEST(PrintGeometry, LengthsBecomePixelsAndStopAt32000) {
  struct Case {
    double length;
    int32_t resolution, units, ruler, pixels;
  } cases[] = {
      {1.0, 600, 2, 2, 600},      // an inch at 600 dpi
      {2.54, 600, 1, 2, 600},     // 2.54 cm in inch rulers
      {1.0, 600, 2, 1, 599},      // an inch through centimetre rulers (28346 per cm)
      {0.25, 96, 2, 2, 24},
      {100.0, 600, 2, 2, 32000},  // cut
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConvertPrintLengthIn(c.length, c.resolution, c.units, c.ruler), c.pixels)
        << c.length << " units " << c.units << " rulers " << c.ruler;
}

TEST(PrintGeometry, MarginsBelowThePrintersBorderTakeTheBorder) {
  // Letter paper at 100 dpi with 0.3 in unprintable on the left and top,
  // 0.2 in on the right and bottom.
  PrinterPaper paper{100, 100, 85, 110, 80, 105, 3, 3};
  PrintPageGeometry g{};
  PrintLayoutState small = Layout(0.1);
  CalcPrintPageGeometry(small, paper, &g);
  EXPECT_EQ(g.page.left, -30);
  EXPECT_EQ(g.page.top, -30);
  EXPECT_EQ(g.page.right, 820);
  EXPECT_EQ(g.page.bottom, 1070);
  EXPECT_EQ(g.body.left, 0);
  EXPECT_EQ(g.body.top, 0);
  EXPECT_EQ(g.body.right, 800);  // 20 px unprintable on the right
  EXPECT_EQ(g.body.bottom, 1050);
  PrintLayoutState wide = Layout(1.0);
  CalcPrintPageGeometry(wide, paper, &g);
  EXPECT_EQ(g.body.left, 70);
  EXPECT_EQ(g.body.right, 720);
  EXPECT_EQ(g.horzGap, 25);
  EXPECT_EQ(g.headerFooter.top, 20);
  EXPECT_EQ(g.headerFooter.bottom, 1020);
}

TEST(PrintGeometry, SixGridCellsCoverThePageAndFormsAreNeverEnlargedWithoutScale) {
  RECT area = {0, 0, 600, 900};
  RECT first = GridCell(area, 2, 3, 0, 0, 20, 10);
  RECT last = GridCell(area, 2, 3, 1, 2, 20, 10);
  EXPECT_EQ(first.left, 10);
  EXPECT_EQ(first.top, 5);
  EXPECT_EQ(first.right, 290);
  EXPECT_EQ(first.bottom, 295);
  EXPECT_EQ(last.left, 310);
  EXPECT_EQ(last.bottom, 895);
  // A small form stays small; with scale it fills the cell's width.
  RECT cell = {0, 0, 300, 300};
  RECT kept = FitFormInCell(cell, 100, 50, 0);
  EXPECT_EQ(kept.right, 100);
  EXPECT_EQ(kept.bottom, 50);
  RECT scaled = FitFormInCell(cell, 100, 50, 1);
  EXPECT_EQ(scaled.right, 300);
  EXPECT_EQ(scaled.bottom, 150);
  // A large form is shrunk to the cell keeping its aspect ratio.
  RECT shrunk = FitFormInCell(cell, 600, 1200, 0);
  EXPECT_EQ(shrunk.right, 150);
  EXPECT_EQ(shrunk.bottom, 300);
  RECT none = FitFormInCell(cell, 0, 50, 0);
  EXPECT_EQ(none.right - none.left, 0);
}

}  // namespace
