// The read-back's drawn parts: a part line gives its window, kind, id,
// screen rectangle, state and text (escaped as window texts are), and a
// short one spoils nothing else of the state.
#include "devtools/deskcheck/agent_state.h"

#include <gtest/gtest.h>

namespace deskcheck {
namespace {

TEST(AgentState, DrawnPartsAreReadWithTheirWindowAndPlace) {
  std::string text =
      "pong\t7\n"
      "part\t42\tbutton\t100\t60\t87\t122\t112\t1\t\n"
      "part\t42\tcolumn\t3001\t196\t300\t316\t450\t0\tMol\\tWt\n"
      "part\t42\tbox\n";
  AgentState s;
  ASSERT_TRUE(ParseAgentState(text, &s));
  ASSERT_EQ(s.parts.size(), 2u);
  EXPECT_EQ(s.parts[0].hwnd, 42u);
  EXPECT_EQ(s.parts[0].kind, "button");
  EXPECT_EQ(s.parts[0].id, 100);
  EXPECT_EQ(s.parts[0].rect.CenterX(), 91);
  EXPECT_EQ(s.parts[0].state, 1);
  EXPECT_EQ(s.parts[1].text, "Mol\tWt");
  ASSERT_NE(s.Part(42, "column"), nullptr);
  EXPECT_EQ(s.Part(42, "column")->id, 3001);
  EXPECT_EQ(s.Part(7, "column"), nullptr);
  EXPECT_EQ(s.Part(42, "button", 101), nullptr);
}

}  // namespace
}  // namespace deskcheck
