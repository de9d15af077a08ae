// Text along a turned baseline: an escapement of 900 writes upwards from
// the reference point, -900 downwards, and the extents stay those of the
// horizontal run.
#include "gdi_test_support.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

using gditest::Surface;

namespace {

HFONT TurnedFont(int escapement, BOOL underline = FALSE) {
  return CreateFontA(-20, 0, escapement, escapement, FW_NORMAL, 0, underline, 0, ANSI_CHARSET, 0,
                     CLIP_LH_ANGLES | CLIP_STROKE_PRECIS, 0, 0, "Arial");
}

TEST(FontTurnedText, QuarterTurnsRunAlongTheSideOfTheReferencePoint) {
  struct Case {
    int escapement;
    int x, y;
  };
  // Reference points chosen so that each run fits the surface.
  const Case cases[] = {{900, 40, 150}, {-900, 60, 10}, {2700, 60, 10}, {1800, 150, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escapement);
    Surface s(200, 200);
    HFONT f = TurnedFont(c.escapement);
    SelectObject(s.dc(), f);
    SetBkMode(s.dc(), TRANSPARENT);
    SIZE sz;
    ASSERT_TRUE(GetTextExtentPoint32A(s.dc(), "Hydrogen", 8, &sz));
    ASSERT_TRUE(TextOutA(s.dc(), c.x, c.y, "Hydrogen", 8));
    RECT ink = s.Ink();
    int e = (c.escapement + 3600) % 3600;
    if (e == 900) {  // upwards, the letters' tops to the left
      EXPECT_GE(ink.left, c.x);
      EXPECT_LE(ink.right, c.x + sz.cy + 1);  // antialiased edge of the descenders
      EXPECT_LE(ink.bottom, c.y + 1);
      EXPECT_GE(ink.top, c.y - sz.cx - 1);
      EXPECT_GT(ink.bottom - ink.top, sz.cx / 2);
      EXPECT_LT(ink.right - ink.left, sz.cy + 2);
    } else if (e == 2700) {  // downwards, the letters' tops to the right
      EXPECT_LE(ink.right, c.x + 1);
      EXPECT_GE(ink.left, c.x - sz.cy - 1);
      EXPECT_GE(ink.top, c.y);
      EXPECT_LE(ink.bottom, c.y + sz.cx + 1);
      EXPECT_GT(ink.bottom - ink.top, sz.cx / 2);
    } else {  // upside down, to the left
      EXPECT_LE(ink.right, c.x + 1);
      EXPECT_GE(ink.left, c.x - sz.cx - 1);
      EXPECT_LE(ink.bottom, c.y + 1);
      EXPECT_GE(ink.top, c.y - sz.cy - 1);
      EXPECT_GT(ink.right - ink.left, sz.cx / 2);
    }
    SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
  }
}

TEST(FontTurnedText, UnderlineAndOpaqueCellTurnWithTheText) {
  Surface s(80, 200);
  HFONT f = TurnedFont(900, TRUE);
  SelectObject(s.dc(), f);
  SetBkMode(s.dc(), OPAQUE);
  SetBkColor(s.dc(), RGB(0, 0, 255));
  SIZE sz;
  GetTextExtentPoint32A(s.dc(), "ab", 2, &sz);
  TextOutA(s.dc(), 10, 150, "ab", 2);
  // The cell lies right of x and above y: its corners are background.
  EXPECT_EQ(s.At(10, 149), RGB(0, 0, 255));
  EXPECT_EQ(s.At(10 + sz.cy - 1, 150 - sz.cx), RGB(0, 0, 255));
  EXPECT_EQ(s.At(10 + sz.cy + 1, 149), RGB(255, 255, 255));
  EXPECT_EQ(s.At(9, 149), RGB(255, 255, 255));
  // The underline is a vertical stroke the length of the run, below the
  // baseline: right of the letters.
  int column = -1;
  for (int x = 10 + sz.cy - 1; x > 10 && column < 0; --x) {
    int dark = 0;
    for (int y = 150 - sz.cx; y < 150; ++y) dark += s.At(x, y) != RGB(0, 0, 255);
    if (dark >= sz.cx - 2) column = x;
  }
  EXPECT_GT(column, 10 + sz.cy / 2);
  SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(FontTurnedText, ClippedTurnedTextStaysInItsRectangle) {
  Surface s(80, 200);
  HFONT f = TurnedFont(900);
  SelectObject(s.dc(), f);
  SetBkMode(s.dc(), TRANSPARENT);
  RECT clip = {0, 100, 80, 200};
  ExtTextOutA(s.dc(), 10, 190, ETO_CLIPPED, &clip, "Hydrogen chloride", 17, nullptr);
  RECT ink = s.Ink();
  EXPECT_GE(ink.top, 100);
  EXPECT_LT(ink.top, 110);  // the run went on past the clip
  SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

}  // namespace
