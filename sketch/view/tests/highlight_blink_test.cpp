// The highlight blink over two windows: ending it in one keeps the timer
// and the blink bit for the other; the last one releases both.
#include "core/files/tests/temp_home.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/seams/pl_seam.h"
#include "sketch/view/highlight_blink.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Blink : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPLWindowSlotForTest(kPLFirstWindowID, a_.record());
    SetPLWindowSlotForTest(kPLFirstWindowID + 1, b_.record());
  }
  void TearDown() override {
    for (QELWindowRecord* w : {a_.record(), b_.record()}) {
      PushSketchWindow(w);
      EndBlink();
      PopSketchWindow();
    }
    SetPLWindowSlotForTest(kPLFirstWindowID, nullptr);
    SetPLWindowSlotForTest(kPLFirstWindowID + 1, nullptr);
  }
  // Marks the window's first item with the blink bit and starts blinking.
  int StartIn(TestSketchWindow& w) {
    PushSketchWindow(w.record());
    Sketch* s = w.data()->sketch;
    uint32_t bit = GetBlinkBit(s, 1);
    s->items[0].flags |= bit;
    int started = StartBlink();
    PopSketchWindow();
    return started;
  }
  TempHome home_;
  TestSketchWindow a_{MakeSketch()};
  TestSketchWindow b_{MakeSketch()};

  static Sketch* MakeSketch() {
    Sketch* s = NewSketch(4);
    AddRectObj(s, {0, 0, 100, 100});
    return s;
  }
};

// A command that took the blink bit for a highlight it then did not show
// (nothing to blink) gives the bit back when it ends the blink.
TEST_F(Blink, EndingABlinkThatNeverStartedGivesItsBitBack) {
  auto freeBits = [] {
    std::vector<uint32_t> bits;
    while (uint32_t bit = AllocTempFlagBit()) bits.push_back(bit);
    for (uint32_t bit : bits) FreeTempFlagBit(bit);
    return bits.size();
  };
  PushSketchWindow(a_.record());
  EndBlink();
  size_t before = freeBits();
  uint32_t taken = GetBlinkBit(a_.data()->sketch, 1);
  ASSERT_NE(taken, 0u);
  EXPECT_EQ(freeBits(), before - 1);
  EndBlink();
  PopSketchWindow();
  EXPECT_EQ(freeBits(), before);
}

TEST_F(Blink, EndingOneWindowKeepsTheTimerAndBitForTheOther) {
  ASSERT_EQ(StartIn(a_), 1);
  ASSERT_EQ(StartIn(b_), 1);
  EXPECT_EQ(IsBlinkTimerRunningForTest(), 1);
  PushSketchWindow(a_.record());
  uint32_t bit = GetBlinkFlag();
  EXPECT_NE(bit, 0u);
  EndBlink();
  EXPECT_EQ(IsWindowBlinking(), 0);
  EXPECT_EQ(GetBlinkFlag(), 0u);
  PopSketchWindow();
  EXPECT_EQ(IsBlinkTimerRunningForTest(), 1);
  EXPECT_NE(GetBlinkPhase(), 0);
  PushSketchWindow(b_.record());
  EXPECT_EQ(IsWindowBlinking(), 1);
  EXPECT_EQ(GetBlinkFlag(), bit);
  // The timer's ticks alternate the phase while one window blinks.
  int32_t phase = GetBlinkPhase();
  BlinkTimerTick();
  EXPECT_NE(GetBlinkPhase(), phase);
  EndBlink();
  PopSketchWindow();
  EXPECT_EQ(IsBlinkTimerRunningForTest(), 0);
  EXPECT_EQ(GetBlinkPhase(), 0);
  // Without a new bit nothing starts.
  PushSketchWindow(a_.record());
  EXPECT_EQ(StartBlink(), 0);
  PopSketchWindow();
}

TEST_F(Blink, StoppingOneWindowNeverReleases) {
  ASSERT_EQ(StartIn(a_), 1);
  PushSketchWindow(a_.record());
  StopWindowBlink();
  EXPECT_EQ(IsWindowBlinking(), 0);
  EXPECT_EQ(IsBlinkTimerRunningForTest(), 1);
  EXPECT_NE(GetBlinkBit(nullptr, 0), 0u);
  PopSketchWindow();
}

TEST_F(Blink, ClosingABlinkingWindowReleasesTheTimerUnlessAnotherBlinks) {
  {
    TestSketchWindow c{MakeSketch()};
    ASSERT_EQ(StartIn(c), 1);
    EXPECT_EQ(IsBlinkTimerRunningForTest(), 1);
  }
  EXPECT_EQ(IsBlinkTimerRunningForTest(), 0);
  EXPECT_EQ(GetBlinkPhase(), 0);
  ASSERT_EQ(StartIn(a_), 1);
  {
    TestSketchWindow c{MakeSketch()};
    ASSERT_EQ(StartIn(c), 1);
  }
  EXPECT_EQ(IsBlinkTimerRunningForTest(), 1);
  PushSketchWindow(a_.record());
  EXPECT_EQ(IsWindowBlinking(), 1);
  PopSketchWindow();
}

}  // namespace
