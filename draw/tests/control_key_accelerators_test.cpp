// Keys of the program's accelerator table that are letters with Ctrl:
// Enter, Tab and Backspace type the characters Ctrl+M, Ctrl+I and Ctrl+H
// stand for, but they are not those commands. The keys go through the
// program's loop as the user's keys do.
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"

#include <string>
#include <vector>

namespace {

class ControlKeyAccelerators : public CanvasProgramTest {
 protected:
  void SetUp() override {
    CanvasProgramTest::SetUp();
    // The program's loop loads its accelerators when it starts running.
    QELStartupState& su = qelStartup();
    if (su.accelerators == 0) su.accelerators = LoadAcceleratorsA(QELGetInstance(), su.app_name);
    ASSERT_NE(su.accelerators, 0u);
  }
  // The key pressed (with Ctrl when asked) and the messages run through
  // the program's loop; the titles of the windows that opened meanwhile.
  std::vector<std::string> Press(UINT key, bool ctrl) {
    std::vector<std::string> opened;
    VokaAgentWhenWindow(nullptr, "Font", [&opened](HWND w) {
      opened.push_back("Font");
      SendMessageA(w, WM_COMMAND, IDCANCEL, 0);
    });
    if (ctrl) VokaAgentKey(VK_CONTROL, true);
    VokaAgentKey(key, true);
    VokaAgentKey(key, false);
    if (ctrl) VokaAgentKey(VK_CONTROL, false);
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
      if (msg.message == WM_QUIT) break;
      QELLoopMessage(&msg);
    }
    Pump();
    VokaAgentReset();
    return opened;
  }
};

// Enter with nothing selected opens no Font dialog; Ctrl+M with the
// molecule selected (Text > Font enabled) still does.
TEST_F(ControlKeyAccelerators, EnterIsNotTheFontCommand) {
  EXPECT_TRUE(Press(VK_RETURN, false).empty()) << "Enter opened the Font dialog";
  Menu(776);  // Select All
  EXPECT_EQ(Press('M', true), std::vector<std::string>{"Font"});
}

}  // namespace
