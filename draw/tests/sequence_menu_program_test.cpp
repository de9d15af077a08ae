// Sequence > Customize Menu in the program: a renamed and a removed type
// show in the Sequence menu at once and are there in the next run, read
// back from "tpl.cfg"; Cancel puts the menu back as it was.
#include "core/framework/window_ops.h"
#include "draw/sketch_windows.h"
#include "draw/tests/draw_program.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kCustomize = 7943;
constexpr int32_t kFirstType = 7944;

class SequenceMenuProgram : public AgentProgramTest {
 protected:
  void Menu(int32_t id) {
    SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
    Pump();
  }
  // The labels of the Sequence menu's type items.
  std::vector<std::string> TypeItems() {
    std::vector<std::string> out;
    HMENU bar = GetMenu(QELGetFrameHandle());
    for (int32_t id = kFirstType; id < kFirstType + 20; ++id) {
      char text[100] = {};
      if (GetMenuStringA(bar, static_cast<UINT>(id), text, sizeof text, MF_BYCOMMAND) <= 0) break;
      out.push_back(text);
    }
    return out;
  }
  // Customize Menu: selects the line and runs the step on the dialog.
  void Customize(int line, std::function<void(HWND)> step) {
    VokaAgentWhenWindow(nullptr, "Customize Sequence Menu", [line, step](HWND d) {
      HWND list = GetDlgItem(d, 1723);
      SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(1723, LBN_SELCHANGE), static_cast<LPARAM>(list));
      step(d);
    });
    Menu(kCustomize);
    EXPECT_EQ(VokaAgentPendingSteps(), 0u) << "the dialog never showed";
  }
};

TEST_F(SequenceMenuProgram, ARenamedAndARemovedTypeShowAtOnceAndInTheNextRun) {
  std::vector<std::string> before = TypeItems();
  ASSERT_EQ(before.size(), 4u);
  EXPECT_EQ(before[0], "Amino Acids - 1 letter");
  Customize(0, [](HWND d) {
    VokaAgentWhenWindow(nullptr, nullptr, [](HWND prompt) {
      SetDlgItemTextA(prompt, 102, "Peptides");
      VokaAgentCommand(prompt, IDOK);
    });
    SendMessageA(d, WM_COMMAND, 1722, 0);  // Rename...
    SendMessageA(GetDlgItem(d, 1723), LB_SETCURSEL, 3, 0);
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(1723, LBN_SELCHANGE), static_cast<LPARAM>(GetDlgItem(d, 1723)));
    SendMessageA(d, WM_COMMAND, 1721, 0);  // Remove
    VokaAgentCommand(d, IDOK);
  });
  std::vector<std::string> after = TypeItems();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0], "Peptides - 1 letter");
  EXPECT_EQ(after[2], before[2]);
  // The next run reads the list the last window kept.
  for (QELWindowRecord* x : Windows()) Command(x, 517);
  ASSERT_EQ(GetSketchWindowCount(), 0);
  AgentProgramTest::TearDown();
  testing::internal::CaptureStderr();
  VokaTestAgentEnable(true);
  ASSERT_EQ(Start(), 1);
  EXPECT_EQ(TypeItems(), after);
}

TEST_F(SequenceMenuProgram, CancelPutsTheMenuBack) {
  std::vector<std::string> before = TypeItems();
  Customize(3, [](HWND d) {
    for (int k = 0; k < 4; ++k) SendMessageA(d, WM_COMMAND, 1721, 0);
    VokaAgentCommand(d, IDCANCEL);
  });
  EXPECT_EQ(TypeItems(), before);
}

}  // namespace
