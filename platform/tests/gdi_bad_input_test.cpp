// Calls with handles that are null, stale or of another kind are refused
// without harm.
#include "gdi_test_support.h"

#include <functional>

using gditest::Surface;

namespace {

// Passes unusable handles, null pointers and coordinates near the limits of int to GDI calls and
// checks what they return. The first test runs one list of calls over several bad DCs, then gives
// a good surface bad objects and null pointers, and expects each function's own failure value. The
// second uses valid handles with extreme numbers, where the calls must succeed and results that
// leave the range of int stop at its limits.
TEST(GdiBadInput, DeadOrWrongHandlesAreRefused) {
  HDC dead = CreateCompatibleDC(0);
  DeleteDC(dead);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HRGN region = CreateRectRgn(0, 0, 1, 1);
  // Deleted at once, so that the stale handle can be tried both as source and as destination
  // further down.
  DeleteObject(region);
  RECT r = {0, 0, 2, 2};
  POINT pts[] = {{0, 0}, {1, 1}, {2, 0}};
  // The list holds a null handle, a deleted DC, a live object of another kind and an arbitrary
  // number, so a null check alone would not be enough to pass.
  for (HDC dc : {HDC(0), dead, HDC(pen), HDC(0x7FFFFFFF)}) {
    EXPECT_FALSE(LineTo(dc, 1, 1));
    EXPECT_FALSE(MoveToEx(dc, 1, 1, nullptr));
    EXPECT_FALSE(Rectangle(dc, 0, 0, 5, 5));
    EXPECT_FALSE(Ellipse(dc, 0, 0, 5, 5));
    EXPECT_FALSE(Polygon(dc, pts, 3));
    EXPECT_FALSE(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, PATCOPY));
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc, 0, 0, 0), CLR_INVALID);
    EXPECT_EQ(SaveDC(dc), 0);
    EXPECT_FALSE(RestoreDC(dc, -1));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), 0u);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), 0u);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 0);
    EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), 0);
    EXPECT_FALSE(LPtoDP(dc, pts, 1));
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 1, 1), ERROR);
    EXPECT_EQ(GetClipBox(dc, &r), ERROR);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 2, 2), 0u);
    EXPECT_FALSE(ScrollDC(dc, 1, 1, nullptr, nullptr, 0, nullptr));
    EXPECT_FALSE(DeleteDC(dc));
  }
  Surface s(4, 4);
  // Objects that are gone or of another kind.
  EXPECT_FALSE(FillRect(s.dc(), &r, static_cast<HBRUSH>(pen)));
  EXPECT_FALSE(FillRgn(s.dc(), region, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(SelectClipRgn(s.dc(), region), ERROR);
  EXPECT_EQ(CombineRgn(region, region, region, RGN_OR), ERROR);
  EXPECT_EQ(GetObject(region, 0, nullptr), 0);
  EXPECT_EQ(GetObjectType(region), 0u);
  EXPECT_FALSE(DeleteObject(region));
  EXPECT_FALSE(DeleteObject(0));
  EXPECT_EQ(CreatePatternBrush(static_cast<HBITMAP>(pen)), 0u);
  EXPECT_EQ(MaskBlt(s.dc(), 0, 0, 1, 1, s.dc(), 0, 0, static_cast<HBITMAP>(pen), 0, 0, SRCCOPY), FALSE);
  EXPECT_FALSE(BitBlt(s.dc(), 0, 0, 1, 1, 0, 0, 0, SRCCOPY));  // the source is needed
  EXPECT_TRUE(BitBlt(s.dc(), 0, 0, 1, 1, 0, 0, 0, BLACKNESS)); // but not here
  EXPECT_EQ(s.At(0, 0), RGB(0, 0, 0));
  BITMAP bm;
  EXPECT_EQ(GetObject(pen, 2, &bm), 0);  // buffer too small
  // Null pointers.
  EXPECT_FALSE(FillRect(s.dc(), nullptr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_FALSE(DrawFocusRect(s.dc(), nullptr));
  EXPECT_FALSE(PolyPolygon(s.dc(), pts, nullptr, 1));
  // A polygon with a single point is refused, although the pointers are good.
  INT bad_counts[] = {1};
  EXPECT_FALSE(PolyPolygon(s.dc(), pts, bad_counts, 1));
  EXPECT_EQ(CreateRectRgnIndirect(nullptr), 0u);
  EXPECT_EQ(GetRgnBox(0, &r), ERROR);
  EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
  EXPECT_FALSE(ExtCreatePen(PS_GEOMETRIC, 3, nullptr, 0, nullptr));
  // 99 is not a hatch style, so the pen and the brush made from this structure must both be
  // refused.
  LOGBRUSH hatch = {BS_HATCHED, 0, 99};
  EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC, 3, &hatch, 0, nullptr), 0u);
  EXPECT_EQ(CreateBrushIndirect(&hatch), 0u);
  // The pen has to live until here, because it serves above as a valid handle of the wrong kind.
  DeleteObject(pen);
}

TEST(GdiBadInput, ExtremeCoordinatesAndMappings) {
  Surface s(8, 8);
  HDC dc = s.dc();
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  SetViewportExtEx(dc, 2147483647, -2147483647, nullptr);
  SetWindowOrgEx(dc, -2147483647, 2147483647, nullptr);
  POINT p = {2147483647, -2147483647};
  EXPECT_TRUE(LPtoDP(dc, &p, 1));
  // The point lies 4294967294 units from the window origin, and each unit is 2147483647 pixels.
  // The product is far beyond int, so the result is held at the largest int and does not wrap.
  EXPECT_EQ(p.x, 2147483647);
  EXPECT_TRUE(Rectangle(dc, -5, -5, 5, 5));
  EXPECT_TRUE(Ellipse(dc, -2147483647, -2147483647, 2147483647, 2147483647));
  POINT star[] = {{-2147483647, 0}, {2147483647, 1}, {0, 2147483647}};
  EXPECT_TRUE(Polygon(dc, star, 3));
  EXPECT_TRUE(RoundRect(dc, 0, 0, 5, 5, 2147483647, 2147483647));
  EXPECT_TRUE(Pie(dc, 0, 0, 5, 5, 0, 0, 0, 0));
  EXPECT_TRUE(StretchBlt(dc, 0, 0, 2147483647, 2147483647, dc, -2147483647, 0, 1, 1, SRCCOPY));
  SetMapMode(dc, MM_TEXT);
  // Returning to MM_TEXT resets the extents but keeps the origins, so the window origin is cleared
  // separately.
  SetWindowOrgEx(dc, 0, 0, nullptr);
  EXPECT_TRUE(ScrollDC(dc, 2147483647, -2147483647, nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(OffsetClipRgn(dc, 5, 5), SIMPLEREGION);
  // The corners come in reverse order. A result that is not empty shows that they are sorted
  // before the intersection.
  EXPECT_EQ(IntersectClipRect(dc, 2147483647, 2147483647, -2147483647, -2147483647), SIMPLEREGION);
  // The smallest int is written as a difference because 2147483648 itself does not fit an int. The
  // width of this rectangle, 4294967295, does not fit either.
  RECT edge = {-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647};
  EXPECT_TRUE(FrameRect(dc, &edge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_TRUE(FillRect(dc, &edge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  RECT huge = {-2147483647, -2147483647, 2147483647, 2147483647};
  InflateRect(&huge, 2147483647, 2147483647);
  // Unlimited, the right edge would be 4294967294 and the left one its negative; both stop at the
  // limits of int.
  EXPECT_EQ(huge.right, 2147483647);
  EXPECT_EQ(huge.left, -2147483647 - 1);
  LOGBRUSH lb = {BS_SOLID, 0, 0};
  HPEN fat = ExtCreatePen(PS_GEOMETRIC | PS_DASH, 30000, &lb, 0, nullptr);
  SelectObject(dc, fat);
  // The line runs over 200000 units with a pen 30000 wide, while only 8 pixels of it can show.
  MoveToEx(dc, -100000, 4, nullptr);
  EXPECT_TRUE(LineTo(dc, 100000, 4));
  // Dash and gap are both zero, so stepping along the line by their lengths would never advance.
  // LineTo still has to return.
  DWORD style[] = {0, 0};
  HPEN zero_dashes = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 3, &lb, 2, style);
  SelectObject(dc, zero_dashes);
  EXPECT_TRUE(LineTo(dc, 0, 0));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(fat);
  DeleteObject(zero_dashes);
}

}  // namespace
