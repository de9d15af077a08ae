// The rules of the Add Rgroups and Enter Value questions.
#include "addins/quadrel/substituents/value_prompt_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(ValuePromptRules, RgroupListNamesTheFlaggedGroups) {
  const uint16_t flags[] = {0, 1, 0, 1, 1};
  EXPECT_EQ(quadrel::RgroupListText(flags, 5), "R2, R4, R5");
  // The count limits the scan: 1 sees only the zero flag of R1, and 2 adds R2.
  EXPECT_EQ(quadrel::RgroupListText(flags, 1), "");
  EXPECT_EQ(quadrel::RgroupListText(flags, 2), "R2");
  EXPECT_EQ(quadrel::RgroupListText(nullptr, 5), "");
}

TEST(ValuePromptRules, EnteredValuesAreCheckedByType) {
  // Each case holds a text, its value type and the expected message, 0 when accepted. ".5" is
  // refused as an integer but passes as a real, while the range, abbreviation and type 1 cases
  // pass without a number at the front.
  const struct {
    const char* text;
    int32_t type, message;
  } cases[] = {{"+12", 3, 0},    {"-4", 3, 0},    {"  7", 3, 0},       {"x12", 3, 8133}, {".5", 3, 8133},
               {".5", 4, 0},     {"-1e3", 4, 0},  {"abc", 4, 8134},    {"", 3, 0},       {"   ", 4, 0},
               {"5 - 10", 5, 0}, {"low", 5, 0},   {"Me", 99, 0},       {"x", 1, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(quadrel::CheckSubstituentValueText(c.text, c.type), c.message) << c.text << " type " << c.type;
}

TEST(ValuePromptRules, ThePromptAnswersItsCaller) {
  EXPECT_EQ(quadrel::PromptAnswer(true, "Me", true, true), 1);
  // With both options changed the abbreviation option takes precedence, hence 4 and not 3.
  EXPECT_EQ(quadrel::PromptAnswer(true, "", true, true), 4);
  EXPECT_EQ(quadrel::PromptAnswer(true, "", false, true), 3);
  EXPECT_EQ(quadrel::PromptAnswer(true, "", false, false), 2);
  // Cancel outweighs both the entered text and the changed option.
  EXPECT_EQ(quadrel::PromptAnswer(false, "Me", true, false), 2) << "Cancel";
}

}  // namespace
