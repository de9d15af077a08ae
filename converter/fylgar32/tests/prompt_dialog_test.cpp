#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "converter/store/messages.h"
#include "platform/platform.h"

namespace {

struct Case {
  const char* what;
  const char* typed;  // null: leave the field as it is
  int press;          // 0: nobody answers
  int result;
  std::string want;
};

// The prompt shows its text and the initial reply in the program's
// template; OK gives back at most 78 characters, Cancel and an unanswered
// prompt leave the caller's text alone.
TEST(PromptDialog, OkCancelAndNobody) {
  const std::string hundred(100, 'x');
  const Case cases[] = {
      {"ok edited", "c:/data/*.mol", IDOK, 1, "c:/data/*.mol"},
      {"ok as given", nullptr, IDOK, 1, "*.sdf"},
      {"ok long", hundred.c_str(), IDOK, 1, std::string(78, 'x')},
      {"cancel", "other", IDCANCEL, 0, "*.sdf"},
      {"nobody", nullptr, 0, 0, "*.sdf"},
  };
  for (const Case& c : cases) {
    VokaTestAgentEnable(c.press != 0);
    std::string shown_prompt, shown_initial;
    if (c.press != 0) {
      VokaAgentWhenWindow("#32770", nullptr, [&](HWND dlg) {
        char buf[128] = {0};
        GetDlgItemTextA(dlg, 100, buf, sizeof buf);
        shown_prompt = buf;
        GetDlgItemTextA(dlg, 1001, buf, sizeof buf);
        shown_initial = buf;
        if (c.typed) SetDlgItemTextA(dlg, 1001, c.typed);
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(c.press, BN_CLICKED), 0);
      });
    }
    char text[kFyPromptSize] = "*.sdf";
    EXPECT_EQ(FyPrompt("File name or mask:", text), c.result) << c.what;
    EXPECT_EQ(std::string(text), c.want) << c.what;
    if (c.press != 0) {
      EXPECT_EQ(shown_prompt, "File name or mask:") << c.what;
      EXPECT_EQ(shown_initial, "*.sdf") << c.what;
      EXPECT_EQ(VokaAgentFailures(), 0) << c.what;
    }
    VokaAgentReset();
  }
  VokaTestAgentEnable(false);
}

}  // namespace
