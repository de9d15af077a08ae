// The two number questions ask again until the answer is a whole number in
// their range, and Cancel gives up.
#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "core/shell/number_prompts.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"

#include <string>
#include <vector>

namespace {

class NumberPrompts : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
    VokaTestAgentEnable(true);
    Said().clear();
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    DrawProgramTest::TearDown();
  }
  // Answers the dialog of that title with each text in turn, pressing the
  // button; every text but the last is refused with a message, which is
  // answered before the next text is typed.
  static void Answer(const std::string& title, int32_t field, int32_t button, std::vector<std::string> texts,
                     size_t i = 0) {
    if (i >= texts.size()) return;
    VokaAgentWhenWindow(nullptr, title.c_str(), [=](HWND d) {
      SetDlgItemTextA(d, field, texts[i].c_str());
      if (i + 1 < texts.size()) {
        VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [=](HWND box) {
          char said[256] = {};
          GetDlgItemTextA(box, 0xFFFF, said, sizeof said);
          Said() += std::string(said) + "\n";
          SendMessageA(box, WM_COMMAND, IDOK, 0);
          Answer(title, field, button, texts, i + 1);
        });
      }
      SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
  }
  static std::string& Said() {
    static std::string said;
    return said;
  }
  size_t Count(const std::string& what) {
    std::string said = Said();
    size_t n = 0;
    for (size_t at = said.find(what); at != std::string::npos; at = said.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(NumberPrompts, ARepeatCountIsAWholeNumberFromTwoTo32000) {
  Answer("Link Node", 1367, IDOK, {"1", "32001", "2x", "", "17"});
  int32_t count = 0;
  EXPECT_EQ(PromptRepeatCount(nullptr, kRepeatCountDialog, &count), 1);
  EXPECT_EQ(count, 17);
  EXPECT_EQ(Count("Please enter a number between 2 and 32000."), 4u) << Said();
  Answer("Link Node", 1367, IDCANCEL, {"5"});
  EXPECT_EQ(PromptRepeatCount(nullptr, kRepeatCountDialog, &count), 0);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(NumberPrompts, ANumberPromptAsksAgainUntilTheAnswerIsInRange) {
  Answer("Enter", 102, 99, {"abc", "30001", "-1", "30000"});
  int32_t n = -5;
  EXPECT_EQ(PromptNumber(nullptr, 1077, &n), 1);
  EXPECT_EQ(n, 30000);
  EXPECT_EQ(Count("Please enter a number between 0 and 30000."), 3u) << Said();
  Answer("Enter", 102, IDCANCEL, {"7"});
  EXPECT_EQ(PromptNumber(nullptr, 1077, &n), 0);
  EXPECT_EQ(n, 30000) << "a cancelled prompt leaves the number";
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace
