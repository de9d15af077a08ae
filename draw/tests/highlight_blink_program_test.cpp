// The blinking highlight in the drawing program: Attach Data to Objects
// over the selected ring makes its window blink; each tick of the blink
// timer shows or takes away the solid outline over the dotted one, and
// ending the attachment leaves the window as a repaint shows it.
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/view/highlight_blink.h"


#include <vector>

namespace {

constexpr int32_t kSelectAll = 776, kAttachData = 1293;

class HighlightBlinkProgram : public CanvasProgramTest {
 protected:
  int32_t Blinking() {
    int32_t on = -1;
    WithSketchWindow(window_, [&](SketchWindowData* d) { on = d->blinkOn; });
    return on;
  }
  std::vector<COLORREF> Repainted() {
    InvalidateRect(window_->window, nullptr, TRUE);
    UpdateWindow(window_->window);
    return ClientPixels(window_->window);
  }
};

TEST_F(HighlightBlinkProgram, TicksToggleTheSolidOutlineAndTheEndLeavesNoTrace) {
  std::vector<COLORREF> plain = ClientPixels(window_->window);
  Menu(kSelectAll);
  Menu(kAttachData);
  ASSERT_NE(GetAttachDataDialog(), nullptr);
  EXPECT_EQ(Blinking(), 1);
  // One tick of the timer for each pump with nothing else to do.
  std::vector<COLORREF> shown[3];
  int32_t phase[3];
  for (int k = 0; k < 3; ++k) {
    Pump();
    phase[k] = GetBlinkPhase();
    shown[k] = ClientPixels(window_->window);
  }
  EXPECT_NE(phase[0], phase[1]);
  EXPECT_EQ(phase[0], phase[2]);
  EXPECT_TRUE(shown[0] != shown[1]) << "the solid outline comes and goes";
  EXPECT_TRUE(shown[0] == shown[2]);
  EXPECT_TRUE(shown[0] != plain && shown[1] != plain) << "the dotted outline stays";
  // The dialog's own ending is its business; the blink ends with it.
  CloseAttachDataDialog(0, 0);
  Pump();
  EXPECT_EQ(GetAttachDataDialog(), nullptr);
  EXPECT_EQ(Blinking(), 0);
  EXPECT_EQ(GetBlinkPhase(), 0) << "no window blinks any more";
  std::vector<COLORREF> after = ClientPixels(window_->window);
  EXPECT_TRUE(after == Repainted()) << "no outline left behind";
}

}  // namespace

namespace {

constexpr int32_t kUndo = 769, kFlipHorizontal = 25601;

// Undo while the attachment blinks only ends the attachment; the snapshot
// it takes remembers the blink, so the next edit's snapshot finds the
// window quiet and lets the timer and the blink bit go.
TEST_F(HighlightBlinkProgram, UndoEndsTheBlinkAndTheNextEditReleasesTheTimer) {
  Menu(kSelectAll);
  Menu(kAttachData);
  ASSERT_EQ(Blinking(), 1);
  Menu(kUndo);
  ASSERT_NE(GetAttachDataDialog(), nullptr) << "the dialog stays";
  EXPECT_EQ(Blinking(), 0);
  EXPECT_NE(GetBlinkPhase(), 0) << "a window stopped alone keeps the timer";
  Menu(kFlipHorizontal);
  EXPECT_EQ(GetBlinkPhase(), 0) << "the edit after the undo released the timer";
  EXPECT_FALSE(IsBlinkTimerRunningForTest());
  std::vector<COLORREF> now = ClientPixels(window_->window);
  Pump();
  EXPECT_TRUE(now == ClientPixels(window_->window)) << "nothing blinks any more";
  CloseAttachDataDialog(0, 0);
}

// The blink belongs to the sketch it was started over: undoing back to a
// sketch taken before the blink began shows no highlight; undoing again
// brings the blinking sketch and its highlight back.
TEST_F(HighlightBlinkProgram, UndoTakesTheBlinkWithTheSketch) {
  Menu(kSelectAll);
  Menu(kFlipHorizontal);
  Menu(kAttachData);
  ASSERT_EQ(Blinking(), 1);
  Menu(kUndo);
  EXPECT_EQ(Blinking(), 0) << "the flipped ring did not blink";
  Pump();
  std::vector<COLORREF> quiet = ClientPixels(window_->window);
  Pump();
  EXPECT_TRUE(quiet == ClientPixels(window_->window));
  EXPECT_TRUE(quiet == Repainted());
  Menu(kUndo);
  EXPECT_EQ(Blinking(), 1) << "the blinking sketch is back";
  Pump();
  std::vector<COLORREF> a = ClientPixels(window_->window);
  Pump();
  EXPECT_TRUE(a != ClientPixels(window_->window)) << "its highlight blinks again";
  CloseAttachDataDialog(0, 0);
  EXPECT_EQ(GetBlinkPhase(), 0);
}

}  // namespace
