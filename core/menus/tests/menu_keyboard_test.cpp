// The frame's menu bar worked from the keyboard reaches the program as
// its commands.
#include "core/framework/tests/framework_fixture.h"
#include "core/menus/menu_table.h"

#include <vector>

namespace {

// Builds File, with an Import submenu, and Edit on the frame, and has the frame's callback record
// what arrives. The commands of the tests are told apart by their ids.
class MenuKeyboardTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    VokaTestAgentEnable(true);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 0x0201, "&New");
    AppendMenuA(file, MF_STRING, 0x0202, "&Open...");
    HMENU import = CreatePopupMenu();
    AppendMenuA(import, MF_STRING, 0x1A01, "&Molfile...");
    AppendMenuA(import, MF_STRING, 0x1A02, "&Rxnfile...");
    AppendMenuA(file, MF_POPUP, static_cast<UINT_PTR>(import), "&Import");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(file), "&File");
    HMENU edit = CreatePopupMenu();
    AppendMenuA(edit, MF_STRING, 0x0301, "&Undo");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(edit), "&Edit");
    SetMenu(QELGetFrameHandle(), bar);
    QELInitMenuTable();
    QELMasterWindow()->callback = RecordingCallback;
    // Key presses go to the window with the focus, and the menu bar belongs to the frame.
    SetFocus(QELGetFrameHandle());
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    FrameworkTest::TearDown();
  }
  // Queues one keystroke or chord for later, so the keys are captured by copy. They go down in
  // order and up in reverse: Alt, F, then F released before Alt.
  static void Step(std::vector<UINT> keys) {
    VokaAgentAddStep([keys] {
      for (UINT vk : keys) VokaAgentKey(vk, true);
      for (auto it = keys.rbegin(); it != keys.rend(); ++it) VokaAgentKey(*it, false);
    });
  }
  std::vector<WPARAM> Commands() {
    // Events from the set-up are dropped first; the queued steps take effect while the messages
    // are pumped.
    RecordedEvents().clear();
    PumpMessages();
    std::vector<WPARAM> ids;
    for (const RecordedEvent& e : RecordedEvents()) {
      if (e.message == WM_COMMAND) ids.push_back(LOWORD(e.wparam));
    }
    return ids;
  }
};

TEST_F(MenuKeyboardTest, AltLetterAndMnemonicsReachASubmenusCommand) {
  Step({VK_MENU, 'F'});  // File opens
  Step({'I'});           // Import opens
  Step({'R'});           // Rxnfile...
  EXPECT_EQ(Commands(), std::vector<WPARAM>{0x1A02});
}

TEST_F(MenuKeyboardTest, F10AndArrowsReachTheNextMenu) {
  // F10 selects the first title, File, without opening it, so one step to the right reaches Edit.
  Step({VK_F10});
  Step({VK_RIGHT});   // Edit selected
  Step({VK_RETURN});  // Edit opens with Undo lit
  Step({VK_RETURN});
  EXPECT_EQ(Commands(), std::vector<WPARAM>{0x0301});
}

}  // namespace
