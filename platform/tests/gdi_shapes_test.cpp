// The pixel model of lines, shapes and brushes.
#include "gdi_test_support.h"

#include <functional>

using gditest::Surface;

namespace {

// Pins down which pixels lines, shapes and brushes cover, to the exact edge. Tests draw on a small
// surface that starts white unless given a colour, then read it as a text picture, as the bounds
// of the changed pixels, or pixel by pixel. Two conventions run through the expected values: a
// line omits its end point, and a box omits its right and bottom edges. Pens and brushes are
// swapped for stock objects before deletion when the surface's DC still holds them.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);

TEST(GdiLines, LineToLeavesOutTheLastPixel) {
  struct Case {
    int x0, y0, x1, y1;
    const char* picture;
  } cases[] = {
      {1, 1, 5, 1, "......\n.####.\n......\n......\n......\n"},
      {1, 4, 1, 0, "......\n.#....\n.#....\n.#....\n.#....\n"},
      {0, 0, 4, 4, "#.....\n.#....\n..#...\n...#..\n......\n"},
      {5, 0, 0, 2, "....##\n..##..\n.#....\n......\n......\n"},
      {2, 2, 2, 2, "......\n......\n......\n......\n......\n"},
  };
  // In the case from (5, 0) to (0, 2), y advances 2 over 5 columns, giving pixels 5 and 4, then 3
  // and 2, then 1; x = 0 is the omitted end. The last case starts and ends at one point and so
  // draws nothing.
  for (const Case& c : cases) {
    Surface s(6, 5);
    MoveToEx(s.dc(), c.x0, c.y0, nullptr);
    LineTo(s.dc(), c.x1, c.y1);
    EXPECT_EQ(s.Picture(), c.picture) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    POINT p;
    // The position moves to the end point although that pixel is not drawn, so a following LineTo
    // draws it once.
    GetCurrentPositionEx(s.dc(), &p);
    EXPECT_EQ(p.x, c.x1);
    EXPECT_EQ(p.y, c.y1);
  }
}

TEST(GdiLines, PolylineDrawsSharedVerticesOnce) {
  // With XOR a vertex drawn twice would vanish.
  Surface s(6, 6);
  SetROP2(s.dc(), R2_NOT);
  POINT pts[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
  // Four segments of four pixels each cover the 16 pixels of the ring. The last one stops short of
  // (0, 0), which the first has already inverted.
  Polyline(s.dc(), pts, 5);
  EXPECT_EQ(s.Picture(),
            "#####.\n"
            "#...#.\n"
            "#...#.\n"
            "#...#.\n"
            "#####.\n"
            "......\n");
}

TEST(GdiLines, DashedPenGapsFollowTheBackgroundMode) {
  Surface s(30, 2);
  HPEN dot = CreatePen(PS_DOT, 0, kBlack);
  SelectObject(s.dc(), dot);
  SetBkColor(s.dc(), kRed);
  SetBkMode(s.dc(), TRANSPARENT);
  MoveToEx(s.dc(), 0, 0, nullptr);
  LineTo(s.dc(), 12, 0);
  // Only the mode changes between the two lines: gaps are left alone when transparent and painted
  // with the background colour when opaque.
  SetBkMode(s.dc(), OPAQUE);
  MoveToEx(s.dc(), 0, 1, nullptr);
  LineTo(s.dc(), 12, 1);
  for (int x = 0; x < 12; ++x) {
    // Three pixels on and three off. MoveToEx restarts the pattern, so both rows begin with a
    // dash.
    bool on = (x % 6) < 3;
    EXPECT_EQ(s.At(x, 0), on ? kBlack : kWhite) << x;
    EXPECT_EQ(s.At(x, 1), on ? kBlack : kRed) << x;
  }
  EXPECT_EQ(s.At(12, 1), kWhite);
  SelectObject(s.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(dot);
}

TEST(GdiShapes, RectangleLeavesOutRightAndBottomEdges) {
  Surface s(8, 6);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(s.dc(), red);
  Rectangle(s.dc(), 1, 1, 6, 5);
  EXPECT_EQ(s.Picture(),
            "........\n"
            ".#####..\n"
            ".#####..\n"
            ".#####..\n"
            ".#####..\n"
            "........\n");
  // The picture shows only that pixels changed, so the colours are read separately to tell the
  // black border from the red fill.
  EXPECT_EQ(s.At(1, 1), kBlack);
  EXPECT_EQ(s.At(5, 4), kBlack);
  EXPECT_EQ(s.At(2, 2), kRed);
  EXPECT_EQ(s.At(4, 3), kRed);
  EXPECT_EQ(s.At(6, 2), kWhite);
  EXPECT_EQ(s.At(3, 5), kWhite);

  // Without a pen the filled area is one pixel smaller each way.
  s.Fill(kWhite);
  SelectObject(s.dc(), GetStockObject(NULL_PEN));
  Rectangle(s.dc(), 1, 1, 6, 5);
  // Ink bounds exclude right and bottom, so 5 and 4 mean the fill ends at column 4 and row 3.
  RECT ink = s.Ink();
  EXPECT_EQ(ink.left, 1);
  EXPECT_EQ(ink.top, 1);
  EXPECT_EQ(ink.right, 5);
  EXPECT_EQ(ink.bottom, 4);
  SelectObject(s.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(GdiShapes, ShapesStayInsideTheirBox) {
  struct Case {
    const char* name;
    std::function<void(HDC)> draw;
  } cases[] = {
      {"ellipse", [](HDC dc) { Ellipse(dc, 3, 2, 17, 12); }},
      {"round rect", [](HDC dc) { RoundRect(dc, 3, 2, 17, 12, 6, 4); }},
      {"rectangle", [](HDC dc) { Rectangle(dc, 3, 2, 17, 12); }},
      {"chord", [](HDC dc) { Chord(dc, 3, 2, 17, 12, 17, 7, 3, 7); }},
  };
  for (const Case& c : cases) {
    Surface s(20, 15);
    c.draw(s.dc());
    RECT ink = s.Ink();
    EXPECT_EQ(ink.left, 3) << c.name;
    EXPECT_EQ(ink.top, 2) << c.name;
    EXPECT_EQ(ink.right, 17) << c.name;
    // The chord runs counter-clockwise from the right end of y = 7 over the top to the left end,
    // so only the upper half is drawn and row 7 is its last. Building a std::string makes this
    // compare text, not pointers.
    EXPECT_EQ(ink.bottom, c.name == std::string("chord") ? 8 : 12) << c.name;
  }
}

TEST(GdiShapes, EllipseIsSymmetricAndFilled) {
  // Odd sizes give a true centre pixel at (6, 4), so mirroring maps x to 12 - x and y to 8 - y.
  Surface s(13, 9);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(s.dc(), red);
  Ellipse(s.dc(), 0, 0, 13, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 13; ++x) {
      EXPECT_EQ(s.At(x, y), s.At(12 - x, y)) << x << "," << y;
      EXPECT_EQ(s.At(x, y), s.At(x, 8 - y)) << x << "," << y;
    }
  EXPECT_EQ(s.At(6, 4), kRed);
  EXPECT_EQ(s.At(6, 0), kBlack);
  EXPECT_EQ(s.At(0, 4), kBlack);
  EXPECT_EQ(s.At(0, 0), kWhite);
  SelectObject(s.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(GdiShapes, WidePensAreCentredOrInsideTheFrame) {
  Surface s(20, 20);
  SelectObject(s.dc(), GetStockObject(NULL_BRUSH));
  HPEN wide = CreatePen(PS_SOLID, 3, kBlack);
  SelectObject(s.dc(), wide);
  Rectangle(s.dc(), 5, 5, 15, 15);
  RECT ink = s.Ink();
  // The thin border would run from 5 to 14. A 3-pixel pen adds one pixel on either side, so ink
  // runs from 4 to 15 and the left edge fills columns 4, 5 and 6.
  EXPECT_EQ(ink.left, 4);
  EXPECT_EQ(ink.top, 4);
  EXPECT_EQ(ink.right, 16);
  EXPECT_EQ(ink.bottom, 16);
  EXPECT_EQ(s.At(6, 10), kBlack);
  EXPECT_EQ(s.At(7, 10), kWhite);

  s.Fill(kWhite);
  // PS_INSIDEFRAME moves the whole pen width inwards, so the ink ends exactly at the box given.
  HPEN inside = CreatePen(PS_INSIDEFRAME, 3, kBlack);
  SelectObject(s.dc(), inside);
  Ellipse(s.dc(), 5, 5, 15, 15);
  ink = s.Ink();
  EXPECT_EQ(ink.left, 5);
  EXPECT_EQ(ink.top, 5);
  EXPECT_EQ(ink.right, 15);
  EXPECT_EQ(ink.bottom, 15);
  EXPECT_EQ(s.At(10, 10), kWhite);
  SelectObject(s.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(wide);
  DeleteObject(inside);
}

TEST(GdiShapes, GeometricPenWithFlatCapsEndsAtItsPoints) {
  Surface s(20, 9);
  LOGBRUSH lb = {BS_SOLID, kBlack, 0};
  HPEN flat = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 5, &lb, 0, nullptr);
  HPEN round = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND, 5, &lb, 0, nullptr);
  ASSERT_NE(flat, 0u);
  SelectObject(s.dc(), flat);
  MoveToEx(s.dc(), 5, 4, nullptr);
  LineTo(s.dc(), 14, 4);
  RECT ink = s.Ink();
  // Five pixels centred on y = 4 cover rows 2 to 6, and flat caps add nothing along the line.
  EXPECT_EQ(ink.left, 5);
  EXPECT_EQ(ink.right, 14);
  EXPECT_EQ(ink.top, 2);
  EXPECT_EQ(ink.bottom, 7);
  s.Fill(kWhite);
  SelectObject(s.dc(), round);
  MoveToEx(s.dc(), 5, 4, nullptr);
  LineTo(s.dc(), 14, 4);
  ink = s.Ink();
  // Round caps extend half the pen width past both ends: 5 - 2 = 3 on the left, and 14 + 2 = 16 as
  // the last column on the right, so the exclusive bound is 17.
  EXPECT_EQ(ink.left, 3);
  EXPECT_EQ(ink.right, 17);
  EXPECT_EQ(GetObjectType(round), DWORD(OBJ_EXTPEN));
  SelectObject(s.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(flat);
  DeleteObject(round);
}

TEST(GdiShapes, DashedGeometricPensDashBoxFigures) {
  LOGBRUSH lb = {BS_SOLID, kBlack, 0};
  HPEN dash = ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 3, &lb, 0, nullptr);
  for (int shape = 0; shape < 3; ++shape) {
    Surface s(60, 40);
    SelectObject(s.dc(), dash);
    SelectObject(s.dc(), GetStockObject(NULL_BRUSH));
    if (shape == 0) Rectangle(s.dc(), 5, 5, 55, 35);
    if (shape == 1) Ellipse(s.dc(), 5, 5, 55, 35);
    if (shape == 2) RoundRect(s.dc(), 5, 5, 55, 35, 10, 10);
    // Along the top edge there are both dashes and gaps.
    int inked = 0, clear = 0;
    // Columns 20 to 39 lie in the middle of the top edge, away from the corners, and the range is
    // long enough to contain both a dash and a gap.
    for (int x = 20; x < 40; ++x) (s.At(x, 5) == kBlack ? inked : clear)++;
    EXPECT_GT(inked, 0) << shape;
    EXPECT_GT(clear, 0) << shape;
    EXPECT_EQ(s.At(30, 20), kWhite) << shape;
    // The pen is shared by all three rounds, so it is taken out of this surface's DC before the
    // surface goes away.
    SelectObject(s.dc(), GetStockObject(BLACK_PEN));
  }
  DeleteObject(dash);
}

TEST(GdiBrushes, HatchesFillTheirCells) {
  struct Case {
    int hatch;
    std::function<bool(int, int)> on;
  } cases[] = {
      {HS_HORIZONTAL, [](int, int y) { return y == 7; }},
      {HS_VERTICAL, [](int x, int) { return x == 7; }},
      {HS_FDIAGONAL, [](int x, int y) { return x == y; }},
      {HS_BDIAGONAL, [](int x, int y) { return x + y == 7; }},
      {HS_CROSS, [](int x, int y) { return x == 7 || y == 7; }},
      {HS_DIAGCROSS, [](int x, int y) { return x == y || x + y == 7; }},
  };
  for (const Case& c : cases) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
      // The blue start colour differs from both the hatch and the background colour, so untouched
      // gaps can be told from painted ones.
      Surface s(16, 16, RGB(0, 0, 255));
      HBRUSH b = CreateHatchBrush(c.hatch, kRed);
      SetBkColor(s.dc(), kWhite);
      SetBkMode(s.dc(), mode);
      RECT r = {0, 0, 16, 16};
      FillRect(s.dc(), &r, b);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          // The pattern repeats every 8 pixels, and x & 7 gives the column within the cell: x = 15
          // maps to 7, a line of HS_VERTICAL.
          COLORREF want = c.on(x & 7, y & 7) ? kRed : (mode == OPAQUE ? kWhite : RGB(0, 0, 255));
          ASSERT_EQ(s.At(x, y), want) << "hatch " << c.hatch << " at " << x << "," << y;
        }
      DeleteObject(b);
    }
  }
}

TEST(GdiBrushes, PatternBrushesAndTheBrushOrigin) {
  // A monochrome 8 x 8 pattern: a checkerboard of 0x55/0xAA rows.
  WORD rows[8];
  // 0x55 is 0101 0101, so even rows start with a 0 bit; 0xAA starts odd rows with a 1 bit. The
  // high byte of the word is only row padding.
  for (int i = 0; i < 8; ++i) rows[i] = (i % 2) ? 0xAA : 0x55;
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH pat = CreatePatternBrush(mono);
  ASSERT_NE(pat, 0u);
  Surface s(8, 8);
  SetTextColor(s.dc(), kRed);            // bits 0
  SetBkColor(s.dc(), RGB(0, 0, 255));    // bits 1
  RECT r = {0, 0, 8, 8};
  FillRect(s.dc(), &r, pat);
  // Row 0 is 0x55: bit 7 (x = 0) is 0.
  EXPECT_EQ(s.At(0, 0), kRed);
  EXPECT_EQ(s.At(1, 0), RGB(0, 0, 255));
  EXPECT_EQ(s.At(0, 1), RGB(0, 0, 255));
  // Moving the brush origin by one pixel shifts the pattern.
  SetBrushOrgEx(s.dc(), 1, 0, nullptr);
  // With the origin at x = 1, pixel 1 takes pattern column 0 and pixel 0 takes column 7, so the
  // two colours trade places.
  FillRect(s.dc(), &r, pat);
  EXPECT_EQ(s.At(1, 0), kRed);
  EXPECT_EQ(s.At(0, 0), RGB(0, 0, 255));
  LOGBRUSH lb;
  ASSERT_EQ(GetObject(pat, sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbStyle, UINT(BS_PATTERN));
  // The brush keeps its pattern after the bitmap is gone.
  DeleteObject(mono);
  SetBrushOrgEx(s.dc(), 0, 0, nullptr);
  FillRect(s.dc(), &r, pat);
  EXPECT_EQ(s.At(0, 0), kRed);
  DeleteObject(pat);

  // A colour pattern keeps its colours.
  Surface tile(2, 2, RGB(10, 20, 30));
  SetPixel(tile.dc(), 1, 1, RGB(40, 50, 60));
  HBRUSH cpat = CreatePatternBrush(tile.bitmap());
  Surface t(4, 4);
  RECT all = {0, 0, 4, 4};
  FillRect(t.dc(), &all, cpat);
  // The 2 x 2 tile repeats, so (2, 2) shows tile pixel (0, 0) and (3, 3) shows (1, 1).
  EXPECT_EQ(t.At(2, 2), RGB(10, 20, 30));
  EXPECT_EQ(t.At(3, 3), RGB(40, 50, 60));
  DeleteObject(cpat);
}

TEST(GdiShapes, PolygonFillModes) {
  // Two overlapping squares drawn as one figure: the overlap is a hole
  // with ALTERNATE and filled with WINDING.
  POINT pts[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {3, 3}, {9, 3}, {9, 9}, {3, 9}, {3, 3}};
  for (int mode : {ALTERNATE, WINDING}) {
    Surface s(10, 10);
    SelectObject(s.dc(), GetStockObject(NULL_PEN));
    SelectObject(s.dc(), GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(s.dc(), mode);
    Polygon(s.dc(), pts, 10);
    EXPECT_EQ(s.At(1, 1), kBlack);
    EXPECT_EQ(s.At(7, 7), kBlack);
    EXPECT_EQ(s.At(4, 4), mode == WINDING ? kBlack : kWhite);
    EXPECT_EQ(s.At(6, 1), kWhite);  // right edge left out
  }
}

TEST(GdiShapes, PieCoversOnlyItsSweep) {
  Surface s(20, 20);
  SelectObject(s.dc(), GetStockObject(BLACK_BRUSH));
  // Counter-clockwise from 3 o'clock to 12 o'clock: the upper right quarter.
  Pie(s.dc(), 0, 0, 20, 20, 20, 10, 10, 0);
  EXPECT_EQ(s.At(14, 5), kBlack);
  EXPECT_EQ(s.At(5, 5), kWhite);
  EXPECT_EQ(s.At(14, 14), kWhite);
  EXPECT_EQ(s.At(5, 14), kWhite);
  s.Fill(kWhite);
  SetArcDirection(s.dc(), AD_CLOCKWISE);
  // The same two radials with the direction reversed select the other three quarters.
  Pie(s.dc(), 0, 0, 20, 20, 20, 10, 10, 0);
  EXPECT_EQ(s.At(14, 5), kWhite);
  EXPECT_EQ(s.At(5, 5), kBlack);
  EXPECT_EQ(s.At(14, 14), kBlack);
}

TEST(GdiShapes, FocusRectIsDottedAndUndoesItself) {
  Surface s(10, 8);
  gditest::Scribble(s);
  std::vector<COLORREF> before = s.Pixels();
  RECT r = {1, 1, 9, 7};
  DrawFocusRect(s.dc(), &r);
  // Every other pixel of the border is inverted: (1, 1) changes, its neighbour (2, 1) does not,
  // and the inside stays untouched.
  EXPECT_NE(s.At(1, 1), before[1 * 10 + 1]);
  EXPECT_EQ(s.At(2, 1), before[1 * 10 + 2]);
  EXPECT_EQ(s.At(4, 4), before[4 * 10 + 4]);
  DrawFocusRect(s.dc(), &r);
  EXPECT_EQ(s.Pixels(), before);
}

TEST(GdiShapes, FrameRectAndPixels) {
  Surface s(6, 5);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT r = {1, 1, 5, 4};
  FrameRect(s.dc(), &r, red);
  EXPECT_EQ(s.Picture(),
            "......\n"
            ".####.\n"
            ".#..#.\n"
            ".####.\n"
            "......\n");
  EXPECT_EQ(SetPixel(s.dc(), 2, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(s.dc(), 2, 2), RGB(1, 2, 3));
  // Valid columns are 0 to 5, so x = 6 is the first one off the surface; both calls report this
  // with CLR_INVALID.
  EXPECT_EQ(SetPixel(s.dc(), 6, 0, kRed), CLR_INVALID);
  EXPECT_EQ(GetPixel(s.dc(), -1, 0), CLR_INVALID);
  // A system colour stands for a brush as COLOR_ value + 1.
  RECT one = {0, 0, 1, 1};
  FillRect(s.dc(), &one, static_cast<HBRUSH>(COLOR_WINDOWTEXT + 1));
  EXPECT_EQ(s.At(0, 0), GetSysColor(COLOR_WINDOWTEXT));
  DeleteObject(red);
}

TEST(GdiShapes, HugeAndEmptyFiguresAreHarmless) {
  Surface s(10, 10);
  HPEN wide = CreatePen(PS_SOLID, 1000000, kBlack);
  // The width is 4,000,000,000, which does not fit in a signed 32-bit int, so differences of
  // coordinates need a wider type. Drawing must also be limited to the surface to finish in
  // reasonable time.
  EXPECT_TRUE(Rectangle(s.dc(), -2000000000, -2000000000, 2000000000, 2000000000));
  // An empty box is not an error: the call succeeds.
  EXPECT_TRUE(Ellipse(s.dc(), 5, 5, 5, 5));
  MoveToEx(s.dc(), -2147483647, -2147483647, nullptr);
  EXPECT_TRUE(LineTo(s.dc(), 2147483647, 2147483647));
  SelectObject(s.dc(), wide);
  // The line starts at the far end left by the previous LineTo and comes back along the same
  // diagonal, so (5, 5) lies on its path.
  EXPECT_TRUE(LineTo(s.dc(), 3, 3));
  EXPECT_EQ(s.At(5, 5), kBlack);
  // Null points and a null DC are reported as failure, unlike the extreme but valid coordinates
  // above.
  EXPECT_FALSE(Polygon(s.dc(), nullptr, 3));
  EXPECT_FALSE(Polyline(s.dc(), nullptr, 2));
  EXPECT_FALSE(Rectangle(0, 0, 0, 1, 1));
  SelectObject(s.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(wide);
}

}  // namespace
