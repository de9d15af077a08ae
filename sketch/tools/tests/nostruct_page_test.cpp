// Registry numbers typed on the No-Structure page, and its link fields.
#include "sketch/tools/nostruct_page.h"

#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/no_structure_items.h"

#include <gtest/gtest.h>

namespace {

// Checks how registry numbers are read from text and how no-structure items store their links. One
// test runs a table of strings through ParseRegnoText and compares the value just where the text
// is accepted. The other gives the four links of one item different numbers, so a mixed-up field
// shows as a wrong number.
TEST(NoStructPage, RegistryNumbersAreOneUnsigned32BitNumber) {
  struct Case {
    const char* text;
    int ok;
    uint32_t value;
  } cases[] = {
      {"0042", 1, 42},
      {"", 1, 0},
      {" \t7", 1, 7},
      {"7 ", 1, 7},
      {"4294967295", 1, 4294967295u},
      {"12ab", 0, 0},
      {"1 2", 0, 0},
      {"-5", 0, 0},
      {"4294967296", 0, 0},
      {"99999999999999999999999", 0, 0},
      {"abc", 0, 0},
      {"   ", 1, 0},
  };
  for (const Case& c : cases) {
    uint32_t v = 12345;
    EXPECT_EQ(ParseRegnoText(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(NoStructPage, LinksReadTheirOwnFields) {
  SketchHolder s(NewSketch(2));
  int32_t n = AddNoStructureObj(s, "x", 0, {0, 0});
  ASSERT_GE(n, 0);
  SetNoStructChainLink(s, n, 1, 4);
  SetNoStructChainLink(s, n, 2, 5);
  SetNoStructReactionLink(s, n, 1, 6);
  SetNoStructReactionLink(s, n, 7, 8);
  EXPECT_EQ(GetNoStructChainLink(s, n, 1), 4);
  // Stored as link 2 and read as link 3: both reach the second field, as 7 and 2 do for the
  // reaction link.
  EXPECT_EQ(GetNoStructChainLink(s, n, 3), 5);
  EXPECT_EQ(GetNoStructReactionLink(s, n, 1), 6);
  EXPECT_EQ(GetNoStructReactionLink(s, n, 2), 8);
  int32_t r = AddRectObj(s, {0, 0, 1, 1});
  EXPECT_EQ(GetNoStructChainLink(s, r, 1), -1);
}

}  // namespace
