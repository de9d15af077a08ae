// The S-group record's own numbers: the type byte, the label copy, the
// straightening of nearly upright or level brackets, the type-property
// table and the numbering of new S-groups.
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(SgroupRecord, TheTypeKeepsItsLowByteAndADataSgroupAnswersDat) {
  SketchHolder s(NewSketch(0));
  int32_t g = AddSgroupObj(s);
  SkSetSgroupType(s, g, 300);
  EXPECT_EQ(SkGetSgroupType(s, g), 44);
  int32_t d = AppendObjOfType(s, kObjDataSgroup);
  EXPECT_EQ(SkGetSgroupType(s, d), 19);
}

TEST(SgroupRecord, TheLabelIsCutToTheSizeAskedFor) {
  SketchHolder s(NewSketch(0));
  int32_t g = AddSgroupObj(s);
  char dst[8];
  std::memset(dst, 'x', sizeof dst);
  EXPECT_EQ(SkGetSgroupLabel(s, g, dst, 3), 0);
  EXPECT_EQ(dst[0], 'x') << "no label: nothing written";
  SkSetSgroupLabel(s, g, "ABCDEF");
  EXPECT_EQ(SkGetSgroupLabel(s, g, dst, 3), 1);
  EXPECT_STREQ(dst, "ABC");
}

// Within 10 units across, a bracket is made upright; else within 10 units
// in height it is made level; the first test wins.
TEST(SgroupRecord, NearlyUprightOrLevelBracketsAreStraightened) {
  struct Case {
    SkRect in, out;
  };
  const std::vector<Case> cases = {
      {{100, 0, 108, 500}, {100, 0, 100, 500}},
      {{100, 0, 110, 500}, {100, 0, 100, 500}},
      {{100, 0, 111, 500}, {100, 0, 111, 500}},
      {{0, 0, 300, 12}, {0, 0, 300, 12}},
      {{0, 0, 300, 10}, {0, 0, 300, 0}},
      {{0, 5, 4, 0}, {0, 5, 0, 0}},
  };
  SketchHolder s(NewSketch(0));
  int32_t g = AddSgroupObj(s);
  SkSetSgroupType(s, g, 3);
  for (const Case& c : cases) SkAddSgroupBracket(s, g, c.in);
  SnapSgroupBrackets(s, g);
  for (size_t k = 0; k < cases.size(); ++k) {
    SkRect got{};
    SkGetSgroupBracket(s, g, static_cast<int32_t>(k), &got);
    EXPECT_EQ(got.left, cases[k].out.left) << k;
    EXPECT_EQ(got.top, cases[k].out.top) << k;
    EXPECT_EQ(got.right, cases[k].out.right) << k;
    EXPECT_EQ(got.bottom, cases[k].out.bottom) << k;
  }
  // A superatom's slots hold crossing marks: they are left alone.
  int32_t sup = AddSgroupObj(s);
  SkSetSgroupType(s, sup, 2);
  SkAddSgroupBracket(s, sup, {100, 0, 108, 500});
  SnapSgroupBrackets(s, sup);
  SkRect got{};
  SkGetSgroupBracket(s, sup, 0, &got);
  EXPECT_EQ(got.right, 108);
}

TEST(SgroupRecord, TypePropertyTable) {
  struct Case {
    int32_t type;
    std::vector<int32_t> properties;
  };
  const std::vector<Case> cases = {
      {0, {}},
      {1, {}},
      {2, {}},
      {3, {1, 5, 6, 7, 8}},
      {4, {2, 5, 7, 8}},
      {5, {5, 7, 8}},
      {6, {1, 4, 5, 6, 7, 8}},
      {7, {1, 4, 5, 6, 7, 8}},
      {8, {1, 4, 5, 6, 7, 8}},
      {9, {1, 4, 5, 6, 7, 8}},
      {10, {1, 5, 7, 8}},
      {11, {1, 5, 6, 7, 8}},
      {12, {1, 5, 6, 7, 8}},
      {13, {2, 7, 8}},
      {14, {2, 3, 7, 8}},
      {15, {2, 3, 7, 8}},
      {16, {7}},
      {17, {7}},
      {18, {1, 5, 7, 8}},
      {19, {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> got;
    for (int32_t p = 0; p <= 9; ++p)
      if (SgroupTypeListedFor(c.type, p)) got.push_back(p);
    EXPECT_EQ(got, c.properties) << "type " << c.type;
  }
}

// With S-groups numbered 1 and 3 and the one numbered 3 selected, the
// highest number met is 1 and the next new one is 2.
TEST(SgroupRecord, SelectedSgroupsAreLeftOutOfTheHighestNumber) {
  SketchHolder s(NewSketch(0));
  int32_t a = AddSgroupObj(s), b = AddSgroupObj(s);
  SetSgroupNumber(s, a, 1);
  SetSgroupNumber(s, b, 3);
  s->items[a].flags &= ~kItemSelected;
  s->items[b].flags |= kItemSelected;
  EXPECT_EQ(GetMaxSgroupNumber(s), 1);
  int32_t c = AddSgroupObj(s);
  EXPECT_EQ(GetSgroupNumber(s, c), 2);
}

}  // namespace
