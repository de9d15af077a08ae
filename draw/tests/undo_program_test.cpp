// Edit > Undo across windows: the one snapshot belongs to the window it was
// taken in; Undo from another window goes back there and restores it, and
// once that window is closed Undo changes nothing.
#include "core/framework/window_ops.h"
#include "draw/file_commands.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kUndo = 769, kClear = 774, kSelectAll = 776;

class UndoProgram : public BenzeneWindowTest {
 protected:
  int32_t AtomsOf(QELWindowRecord* w) { return ForEachInMolecules(w, kObjAtom, [](Sketch*, int32_t) {}); }
  QELWindowRecord* Other() {
    QELWindowRecord* other = OpenFileInWindow(Fixture("aspirin.mol").c_str(), 33);
    EXPECT_NE(other, nullptr);
    return other;
  }
};

TEST_F(UndoProgram, UndoFromAnotherWindowGoesBackToTheEditedOne) {
  QELWindowRecord* other = Other();
  ASSERT_NE(other, nullptr);
  int32_t aspirin = AtomsOf(other);
  QELMakeWindowActive(window_);
  Pump();
  Menu(kSelectAll);
  Menu(kClear);
  ASSERT_EQ(AtomsOf(window_), 0);
  QELMakeWindowActive(other);
  Pump();
  Menu(kUndo);
  EXPECT_EQ(QELGetActiveWindow(), window_) << "the edited window comes to the front";
  EXPECT_EQ(AtomsOf(window_), 6);
  EXPECT_EQ(AtomsOf(other), aspirin);
  // A second Undo takes the edit again.
  Menu(kUndo);
  EXPECT_EQ(AtomsOf(window_), 0);
}

TEST_F(UndoProgram, UndoAfterTheEditedWindowClosedChangesNothing) {
  QELWindowRecord* other = Other();
  ASSERT_NE(other, nullptr);
  int32_t aspirin = AtomsOf(other);
  QELMakeWindowActive(window_);
  Pump();
  Menu(kSelectAll);
  Menu(kClear);
  // Closing asks whether to keep the change: No.
  VokaAgentWhenWindow("#32770", nullptr, [](HWND box) { SendMessageA(box, WM_COMMAND, IDNO, 0); });
  SendMessageA(window_->window, QELM_CLOSE, 0, 0);
  Pump();
  VokaAgentReset();
  std::vector<QELWindowRecord*> left = Windows();
  ASSERT_EQ(std::find(left.begin(), left.end(), window_), left.end()) << "closed";
  window_ = other;
  QELMakeWindowActive(other);
  Pump();
  Menu(kUndo);
  EXPECT_EQ(AtomsOf(other), aspirin);
  EXPECT_EQ(Windows().size(), left.size());
}

}  // namespace
