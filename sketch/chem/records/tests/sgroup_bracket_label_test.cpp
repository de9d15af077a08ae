// Bracket labels of S-groups by type.
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_bracket_label.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SgroupBracketLabel, ByType) {
  struct Case {
    int32_t type;
    char sruLabel;
    int32_t count, order, size;
    const char* label;
  };
  // For type 3 a letter is used as it stands, while a digit or zero falls back to "n". Type 13
  // adds its order when that is not 0, and type 16 shows its repeat count. With size 2 "an" still
  // fits, so the size does not count the terminating zero.
  const Case cases[] = {
      {3, 'x', 1, 0, 10, "x"},  {3, '1', 1, 0, 10, "n"},   {3, 0, 1, 0, 10, "n"},
      {13, 0, 1, 0, 10, "c"},   {13, 0, 1, 3, 10, "c3"},   {16, 0, 4, 0, 10, "4"},
      {10, 0, 1, 0, 10, "xl"},  {17, 0, 1, 0, 10, " "},    {18, 0, 1, 0, 2, "an"},
      {2, 0, 1, 0, 10, ""},     {0, 0, 1, 0, 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 1000 + c.order);
    SketchHolder s(NewSketch(4));
    int32_t g = AddSgroupObj(s);
    SkSetSgroupType(s, g, c.type);
    SkSgroup* r = SkRec<SkSgroup>(s, g);
    r->sruLabel = c.sruLabel;
    r->repeatCount = c.count;
    r->componentOrder = c.order;
    // The old content shows up if the label is not written, even where the result should be empty.
    char dst[16] = "junk";
    EXPECT_STREQ(GetSgroupBracketLabel(s, g, dst, c.size), c.label);
  }
  EXPECT_STREQ(SgroupSubtypeLabel(12), "mod");
  EXPECT_EQ(SgroupSubtypeLabel(19), nullptr);
}

}  // namespace
