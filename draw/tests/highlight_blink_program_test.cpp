// The blinking highlight in the drawing program: Attach Data to Objects
// over the selected ring makes its window blink; each tick of the blink
// timer shows or takes away the solid outline over the dotted one, and
// ending the attachment leaves the window as a repaint shows it.
#include "draw/tests/canvas_program.h"
#include "core/framework/window_ops.h"
#include "platform/test_agent.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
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

namespace {

// A value typed for the blinking ring with Attach Data open and ended with
// Enter becomes a data S-group whose box holds the typed digits; its members
// go on blinking while the dialog has it pending, and the blink ends with
// the dialog.
TEST_F(HighlightBlinkProgram, ANewDataValueStaysAndItsMembersBlinkUntilTheDialogEnds) {
  Menu(kSelectAll);
  Menu(kAttachData);
  QELWindowRecord* dialog = GetAttachDataDialog();
  ASSERT_NE(dialog, nullptr);
  HWND combo = GetDlgItem(dialog->window, kAttachNameCombo);
  SetWindowTextA(combo, "mp");
  SendMessageA(dialog->window, WM_COMMAND, MAKEWPARAM(kAttachNameCombo, 5), static_cast<LPARAM>(combo));
  QELMakeWindowActive(window_);
  Pump();
  Click(At(150, -120));
  VokaAgentTypeText("123");
  Pump();
  VokaAgentKey(VK_RETURN, true);
  VokaAgentKey(VK_RETURN, false);
  Pump();
  SkRect value{};
  int32_t found = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t g = 0; g < d->sketch->itemCount; ++g) {
      Sketch* c = GetObjChildSketch(d->sketch, g);
      for (int32_t i = 0; c != nullptr && i < c->itemCount; ++i)
        if (c->items[i].type == kObjDataSgroup && c->items[i].rec && !(c->items[i].flags & kItemDeleted)) {
          GetObjBounds(c, i, &value);
          ++found;
        }
    }
  });
  ASSERT_EQ(found, 1);
  EXPECT_GT(value.right - value.left, 60) << "three digits, not a dot";
  EXPECT_EQ(Blinking(), 1) << "the new S-group's members blink while the dialog is open";
  CloseAttachDataDialog(0, 0);
  Pump();
  EXPECT_EQ(Blinking(), 0);
}

}  // namespace
