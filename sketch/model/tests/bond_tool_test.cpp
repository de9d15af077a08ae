// The bond tool driven by scripted mouse tracks.
#include "sketch/model/chem_drawing_tools.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/seams/mouse_track_seam.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

int32_t Count(Sketch* s, int32_t type) {
  int32_t n = 0;
  // Items flagged as deleted keep their slot until compaction, so they are left out of the count.
  for (int32_t i = 0; i < s->itemCount; ++i) n += s->items[i].type == type && !(s->items[i].flags & kItemDeleted);
  return n;
}

TEST(BondTool, DragFromEmptySpaceMakesAMolecule) {
  SketchHolder s(NewSketch(4));
  // The drag passes two points before it ends at (300, 100). The passing points must leave no
  // atoms behind: the result is one group with two atoms and one bond.
  StubSetMouseTrack({{120, 100}, {200, 100}, {300, 100}});
  ASSERT_EQ(DoBondTool(s, {100, 100}, BondDescriptorOfTool(1014)), 1);
  ASSERT_EQ(Count(s, kObjMolGroup), 1);
  Sketch* child = GetObjChildSketch(s, 0);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(Count(child, kObjAtom), 2);
  EXPECT_EQ(Count(child, kObjBond), 1);
}

TEST(BondTool, ClickAddsNothingByDragging) {
  SketchHolder s(NewSketch(4));
  // A move of one unit each way is too short to count as a drag, so the tool returns 0 and the
  // sketch stays empty.
  StubSetMouseTrack({{101, 101}});
  EXPECT_EQ(DoBondTool(s, {100, 100}, 1), 0);
  EXPECT_EQ(s->itemCount, 0);
}

TEST(BondTool, DragBetweenAtomsOfOneMoleculeAddsARingBondOrCyclesIt) {
  SketchHolder s(NewSketch(4));
  StubSetMouseTrack({{300, 100}});
  ASSERT_EQ(DoBondTool(s, {100, 100}, 1), 1);
  // The later drags extend this same child sketch, so the pointer is fetched once and reused.
  Sketch* child = GetObjChildSketch(s, 0);
  // From the second atom onto a free point, then back onto the first atom.
  StubSetMouseTrack({{300, 300}});
  ASSERT_EQ(DoBondTool(s, {300, 100}, 1), 1);
  EXPECT_EQ(Count(child, kObjAtom), 3);
  // Ending on an existing atom reuses it: the atom count stays at 3 while the third bond closes
  // the ring.
  StubSetMouseTrack({{100, 100}});
  ASSERT_EQ(DoBondTool(s, {300, 300}, 1), 1);
  EXPECT_EQ(Count(child, kObjAtom), 3);
  EXPECT_EQ(Count(child, kObjBond), 3);
  // Dragging along an existing bond cycles it to double.
  StubSetMouseTrack({{300, 100}});
  ASSERT_EQ(DoBondTool(s, {100, 100}, 1), 1);
  EXPECT_EQ(Count(child, kObjBond), 3);
}

}  // namespace
