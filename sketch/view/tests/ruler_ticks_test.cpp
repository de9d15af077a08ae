// Ruler ticks: decimal subdivision with full, half and short ticks at
// hundredths of the numbered interval, halving levels with their lengths,
// and fewer ticks when they would crowd on the device.
#include "core/drawing/drawing_layer.h"
#include "core/files/tests/temp_home.h"
#include "platform/draw_recorder.h"
#include "sketch/view/ruler_ticks.h"
#include "sketch/view/rulers.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

struct Tick {
  int32_t pos, length;
};

// The ticks of a horizontal tick rectangle 0..2000 wide and 100 high.
std::vector<Tick> HorizontalTicks(int32_t units, int32_t subdivisions) {
  VokaDrawRecorderStart(0);
  SkRect strip = {0, 0, 2000, 100};
  DrawRulerTicks(strip, units, subdivisions, 0, 0, 1500);
  std::vector<Tick> ticks;
  for (const VokaDrawRecord& r : VokaDrawRecorderTake())
    if (r.kind == VOKA_DRAW_LINE) ticks.push_back({r.logical[0].x, r.logical[0].y - r.logical[1].y});
  VokaDrawRecorderStop();
  return ticks;
}

class RulerTickDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    QELInitDeviceInfo(0);  // the screen's resolution, as at start-up
    BeginSketchDrawing();
  }
  void TearDown() override { EndSketchDrawing(); }
  TempHome home_;
  TestSketchWindow window_;
};

TEST_F(RulerTickDrawing, DecimalTicksInCentimetres) {
  ASSERT_EQ(RulerLabelStep(1), 1);
  std::vector<Tick> ticks = HorizontalTicks(1, 10);
  ASSERT_GT(ticks.size(), 40u);
  std::map<int32_t, int32_t> lengthAt;
  for (const Tick& t : ticks) lengthAt[t.pos] = t.length;
  // Every millimetre (28.346 units), the centimetre in full, the half
  // centimetre at two thirds, the rest at a third.
  EXPECT_EQ(lengthAt.count(283), 1u);
  EXPECT_EQ(lengthAt[283], 100);
  EXPECT_EQ(lengthAt[142], 67);
  EXPECT_EQ(lengthAt[28], 33);
  EXPECT_EQ(lengthAt[57], 33);
  EXPECT_EQ(lengthAt[567], 100);
}

TEST_F(RulerTickDrawing, HalvingTicksInInches) {
  std::vector<Tick> ticks = HorizontalTicks(2, 8);
  std::map<int32_t, int32_t> lengthAt;
  for (const Tick& t : ticks) lengthAt[t.pos] = t.length;
  // An inch is 720 units: eighths of 90 units at levels 8, 4, 2 and 1.
  EXPECT_EQ(lengthAt[720], 100);
  EXPECT_EQ(lengthAt[360], 75);
  EXPECT_EQ(lengthAt[180], 56);
  EXPECT_EQ(lengthAt[90], 29);
  EXPECT_EQ(lengthAt[630], 29);
}

TEST_F(RulerTickDrawing, CrowdedTicksAreHalvedAndNoDivisionsCountAsOne) {
  // 1000 ticks an inch would lie closer than a hundredth of an inch.
  EXPECT_LT(RulerTickDivisions(1, 1000, 72000), 1000);
  EXPECT_EQ(RulerTickDivisions(1, 0, 72000), 1);
  EXPECT_EQ(RulerTickDivisions(1, -5, 72000), 1);
  std::vector<Tick> ticks = HorizontalTicks(2, 0);
  ASSERT_FALSE(ticks.empty());
  for (const Tick& t : ticks) EXPECT_EQ(t.length, 100);
}

}  // namespace
