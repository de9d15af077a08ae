#include <gtest/gtest.h>

#include <string>

#include "converter/fylgar32/tests/dialog_script.h"
#include "converter/store/messages.h"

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
    std::string shown_prompt, shown_initial;
    std::function<void(HWND)> step;
    if (c.press != 0) {
      step = [&](HWND dlg) {
        shown_prompt = ItemText(dlg, 100);
        shown_initial = ItemText(dlg, 1001);
        if (c.typed) SetDlgItemTextA(dlg, 1001, c.typed);
        SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(c.press, BN_CLICKED), 0);
      };
    }
    char text[kFyPromptSize] = "*.sdf";
    RunAnswered(nullptr, step, [&] {
      EXPECT_EQ(FyPrompt("File name or mask:", text), c.result) << c.what;
    });
    EXPECT_EQ(std::string(text), c.want) << c.what;
    if (c.press != 0) {
      EXPECT_EQ(shown_prompt, "File name or mask:") << c.what;
      EXPECT_EQ(shown_initial, "*.sdf") << c.what;
    }
  }
}

}  // namespace
