// Program rectangles and the small utilities beside them.
#include "core/drawing/drawing_layer.h"

#include "core/memory/global_handle.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

// Fixes the behaviour of the rectangle helpers and of the list, handle, event and colour utilities
// with literal values. Each test builds its own data, so their order does not matter. Rectangles
// count both edges, which is why widths are one more than the difference of the sides.
TEST(RectUtilsTest, MakeRectOrdersTheCorners) {
  RECT r{};
  QELMakeRect(&r, 10, 20, 5, 8);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 8);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.bottom, 20);
  QELSetRect(&r, 4, 4, 4, 9);
  // With left and right both 4 the rectangle is still one wide, while its span, the plain
  // difference, is 0.
  EXPECT_EQ(QELWidthRect(&r), 1);
  EXPECT_EQ(QELHeightRect(&r), 6);
  EXPECT_EQ(QELRectSpanX(&r), 0);
  EXPECT_EQ(QELRectSpanY(&r), 5);
  RECT huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  // The true width is 2^32, so the result is held at the largest int32_t.
  EXPECT_EQ(QELWidthRect(&huge), INT32_MAX);
}

TEST(RectUtilsTest, CentresUseIntegerHalves) {
  RECT r{0, 0, 9, 4};
  POINT c{};
  QELCalcCenter(&r, &c);
  // 0 to 9 is ten wide, half is 5; 0 to 4 is five high, and half drops to 2.
  EXPECT_EQ(c.x, 5);
  EXPECT_EQ(c.y, 2);
  RECT centred{};
  QELCenterRect(&centred, 5, 3, &c);
  // Left is 5 - 5/2 = 3, and right is 3 + 5 - 1 = 7 because the edge is inclusive.
  EXPECT_EQ(centred.left, 3);
  EXPECT_EQ(centred.right, 7);
  EXPECT_EQ(centred.top, 1);
  EXPECT_EQ(centred.bottom, 3);
  RECT inner{100, 100, 103, 101};
  RECT moved{};
  QELCenterRectInRect(&moved, &r, &inner);
  // Only the size of inner counts, not its place: 4 wide around 5 starts at 3, 2 high around 2
  // starts at 1.
  EXPECT_EQ(moved.left, 3);
  EXPECT_EQ(moved.top, 1);
  EXPECT_EQ(QELWidthRect(&moved), 4);
}

TEST(RectUtilsTest, UnionMayWriteIntoAnInput) {
  RECT a{0, 0, 5, 5}, b{3, -2, 9, 4};
  // The destination is also an input, so a side must not be overwritten while it is still needed.
  EXPECT_EQ(QELUnionRect(&a, &a, &b), 1);
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(a.top, -2);
  EXPECT_EQ(a.right, 9);
  EXPECT_EQ(a.bottom, 5);
}

TEST(RectUtilsTest, FindIntInListStopsAtTheTerminator) {
  const int32_t list[] = {4, 7, -1, 9};
  EXPECT_EQ(FindIntInList(list, 7, -1), 1);
  // 9 lies behind the terminator and is not found; the terminator itself is no match either.
  EXPECT_EQ(FindIntInList(list, 9, -1), -1);
  EXPECT_EQ(FindIntInList(list, -1, -1), -1);
  EXPECT_EQ(FindIntInList(nullptr, 1, -1), -1);
}

TEST(RectUtilsTest, CompareHandlesOrdersMissingBlocksFirst) {
  HGLOBAL a = qelGlobalAlloc(8);
  HGLOBAL b = qelGlobalAlloc(8);
  ASSERT_TRUE(a && b);
  std::memcpy(QELGlobalLock(a), "abcdefgh", 8);
  QELGlobalUnlock(a);
  std::memcpy(QELGlobalLock(b), "abcdefgz", 8);
  QELGlobalUnlock(b);
  EXPECT_EQ(QELCompareHandles(0, 0, 8), 0);
  EXPECT_EQ(QELCompareHandles(0, a, 8), -1);
  EXPECT_EQ(QELCompareHandles(a, 0, 8), 1);
  // The first seven bytes agree; only the eighth, 'h' against 'z', decides the order.
  EXPECT_EQ(QELCompareHandles(a, b, 7), 0);
  EXPECT_LT(QELCompareHandles(a, b, 8), 0);
  // A length beyond the blocks reads no further than they go.
  EXPECT_LT(QELCompareHandles(a, b, 1 << 20), 0);
  qelGlobalFree(a);
  qelGlobalFree(b);
}

TEST(RectUtilsTest, EventPointIsUnsigned16Bit) {
  QELEvent e{nullptr, WM_LBUTTONDOWN, 0, MAKELPARAM(0xFFFF, 7)};
  POINT p = QELMsgPoint(&e);
  // Sign extension would turn 0xFFFF into -1.
  EXPECT_EQ(p.x, 0xFFFF);
  EXPECT_EQ(p.y, 7);
  COLORREF c{};
  QELMakeRGBColor(&c, 0x1FF, 2, 3);
  int32_t r, g, b;
  QELGetRGB(&c, &r, &g, &b);
  EXPECT_EQ(r, 0xFF);
  EXPECT_EQ(g, 2);
  EXPECT_EQ(b, 3);
}

}  // namespace
