// The Help menu and F1 as the user meets them: each item opens the help
// viewer on the suite's help file at its own topic.
#include "base/shell/tests/form_window_driver.h"
#include "core/files/directories.h"
#include "platform/test_agent.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class HelpMenuByHand : public FormWindowDriver {
 protected:
  void PlaceHelpFile() {
    std::string folder = Doc("help");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/vokadesk.hlp") << "help";
    QELSetDirStr((folder + "/").c_str(), kQELDirHelp);
    VokaResetHelpRequests();
  }
};

}  // namespace

TEST_F(HelpMenuByHand, EachItemOpensItsTopicAndF1TheContents) {
  ASSERT_NE(OpenSample(), nullptr);
  PlaceHelpFile();
  struct Case {
    int32_t id;
    UINT command;
    ULONG_PTR data;
  } cases[] = {{258, HELP_CONTEXT, 768}, {264, HELP_CONTEXT, 769}, {265, HELP_CONTEXT, 770},
               {266, HELP_CONTEXT, 771}, {267, HELP_CONTEXT, 772}, {268, HELP_CONTEXT, 773},
               {269, HELP_CONTEXT, 775}, {270, HELP_CONTEXT, 774}, {263, HELP_PARTIALKEY, 0}};
  for (const Case& c : cases) {
    VokaResetHelpRequests();
    SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(c.id), 0);
    Pump();
    VokaHelpRequest request{};
    ASSERT_TRUE(VokaLastHelpRequest(&request)) << c.id;
    EXPECT_EQ(std::filesystem::path(request.file).filename(), "vokadesk.hlp") << c.id;
    EXPECT_EQ(request.command, c.command) << c.id;
    if (c.command == HELP_CONTEXT) {
      EXPECT_EQ(request.data, c.data) << c.id;
    } else {
      EXPECT_STREQ(request.key, "") << "the index opens on an empty key";
    }
  }
  // F1 in a form window is the contents item, through the program's
  // accelerators as its message loop translates them.
  VokaResetHelpRequests();
  SetFocus(window_->window);
  VokaAgentKey(VK_F1, true);
  VokaAgentKey(VK_F1, false);
  HACCEL keys = LoadAcceleratorsA(QELGetInstance(), "VOKA/BASE");
  ASSERT_NE(keys, HACCEL{});
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
    if (TranslateAcceleratorA(QELGetFrameHandle(), keys, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  VokaHelpRequest request{};
  ASSERT_TRUE(VokaLastHelpRequest(&request));
  EXPECT_EQ(request.command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(request.data, 768u);
}
