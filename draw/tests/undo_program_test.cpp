// Edit > Undo across windows: the one snapshot belongs to the window it was
// taken in; Undo from another window goes back there and restores it, and
// once that window is closed Undo changes nothing.
#include "core/framework/window_ops.h"
#include "draw/file_commands.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t kUndo = 769, kClear = 774, kSelectAll = 776, kSaveAs = 520;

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

// An edit saved and then undone leaves the window holding what the file
// does not: closing asks about it. Undoing once more brings back what was
// saved, and closing then asks nothing.
TEST_F(UndoProgram, AChangeSavedThenUndoneIsAskedAboutOnClose) {
  Menu(kSelectAll);
  Menu(kClear);
  VokaAgentWhenWindow(nullptr, "Save As", [this](HWND dialog) {
    SetDlgItemTextA(dialog, edt1, Doc("cleared.skc").c_str());
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  Menu(kSaveAs);
  VokaAgentReset();
  ASSERT_EQ(TitleOf(window_), "cleared.skc");
  Menu(kUndo);
  ASSERT_EQ(AtomsOf(window_), 6);
  std::string asked;
  VokaAgentWhenWindow("#32770", nullptr, [&asked](HWND box) {
    char said[300] = {};
    GetDlgItemTextA(box, 0xFFFF, said, sizeof said);
    asked = said;
    SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
  });
  SendMessageA(window_->window, QELM_CLOSE, 0, 0);
  Pump();
  VokaAgentReset();
  EXPECT_EQ(asked.rfind("Save the changes to cleared.skc", 0), 0u) << asked;
  // Redo: the window holds what the file holds again.
  Menu(kUndo);
  ASSERT_EQ(AtomsOf(window_), 0);
  bool askedAgain = false;
  VokaAgentWhenWindow("#32770", nullptr, [&askedAgain](HWND box) {
    askedAgain = true;
    SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
  });
  SendMessageA(window_->window, QELM_CLOSE, 0, 0);
  Pump();
  VokaAgentReset();
  EXPECT_FALSE(askedAgain);
  std::vector<QELWindowRecord*> left = Windows();
  EXPECT_EQ(std::find(left.begin(), left.end(), window_), left.end()) << "closed";
}

}  // namespace
