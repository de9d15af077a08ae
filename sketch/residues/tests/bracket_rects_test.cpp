/*
 * Checks that converting bracket rectangles reaches nested sketches as well as the top level, and
 * that a rectangle is replaced by an sgroup whose two brackets are vertical lines, the left one
 * first.
 */
#include "sketch/residues/bracket_rects.h"

#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"

#include <gtest/gtest.h>

TEST(BracketRects, EachRectangleBecomesAGenericSgroupWithTwoBrackets) {
  Sketch* s = NewSketch(4);
  AddAtomObj(s, {100, 100});
  Sketch* child = NewSketch(2);
  AddBracketRectObj(child, {500, 500, 900, 800});
  AddChildSketchObj(s, child);
  AddBracketRectObj(s, {0, 0, 400, 300});
  // One rectangle lies at the top and one in the child; a conversion that skipped nested levels
  // would return 1.
  EXPECT_EQ(ConvertBracketRects(s), 2);
  for (Sketch* level : {s, child}) {
    int32_t sgroups = 0;
    for (int32_t i = 0; i < level->itemCount; ++i) {
      EXPECT_NE(level->items[i].type, kObjBracketRect);
      if (level->items[i].type != kObjSgroup) continue;
      ++sgroups;
      EXPECT_EQ(SkGetSgroupType(level, i), 17);
      ASSERT_EQ(SkGetSgroupBracketCount(level, i), 2);
      SkRect left, right;
      SkGetSgroupBracket(level, i, 0, &left);
      SkGetSgroupBracket(level, i, 1, &right);
      EXPECT_EQ(left.left, left.right);  // vertical, on the left edge
      EXPECT_LT(left.left, right.left);
      EXPECT_EQ(right.left, right.right);
    }
    EXPECT_EQ(sgroups, 1);
  }
  // No rectangle is left at either level, so a second run reports 0.
  EXPECT_EQ(ConvertBracketRects(s), 0);
  DisposeSketch(s);
}
