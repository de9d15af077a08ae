// Regions and clipping.
#include "gdi_test_support.h"

#include <functional>

using gditest::Surface;

namespace {

// Checks region arithmetic and the clip of a DC by testing chosen points and by reading the pixels
// that drawing leaves. Regions are half open: their right and bottom edges lie outside, and many
// of the sample points depend on this. The clip tests set a region, change it with further calls
// and draw through it, while the returned type tells whether one rectangle or several remain. The
// shape tests compare region fills with the figures that the drawing calls produce.
TEST(GdiRegion, CombineOperationsOnATable) {
  // Two squares overlapping in [4,6) x [4,6).
  struct Case {
    // The type is SIMPLEREGION for one rectangle and COMPLEXREGION for more. The four flags are
    // the expected answers at (1, 1), (5, 5), (8, 8) and (12, 1).
    int mode;
    int type;
    bool in_a_only, in_both, in_b_only, outside;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, false, true, false, false},
      {RGN_OR, COMPLEXREGION, true, true, true, false},
      {RGN_XOR, COMPLEXREGION, true, false, true, false},
      {RGN_DIFF, COMPLEXREGION, true, false, false, false},
      {RGN_COPY, SIMPLEREGION, true, true, false, false},
  };
  HRGN a = CreateRectRgn(0, 0, 6, 6), b = CreateRectRgn(4, 4, 10, 10);
  for (const Case& c : cases) {
    // CombineRgn writes into an existing region, so an empty one is made for each case.
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.type) << c.mode;
    EXPECT_EQ(PtInRegion(d, 1, 1) != 0, c.in_a_only) << c.mode;
    EXPECT_EQ(PtInRegion(d, 5, 5) != 0, c.in_both) << c.mode;
    EXPECT_EQ(PtInRegion(d, 8, 8) != 0, c.in_b_only) << c.mode;
    EXPECT_EQ(PtInRegion(d, 12, 1) != 0, c.outside) << c.mode;
    EXPECT_FALSE(PtInRegion(d, 10, 10));  // right and bottom are outside
    DeleteObject(d);
  }
  // Regions of the same area compare equal however they were built.
  HRGN u1 = CreateRectRgn(0, 0, 0, 0), u2 = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(u1, a, b, RGN_OR);
  CombineRgn(u2, b, a, RGN_OR);
  EXPECT_TRUE(EqualRgn(u1, u2));
  // The halves meet at x = 3 and together cover the same 6 by 6 square as a, though they were
  // built from two rectangles.
  HRGN left = CreateRectRgn(0, 0, 3, 6), right = CreateRectRgn(3, 0, 6, 6);
  CombineRgn(u1, left, right, RGN_OR);
  EXPECT_TRUE(EqualRgn(u1, a));
  EXPECT_EQ(CombineRgn(u1, a, a, RGN_DIFF), NULLREGION);
  RECT box;
  EXPECT_EQ(GetRgnBox(u2, &box), COMPLEXREGION);
  EXPECT_EQ(box.right, 10);
  EXPECT_EQ(OffsetRgn(a, 10, 0), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(a, 10, 0));
  // After the move the region starts at column 10. A probe ending at 11 shares that one column;
  // the next one ends at 10 and has no height, so it touches nothing.
  RECT probe = {0, 0, 11, 1};
  EXPECT_TRUE(RectInRegion(a, &probe));
  probe = {0, 0, 10, 0};
  EXPECT_FALSE(RectInRegion(a, &probe));
  EXPECT_TRUE(SetRectRgn(a, 5, 5, 1, 1));  // corners in any order
  EXPECT_TRUE(PtInRegion(a, 1, 1));
  // RGN_AND needs a second source, and a null handle does not count as an empty region.
  EXPECT_EQ(CombineRgn(u1, a, 0, RGN_AND), ERROR);
  for (HRGN h : {a, b, u1, u2, left, right}) EXPECT_TRUE(DeleteObject(h));
  // The deleted handle is used on purpose: it must contain no point.
  EXPECT_FALSE(PtInRegion(a, 1, 1));
}

TEST(GdiClip, DrawingStaysInsideTheClip) {
  Surface s(10, 10);
  HDC dc = s.dc();
  HRGN r = CreateRectRgn(2, 2, 8, 8);
  EXPECT_EQ(SelectClipRgn(dc, r), SIMPLEREGION);
  DeleteObject(r);  // the DC keeps its own copy
  // A hole in the middle cannot be left by a single rectangle, hence the complex type. The picture
  // shows it at columns and rows 4 and 5.
  EXPECT_EQ(ExcludeClipRect(dc, 4, 4, 6, 6), COMPLEXREGION);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  PatBlt(dc, 0, 0, 10, 10, PATCOPY);
  EXPECT_EQ(s.Picture(),
            "..........\n"
            "..........\n"
            "..######..\n"
            "..######..\n"
            "..##..##..\n"
            "..##..##..\n"
            "..######..\n"
            "..######..\n"
            "..........\n"
            "..........\n");
  RECT box;
  // The box spans the outer edges, 2 to 8, and ignores the hole; only the returned type hints at
  // it.
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.bottom, 8);
  EXPECT_FALSE(PtVisible(dc, 4, 4));
  EXPECT_TRUE(PtVisible(dc, 2, 2));
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc, got), 1);
  EXPECT_FALSE(PtInRegion(got, 5, 5));
  EXPECT_TRUE(PtInRegion(got, 7, 7));

  // Columns 0 to 2 leave just column 2 of the old clip, which lies left of the hole, so one
  // rectangle remains.
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 3, 10), SIMPLEREGION);
  s.Fill(RGB(255, 255, 255));  // FillRect is clipped too
  EXPECT_EQ(s.At(2, 2), RGB(255, 255, 255));
  // Removing the clip: the whole bitmap again.
  EXPECT_EQ(SelectClipRgn(dc, 0), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(dc, got), 0);
  GetClipBox(dc, &box);
  EXPECT_EQ(box.right, 10);
  s.Fill(RGB(255, 255, 255));
  // The fill now reaches every black pixel. A right edge of -1 is how the surface reports that
  // there is no ink.
  EXPECT_EQ(s.Ink().right, -1);
  DeleteObject(got);
}

TEST(GdiClip, ClipSurvivesSaveAndRestore) {
  Surface s(10, 10);
  HDC dc = s.dc();
  SaveDC(dc);
  IntersectClipRect(dc, 0, 0, 1, 1);
  // The clip is the single pixel (0, 0), so this point is refused; after the restore the same call
  // succeeds.
  EXPECT_EQ(SetPixel(dc, 5, 5, 0), CLR_INVALID);
  RestoreDC(dc, -1);
  EXPECT_EQ(SetPixel(dc, 5, 5, 0), RGB(0, 0, 0));
  // A null region removes the clip in SelectClipRgn, but with RGN_AND there is nothing to combine.
  EXPECT_EQ(ExtSelectClipRgn(dc, 0, RGN_AND), ERROR);
  HRGN r = CreateRectRgn(0, 0, 2, 2);
  EXPECT_EQ(ExtSelectClipRgn(dc, r, RGN_OR), SIMPLEREGION);  // with the whole DC
  // The clip was the whole 10 by 10 bitmap, so taking out the 2 by 2 corner leaves an L shape.
  EXPECT_EQ(ExtSelectClipRgn(dc, r, RGN_DIFF), COMPLEXREGION);
  EXPECT_EQ(SetPixel(dc, 1, 1, 0), CLR_INVALID);
  DeleteObject(r);
}

TEST(GdiRegion, ShapedRegionsMatchTheFilledFigures) {
  // A region and the filled figure of the same box cover the same pixels.
  Surface s(24, 20), t(24, 20);
  // Without a pen the figure consists of its interior only, as a region fill does.
  SelectObject(s.dc(), GetStockObject(NULL_PEN));
  SelectObject(s.dc(), GetStockObject(BLACK_BRUSH));
  POINT tri[] = {{2, 18}, {12, 1}, {22, 18}};
  // The ellipse is drawn in a box that ends at 21, 17 and the region is made with 20, 16, because
  // a figure drawn without a pen stops one pixel short on the right and bottom.
  struct Case {
    const char* name;
    std::function<void(HDC)> draw;
    std::function<HRGN()> make;
  } cases[] = {
      {"ellipse", [](HDC dc) { Ellipse(dc, 2, 3, 21, 17); }, [] { return CreateEllipticRgn(2, 3, 20, 16); }},
      {"polygon", [&](HDC dc) { Polygon(dc, tri, 3); }, [&] { return CreatePolygonRgn(tri, 3, ALTERNATE); }},
  };
  for (const Case& c : cases) {
    s.Fill(RGB(255, 255, 255));
    t.Fill(RGB(255, 255, 255));
    c.draw(s.dc());
    HRGN r = c.make();
    ASSERT_NE(r, 0u) << c.name;
    FillRgn(t.dc(), r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(t.Picture(), s.Picture()) << c.name;
    DeleteObject(r);
  }
  HRGN rr = CreateRoundRectRgn(0, 0, 10, 10, 6, 6);
  // The 6 by 6 corner ellipses round off (0, 0), while (5, 0) is on the straight part of the top
  // edge.
  EXPECT_TRUE(PtInRegion(rr, 5, 0));
  EXPECT_FALSE(PtInRegion(rr, 0, 0));
  DeleteObject(rr);
  EXPECT_EQ(CreateEllipticRgn(0, 0, 100000, 100000), 0u);  // too big to compute
  EXPECT_EQ(CreatePolygonRgn(nullptr, 3, ALTERNATE), 0u);
  // 7 is neither of the two polygon fill modes.
  EXPECT_EQ(CreatePolygonRgn(tri, 3, 7), 0u);
}

TEST(GdiRegion, FillFrameAndInvert) {
  Surface s(8, 8);
  HRGN r = CreateRectRgn(1, 1, 7, 7);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // The frame is 2 wide at the sides and 1 high at top and bottom: columns 1 and 2 and row 1 turn
  // red, and (3, 2) stays white.
  EXPECT_TRUE(FrameRgn(s.dc(), r, red, 2, 1));
  EXPECT_EQ(s.At(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(s.At(2, 3), RGB(255, 0, 0));
  EXPECT_EQ(s.At(3, 3), RGB(255, 255, 255));
  EXPECT_EQ(s.At(3, 1), RGB(255, 0, 0));
  EXPECT_EQ(s.At(3, 2), RGB(255, 255, 255));
  EXPECT_TRUE(InvertRgn(s.dc(), r));
  EXPECT_EQ(s.At(3, 3), RGB(0, 0, 0));
  // Red inverts to (0, 255, 255), channel by channel.
  EXPECT_EQ(s.At(1, 1), RGB(0, 255, 255));
  EXPECT_TRUE(FillRgn(s.dc(), r, red));
  EXPECT_EQ(s.At(3, 3), RGB(255, 0, 0));
  EXPECT_EQ(s.At(7, 7), RGB(255, 255, 255));
  DeleteObject(r);
  DeleteObject(red);
}

}  // namespace
