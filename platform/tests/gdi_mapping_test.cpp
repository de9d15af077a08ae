// Mapping modes, conversions between logical and device units, and the
// saved states of a DC.
#include "gdi_test_support.h"

using gditest::Surface;

namespace {

// Checks how a DC converts between logical units and pixels, and how saved states bring its
// settings back. On each axis the device value is (logical - window origin) * viewport extent /
// window extent + viewport origin, and conversions, drawing and the clip box are compared with
// that sum. The mapping mode is set before the extents, because MM_TEXT ignores them. Saved states
// form a stack numbered from 1, and restoring a level removes it and those above it.
TEST(GdiMapping, AnisotropicConversionsRoundHalvesAwayFromZero) {
  Surface s(4, 4);
  HDC dc = s.dc();
  EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
  // 7200 logical units to 960 pixels: one pixel is 7.5 units.
  ASSERT_TRUE(SetWindowExtEx(dc, 7200, 7200, nullptr));
  ASSERT_TRUE(SetViewportExtEx(dc, 960, 960, nullptr));
  struct Case {
    // One pixel is 7.5 units and gives 8, and -1 gives -8. Three pixels are 22.5 units and give
    // 23.
    int device, logical;
  } to_logical[] = {{1, 8}, {-1, -8}, {2, 15}, {3, 23}, {-3, -23}, {0, 0}, {960, 7200}};
  for (const Case& c : to_logical) {
    POINT p = {c.device, c.device};
    DPtoLP(dc, &p, 1);
    EXPECT_EQ(p.x, c.logical) << c.device;
    EXPECT_EQ(p.y, c.logical) << c.device;
  }
  struct Case2 {
    // Going the other way, 4 / 7.5 is 0.53 and gives 1, 3 / 7.5 is 0.4 and gives 0, and 11 / 7.5
    // is 1.47 and gives 1.
    int logical, device;
  } to_device[] = {{4, 1}, {3, 0}, {-4, -1}, {15, 2}, {-15, -2}, {11, 1}, {12, 2}, {7200, 960}};
  for (const Case2& c : to_device) {
    // The y value has the opposite sign, so each row also checks that rounding is symmetric about
    // zero.
    POINT p = {c.logical, -c.logical};
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, c.device) << c.logical;
    EXPECT_EQ(p.y, -c.device) << c.logical;
  }
}

TEST(GdiMapping, OriginsAndExtentsCombine) {
  Surface s(4, 4);
  HDC dc = s.dc();
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 100, 50, nullptr);
  SetWindowExtEx(dc, 10, -10, nullptr);  // y up
  SetViewportExtEx(dc, 20, 20, nullptr);
  SetViewportOrgEx(dc, 5, 200, nullptr);
  POINT old;
  // The offset is added to the origin in pixels, giving (6, 202), and old receives the values from
  // before.
  OffsetViewportOrgEx(dc, 1, 2, &old);
  EXPECT_EQ(old.x, 5);
  EXPECT_EQ(old.y, 200);
  POINT p = {110, 60};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, (110 - 100) * 2 + 6);
  // The negative window extent turns the axis: 10 units up become 20 pixels less, 182 in all.
  EXPECT_EQ(p.y, -(60 - 50) * 2 + 202);
  DPtoLP(dc, &p, 1);
  EXPECT_EQ(p.x, 110);
  EXPECT_EQ(p.y, 60);
  SIZE ext;
  GetWindowExtEx(dc, &ext);
  EXPECT_EQ(ext.cx, 10);
  EXPECT_EQ(ext.cy, -10);
  // A zero window extent would be a divisor in the conversion, so it is refused.
  EXPECT_FALSE(SetWindowExtEx(dc, 0, 5, nullptr));
  // Back to MM_TEXT: extents are one to one again, origins stay.
  SetMapMode(dc, MM_TEXT);
  p = {3, 4};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 3 - 100 + 6);
  EXPECT_EQ(p.y, 4 - 50 + 202);
  EXPECT_TRUE(SetWindowExtEx(dc, 50, 50, nullptr));  // ignored in MM_TEXT
  GetWindowExtEx(dc, &ext);
  EXPECT_EQ(ext.cx, 1);
}

TEST(GdiMapping, IsotropicKeepsUnitsSquare) {
  Surface s(4, 4);
  HDC dc = s.dc();
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, 400, -200, nullptr);
  SIZE v;
  GetViewportExtEx(dc, &v);
  // The extents offer 4 pixels a unit across and 2 down. The smaller scale is used for both, so
  // the width shrinks from 400 to 200 and the height keeps its sign.
  EXPECT_EQ(v.cx, 200);
  EXPECT_EQ(v.cy, -200);
}

TEST(GdiMapping, DrawingFollowsTheMapping) {
  Surface s(20, 20);
  HDC dc = s.dc();
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 10, 10, nullptr);
  SetViewportExtEx(dc, 20, 20, nullptr);
  SetViewportOrgEx(dc, 2, 2, nullptr);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Rectangle(dc, 0, 0, 5, 5);  // device 2..12
  RECT ink = s.Ink();
  EXPECT_EQ(ink.left, 2);
  EXPECT_EQ(ink.top, 2);
  EXPECT_EQ(ink.right, 12);
  EXPECT_EQ(ink.bottom, 12);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  // The clip box is in logical units of 2 pixels: (0 - 2) / 2 is -1 and (20 - 2) / 2 is 9.
  EXPECT_EQ(box.left, -1);
  EXPECT_EQ(box.right, 9);
}

TEST(GdiSaveDc, LevelsRestoreObjectsModesAndMapping) {
  Surface s(10, 10);
  HDC dc = s.dc();
  HPEN red = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
  HPEN blue = CreatePen(PS_SOLID, 0, RGB(0, 0, 255));
  SelectObject(dc, red);
  SetROP2(dc, R2_XORPEN);
  EXPECT_EQ(SaveDC(dc), 1);
  SelectObject(dc, blue);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetViewportOrgEx(dc, 3, 3, nullptr);
  SetROP2(dc, R2_NOT);
  SetBkColor(dc, RGB(1, 2, 3));
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, RGB(9, 9, 9));
  IntersectClipRect(dc, 0, 0, 2, 2);
  EXPECT_EQ(SaveDC(dc), 3);
  SetROP2(dc, R2_BLACK);

  // -1 goes back one level.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetROP2(dc), R2_NOT);
  EXPECT_EQ(GetTextColor(dc), RGB(9, 9, 9));
  // Level 1 drops every later level.
  EXPECT_TRUE(RestoreDC(dc, 1));
  // The pen and the XOR mode were set before the first save; mapping, background and clip were
  // still at their defaults then.
  EXPECT_EQ(GetROP2(dc), R2_XORPEN);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), red);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetClipRgn(dc, CreateRectRgn(0, 0, 0, 0)) , 0);
  POINT org;
  GetViewportOrgEx(dc, &org);
  EXPECT_EQ(org.x, 0);
  EXPECT_FALSE(RestoreDC(dc, -1));  // nothing left
  EXPECT_FALSE(RestoreDC(dc, 0));
  // Numbering starts at 1 again once the stack is empty. Both 2 and -2 reach past the only level,
  // and the failed calls leave it in place for the last restore.
  EXPECT_EQ(SaveDC(dc), 1);
  EXPECT_FALSE(RestoreDC(dc, 2));
  EXPECT_FALSE(RestoreDC(dc, -2));
  EXPECT_TRUE(RestoreDC(dc, 1));
  // The restore selected red again, so a stock pen must take its place before red is deleted.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(red);
  DeleteObject(blue);
}

TEST(GdiSaveDc, RestoringReselectsTheBitmap) {
  HDC dc = CreateCompatibleDC(0);
  HBITMAP a = CreateBitmap(2, 2, 1, 32, nullptr);
  HBITMAP b = CreateBitmap(2, 2, 1, 32, nullptr);
  SelectObject(dc, a);
  SaveDC(dc);
  // A bitmap can be selected into only one DC at a time, so the restore has to release b as well
  // as bring back a.
  SelectObject(dc, b);
  SetPixel(dc, 0, 0, RGB(9, 8, 7));
  RestoreDC(dc, -1);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), a);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  // b is free again: another DC may take it.
  HDC other = CreateCompatibleDC(0);
  EXPECT_NE(SelectObject(other, b), 0u);
  // The pixel was written while b was selected, so it is found in b and not in a.
  EXPECT_EQ(GetPixel(other, 0, 0), RGB(9, 8, 7));
  DeleteDC(other);
  // The DC still holds a, and deleting the DC first frees the bitmap for deletion.
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_TRUE(DeleteObject(b));
}

}  // namespace
