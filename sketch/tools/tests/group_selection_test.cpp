// Grouping, ungrouping, stacking order and crop mode of the selection.
#include "sketch/geometry/tests/lost_coords_answer.h"
#include "sketch/tools/group_selection.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/tool_ids.h"

#include "platform/platform.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"

#include "sketch/tools/tests/tools_fixtures.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace {

// Tests grouping and ungrouping of the selection, bringing it to the front or back, crop mode, and
// dropping the selection of objects the active tool cannot use. Molecules alone merge into a
// molecule group; mixed with other objects they go into a plain group (kObjSubsketch) that has its
// own child sketch. Live counts one level and CountBelow the nested ones, so the tests can tell
// moved items from lost ones. Items may change their index in these operations, so members are
// mostly found again by type or position.
int32_t Live(Sketch* s) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) n += !(s->items[i].flags & kItemDeleted);
  return n;
}

void SelectAll(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags |= kItemSelected;
}

// A molecule (as a molecule group) beside a rectangle.
void MoleculeAndRectangle(Sketch* s) {
  // The structure form is set before the rectangle is added, which leaves the molecule group as
  // item 0 and the rectangle as item 1. The ungroup test relies on these indices.
  AddChain(s, 3, 0, 0);
  SetSketchStructureForm(s, kFormMolecule);
  AddRectObj(s, {2000, 0, 2400, 300});
  SelectNone(s);
}

class GroupSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ScriptLostCoordsAnswer(1); }
  // Switches the allocation failure off even when a test stops early, so it cannot hit the next
  // one.
  void TearDown() override {
    VokaFailNextAllocation(0);
    ScriptLostCoordsAnswer(-1);
  }
  ScopedVirtualDrawing drawing;
};

TEST_F(GroupSelectionTest, NothingSelectedGivesNoGroup) {
  SketchHolder s(NewSketch(4));
  MoleculeAndRectangle(s);
  EXPECT_EQ(GroupSelection(s, 0), -1);
  EXPECT_EQ(Live(s), 2);
}

TEST_F(GroupSelectionTest, TwoMoleculesMergeIntoOneMoleculeGroup) {
  SketchHolder s(NewSketch(4));
  AddChain(s, 3, 0, 0);
  AddChain(s, 2, 0, 1000);
  SetSketchStructureForm(s, kFormMolecule);
  SelectAll(s);
  int32_t g = GroupSelection(s, 0);
  ASSERT_GE(g, 0);
  EXPECT_EQ(Live(s), 1);
  // With only molecules selected the result is a molecule group and not a plain one, and it holds
  // all 3 + 2 atoms.
  EXPECT_EQ(s->items[g].type, kObjMolGroup);
  EXPECT_EQ(CountBelow(s, kObjAtom), 5);
}

TEST_F(GroupSelectionTest, MoleculeAndRectangleBecomeAPlainGroup) {
  SketchHolder s(NewSketch(4));
  MoleculeAndRectangle(s);
  SelectAll(s);
  int32_t g = GroupSelection(s, 0);
  ASSERT_EQ(g, 0);
  ASSERT_EQ(Live(s), 1);
  EXPECT_EQ(s->items[g].type, kObjSubsketch);
  EXPECT_TRUE(s->items[g].flags & kItemSelected);
  Sketch* c = GetObjChildSketch(s, g);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Live(c), 2);
  EXPECT_EQ(CountBelow(c, kObjMolGroup), 1);
  EXPECT_EQ(CountBelow(c, kObjRect), 1);
  // The child sketch must be marked as holding structure because one of its members is a molecule.
  EXPECT_TRUE(c->flags & kSketchHoldsStructure);
  // The selection passes from the members to the group, so the two levels are not selected at
  // once.
  for (int32_t i = 0; i < c->itemCount; ++i) EXPECT_FALSE(c->items[i].flags & kItemSelected);
  // The group's bounds hold its members.
  SkRect b = SkHeader(s, g)->bounds;
  // The chain starts at x = 0 and the rectangle ends at 2400, so the bounds must span at least
  // that range.
  EXPECT_LE(b.left, 0);
  EXPECT_GE(b.right, 2400);
}

TEST_F(GroupSelectionTest, ShortMemoryLosesNothing) {
  // Each number makes a different allocation inside GroupSelection fail. Whether grouping then
  // succeeds is left open; what counts is that the atoms and the rectangle are still there.
  for (int fail : {1, 2, 3, 4, 6, 1000}) {
    SketchHolder s(NewSketch(2));
    MoleculeAndRectangle(s);
    SelectAll(s);
    VokaFailNextAllocation(fail);
    int32_t g = GroupSelection(s, 0);
    // Switched off before the checks, so they do not run into the failure themselves.
    VokaFailNextAllocation(0);
    EXPECT_EQ(CountBelow(s, kObjAtom), 3) << fail;
    EXPECT_EQ(CountBelow(s, kObjRect), 1) << fail;
    // A failed grouping must leave both items on the top level and still selected, so the command
    // can simply be run again.
    if (g < 0) {
      EXPECT_EQ(Live(s), 2) << fail;
      for (int32_t i = 0; i < s->itemCount; ++i) EXPECT_TRUE(s->items[i].flags & kItemSelected) << fail;
    }
  }
}

TEST_F(GroupSelectionTest, UngroupSelectsTheFormerMembers) {
  SketchHolder s(NewSketch(4));
  MoleculeAndRectangle(s);
  AddEllipseObj(s, {0, 2000, 300, 2300});
  SelectNone(s);
  s->items[0].flags |= kItemSelected;
  s->items[1].flags |= kItemSelected;
  ASSERT_GE(GroupSelection(s, 0), 0);
  ASSERT_EQ(Live(s), 2);
  UngroupSelection(s);
  EXPECT_EQ(Live(s), 3);
  EXPECT_EQ(CountBelow(s, kObjSubsketch), 0);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    // The ellipse was never in the group, so it alone must stay unselected. The type tells it
    // apart because ungrouping may change the indices.
    bool member = s->items[i].type != kObjEllipse;
    EXPECT_EQ((s->items[i].flags & kItemSelected) != 0, member) << i;
  }
  // The plain molecule stayed whole.
  EXPECT_EQ(CountBelow(s, kObjMolGroup), 1);
}

TEST_F(GroupSelectionTest, UngroupKeepsPlainMoleculesAndOpensNestingGroups) {
  SketchHolder s(NewSketch(4));
  AddChain(s, 2, 0, 0);
  AddChain(s, 2, 0, 1000);
  SetSketchStructureForm(s, kFormMolecule);
  // A plain molecule is not ungrouped from the menu.
  s->items[0].flags |= kItemSelected;
  UngroupSelection(s);
  EXPECT_EQ(Live(s), 2);
  // A nesting group is.
  SelectAll(s);
  // Merging two plain molecules gives a nesting group, which the menu command does open; the two
  // molecule groups come back with 2 atoms each.
  int32_t g = GroupSelection(s, 0);
  ASSERT_GE(g, 0);
  ASSERT_EQ(GetMolType(s, g), kMolTypeNesting);
  ASSERT_EQ(Live(s), 1);
  UngroupSelection(s);
  EXPECT_EQ(Live(s), 2);
  EXPECT_EQ(CountBelow(s, kObjMolGroup), 2);
  EXPECT_EQ(CountBelow(s, kObjAtom), 4);
}

TEST_F(GroupSelectionTest, TheLanguageFormOpensPlainMoleculesToo) {
  SketchHolder s(NewSketch(4));
  AddChain(s, 2, 0, 0);
  SetSketchStructureForm(s, kFormMolecule);
  s->items[0].flags |= kItemSelected;
  // Unlike UngroupSelection, this call also opens a plain molecule, so its two atoms and the bond
  // are left without any molecule group.
  UngroupSelectionEx(s, 0, 0);
  EXPECT_EQ(CountBelow(s, kObjMolGroup), 0);
  EXPECT_EQ(CountBelow(s, kObjAtom), 2);
  EXPECT_EQ(CountBelow(s, kObjBond), 1);
}

// Three stacked rectangles, told apart by their left edges.
std::vector<int32_t> Lefts(Sketch* s) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    SkRect r;
    GetObjBounds(s, i, &r);
    v.push_back(r.left);
  }
  return v;
}

TEST_F(GroupSelectionTest, FrontAndBackKeepTheOthersInOrder) {
  // Bringing item 0 (left 10) to the front gives 20, 30, 10; sending item 1 (left 20) to the back
  // gives 20, 10, 30. The last case is already in front, so the order stays, but the call still
  // returns 1.
  struct Case {
    int32_t selected;
    int front;
    std::vector<int32_t> order;
  } cases[] = {
      {0, 1, {20, 30, 10}},
      {1, 0, {20, 10, 30}},
      {2, 1, {10, 20, 30}},
  };
  for (const Case& c : cases) {
    SketchHolder s(NewSketch(3));
    for (int32_t left : {10, 20, 30}) AddRectObj(s, {left, 0, left + 100, 100});
    for (int32_t i = 0; i < 3; ++i) s->items[i].flags &= ~kItemSelected;
    s->items[c.selected].flags |= kItemSelected;
    EXPECT_EQ(c.front ? BringSelectionToFront(s) : SendSelectionToBack(s), 1);
    EXPECT_EQ(Lefts(s), c.order) << c.selected;
    // The scratch flag must be clear afterwards, or a later operation that marks items with it
    // would pick up the wrong ones.
    for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(s->items[i].flags & kItemScratch10);
  }
  SketchHolder none(NewSketch(2));
  AddRectObj(none, {0, 0, 10, 10});
  none->items[0].flags &= ~kItemSelected;
  EXPECT_EQ(BringSelectionToFront(none), 0);
}

TEST_F(GroupSelectionTest, ReorderingKeepsBondsOnTheirAtoms) {
  SketchHolder s(NewSketch(4));
  // As the first item it sits before the atoms, so moving it to the end shifts each atom down by
  // one. The bonds name atoms by index and have to be renumbered along with them.
  AddRectObj(s, {0, 0, 10, 10});
  auto atoms = AddChain(s, 3, 0, 0);
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  s->items[0].flags |= kItemSelected;
  ASSERT_EQ(BringSelectionToFront(s), 1);
  EXPECT_EQ(s->items[s->itemCount - 1].type, kObjRect);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjBond) continue;
    auto* b = BondRec(s, i);
    ASSERT_TRUE(SkValidItem(s, b->atom1));
    ASSERT_TRUE(SkValidItem(s, b->atom2));
    EXPECT_EQ(s->items[b->atom1].type, kObjAtom);
    EXPECT_EQ(s->items[b->atom2].type, kObjAtom);
  }
}

TEST_F(GroupSelectionTest, CropModeStartsInsideTheBox) {
  SketchHolder s(NewSketch(2));
  int32_t r = AddRectObj(s, {100, 100, 500, 400});
  s->items[r].flags |= kItemSelected;
  StartCropMode(s);
  EXPECT_TRUE(s->items[r].flags & kItemHasCrop);
  EXPECT_TRUE(s->items[r].flags & kItemCropMode);
  EXPECT_TRUE(s->items[r].flags & kItemSelected);
  SkRect crop;
  GetObjCropRect(s, r, &crop);
  SkRect box;
  GetObjBoundingBox(s, r, &box);
  // The first start makes a crop rectangle that is narrower than the box on both sides.
  EXPECT_GT(crop.left, box.left);
  EXPECT_LT(crop.right, box.right);
  // A crop rectangle already set is kept.
  SetObjCropRect(s, r, {150, 150, 200, 200});
  // The second start finds kItemHasCrop set, so the crop at 150 is not replaced by a newly made
  // one.
  StartCropMode(s);
  GetObjCropRect(s, r, &crop);
  EXPECT_EQ(crop.left, 150);
}

}  // namespace

namespace {

// With the Text tool active only texts, molecules and chemistry objects
// keep their selection; with another tool everything but stub bonds does.
TEST(DeselectUnselectableTest, TheActiveToolDecidesWhatStaysSelected) {
  struct Case {
    int32_t tool;
    bool rectStays;
  } cases[] = {{tid::kText, false}, {1000, true}};
  for (const Case& c : cases) {
    SketchHolder s(NewSketch(4));
    int32_t rect = AddRectObj(s, {0, 0, 100, 100});
    auto chain = AddChain(s, 2, 500, 500);
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags |= kItemSelected;
    // The active tool is not part of the sketch, so it is set back to 0 before the checks and does
    // not reach other tests.
    SetModalTool(c.tool);
    DeselectUnselectable(s);
    SetModalTool(0);
    EXPECT_EQ((s->items[rect].flags & kItemSelected) != 0, c.rectStays) << c.tool;
    // The atoms stay selected with either tool; only the rectangle depends on it.
    EXPECT_TRUE(s->items[chain[0]].flags & kItemSelected) << c.tool;
  }
}

}  // namespace
