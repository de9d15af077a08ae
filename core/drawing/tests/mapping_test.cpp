// Virtual mapping: length conversions round half away from zero and the
// one-pixel sizes follow the mapping.
#include "core/drawing/drawing_layer.h"

#include <gtest/gtest.h>

namespace {

// Checks the virtual mapping through its public calls: lengths in both directions, rectangle
// widening and point mapping. The mapping is shared by the whole process, so the fixture resets it
// after each test and no scale leaks into the next one. The expected numbers pin the arithmetic at
// ties, at a zero-size source and at the end of the integer range.
class MappingTest : public ::testing::Test {
 protected:
  void TearDown() override { QELResetMapping(); }
};

TEST_F(MappingTest, WithMappingOffEveryLengthIsItself) {
  QELResetMapping();
  for (int32_t n : {-7, 0, 1, 1000}) {
    EXPECT_EQ(QELXLocal(n), n);
    EXPECT_EQ(QELYLocal(n), n);
    EXPECT_EQ(QELXVirtual(n), n);
    EXPECT_EQ(QELYVirtual(n), n);
  }
  QELUpdatePixelSize();
  RECT r{0, 0, 9, 9};
  QELToMSRect(&r);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.bottom, 10);
}

TEST_F(MappingTest, HalvesRoundAwayFromZero) {
  RECT local{0, 0, 1, 1};  // inclusive: two pixels
  RECT virt{0, 0, 4, 4};
  // Two pixels stand for four units, so a local length is half the virtual one: 1 gives 0.5 and
  // becomes 1, -3 gives -1.5 and becomes -2.
  QELSetMapping(&local, &virt);
  EXPECT_EQ(QELIsVirtualOn(), 1);
  EXPECT_EQ(QELXLocal(1), 1);
  EXPECT_EQ(QELXLocal(-1), -1);
  EXPECT_EQ(QELYLocal(3), 2);
  EXPECT_EQ(QELYLocal(-3), -2);
}

TEST_F(MappingTest, SketchScaleMakesOnePixelEightUnits) {
  RECT local{0, 0, 959, 959};
  RECT virt{0, 0, 7200, 7200};
  QELSetMapping(&local, &virt);
  // 7200 units over 960 pixels is 7.5 units a pixel, which rounds to 8.
  EXPECT_EQ(QELXVirtual(1), 8);
  EXPECT_EQ(QELYVirtual(1), 8);
  EXPECT_EQ(QELXLocal(7200), 960);
  // Shapes are widened by one pixel in current units.
  RECT shape{0, 0, 80, 80};
  QELToMSRect(&shape);
  EXPECT_EQ(shape.right, 88);
  MSToQELRect(&shape);
  EXPECT_EQ(shape.right, 80);
  // The reset answers 1 only when a mapping was on, so the second call gives 0.
  EXPECT_EQ(QELResetMapping(), 1);
  EXPECT_EQ(QELResetMapping(), 0);
  EXPECT_EQ(QELXVirtual(1), 1);
}

TEST_F(MappingTest, MapPointAcrossRectangles) {
  struct Case {
    POINT p;
    RECT from, to;
    POINT expected;
  };
  const Case cases[] = {
      {{5, 5}, {0, 0, 10, 10}, {0, 0, 100, 100}, {50, 50}},
      {{1, 1}, {0, 0, 4, 4}, {0, 0, 2, 2}, {1, 1}},      // 0.5 rounds up
      {{-1, -1}, {0, 0, 4, 4}, {0, 0, 2, 2}, {-1, -1}},  // -0.5 rounds down
      {{7, 9}, {3, 3, 3, 3}, {0, 0, 100, 100}, {7, 9}},  // zero-size source
      {{INT32_MAX, 0}, {0, 0, 1, 1}, {0, 0, 1000, 1000}, {INT32_MAX, 0}},
  };
  for (const Case& c : cases) {
    POINT p = c.p;
    // In the last case the scaled x does not fit in 32 bits and is held at INT32_MAX instead of
    // wrapping.
    QELMapPoint(&p, &c.from, &c.to);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
  }
}

}  // namespace
