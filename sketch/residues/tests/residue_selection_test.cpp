// Leaving groups following their residue's selection, stub bonds losing
// the selection, a residue atom turned back into carbon, and the level
// tests of the residue commands.
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_extract.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/residue_selection.h"
#include "sketch/residues/tests/residue_fixture.h"
#include "sketch/tools/select_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// H - Ala - OH: a classed residue capped on both sides, and a plain atom.
struct ResidueSelection : ::testing::Test {
  void SetUp() override {
    s = NewSketch(8);
    h = AddFixtureResidue(s, {760, 1000}, "H", 1, {{1, 'l', true}});
    ala = AddFixtureResidue(s, {1000, 1000}, "Ala", 2, {{-1, 'l', true}, {1, 'r', true}});
    oh = AddFixtureResidue(s, {1240, 1000}, "OH", 1, {{-1, 'r', true}});
    left = AddBondObj(s, 1, ala, h);
    right = AddBondObj(s, 1, ala, oh);
    x = AddAtomObj(s, {2000, 2000});
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  }
  void TearDown() override { DisposeSketch(s); }
  bool Selected(int32_t i) { return (s->items[i].flags & kItemSelected) != 0; }
  Sketch* s = nullptr;
  int32_t h = -1, ala = -1, oh = -1, left = -1, right = -1, x = -1;
};

}  // namespace

TEST_F(ResidueSelection, CapsFollowTheirResidue) {
  SyncCapSelection(s, ala, 1);
  EXPECT_TRUE(Selected(h));
  EXPECT_TRUE(Selected(oh));
  EXPECT_TRUE(Selected(left));
  EXPECT_TRUE(Selected(right));
  SyncCapSelection(s, ala, 0);
  EXPECT_FALSE(Selected(h));
  EXPECT_FALSE(Selected(right));
  // A leaving group has no caps of its own.
  SyncCapSelection(s, h, 1);
  EXPECT_FALSE(Selected(ala));
}

// Deselecting a leaving group or its bond alone leaves them with their
// selected residue; deselecting the residue takes them along.
TEST_F(ResidueSelection, CapsStayWithTheirSelectedResidueUntilItGoes) {
  ASSERT_EQ(ToggleSelection(s, ala), 1);
  ASSERT_TRUE(Selected(h));
  ASSERT_TRUE(Selected(right));
  DeselectObject(s, h);
  DeselectObject(s, right);
  EXPECT_TRUE(Selected(h));
  EXPECT_TRUE(Selected(right));
  DeselectObject(s, ala);
  for (int32_t i : {h, ala, oh, left, right}) EXPECT_FALSE(Selected(i)) << i;
  // The same through Deselect All, whatever the item order.
  ASSERT_EQ(ToggleSelection(s, ala), 1);
  DeselectAll(s);
  for (int32_t i : {h, ala, oh, left, right}) EXPECT_FALSE(Selected(i)) << i;
  // A leaving group whose residue is not selected deselects on its own.
  s->items[oh].flags |= kItemSelected;
  DeselectObject(s, oh);
  EXPECT_FALSE(Selected(oh));
}

TEST_F(ResidueSelection, ALeavingGroupJoinsOnlyWhenAllItsBondsPass) {
  s->items[left].flags |= kItemSelected;
  ExtendSelectionToLeavingGroups(s, kItemSelected, kItemScratch10);
  EXPECT_NE(s->items[h].flags & kItemScratch10, 0u);
  EXPECT_EQ(s->items[oh].flags & kItemScratch10, 0u);
  EXPECT_EQ(s->items[ala].flags & kItemScratch10, 0u);  // no leaving group
}

TEST_F(ResidueSelection, StubBondsLoseTheFilterBits) {
  SkRec<SkBond>(s, left)->displayWord |= kBondStubFlag;
  s->items[left].flags |= kItemSelected;
  s->items[right].flags |= kItemSelected;
  ClearStubBondFlag(s, kItemSelected);
  EXPECT_FALSE(Selected(left));
  EXPECT_TRUE(Selected(right));
}

TEST_F(ResidueSelection, AResidueAtomBecomesAPlainCarbon) {
  ResetAtomToCarbon(s, ala);
  EXPECT_EQ(SkAtomItem(s, ala)->element, 6);
  EXPECT_EQ(SkLockAtomSubSketch(s, ala), nullptr);
  EXPECT_FALSE(IsResidueAtom(s, ala));
}

TEST_F(ResidueSelection, LevelTests) {
  EXPECT_EQ(AllItemsSelected(s), 0);
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags |= kItemSelected;
  EXPECT_EQ(AllItemsSelected(s), 1);
  EXPECT_EQ(First3DFeatureSlot(s), -1);
  int32_t f = AddObjWithAttributes(s, kObjFirst3D);
  ASSERT_GE(f, 0);
  EXPECT_EQ(First3DFeatureSlot(s), f);
}

// An expanded residue is a superatom S-group: selecting it brings its
// leaving groups and their bonds along, and deselecting it takes them.
TEST_F(ResidueSelection, AnExpandedResiduesLeavingGroupsFollowItsSgroup) {
  int32_t g = ExpandResidue(s, ala);
  ASSERT_GE(g, 0);
  ASSERT_EQ(SkGetSgroupType(s, g), 2);
  // Expanding renumbered the level: find the caps and their bonds again.
  std::vector<int32_t> caps, capBonds;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    s->items[i].flags &= ~kItemSelected;
    if (IsResidueAtom(s, i) && IsLeavingGroup(s, i)) caps.push_back(i);
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if ((s->items[i].flags & kItemDeleted) || s->items[i].type != kObjBond) continue;
    const SkBond* b = SkRec<SkBond>(s, i);
    for (int32_t c : caps)
      if (b->atom1 == c || b->atom2 == c) capBonds.push_back(i);
  }
  ASSERT_EQ(caps.size(), 2u);
  ASSERT_EQ(capBonds.size(), 2u);
  ASSERT_EQ(ToggleSelection(s, g), 1);
  for (int32_t i : caps) EXPECT_TRUE(Selected(i)) << i;
  for (int32_t i : capBonds) EXPECT_TRUE(Selected(i)) << i;
  // A cap alone stays while its S-group is selected.
  DeselectObject(s, caps[0]);
  EXPECT_TRUE(Selected(caps[0]));
  DeselectObject(s, g);
  EXPECT_FALSE(Selected(g));
  for (int32_t i : caps) EXPECT_FALSE(Selected(i)) << i;
  for (int32_t i : capBonds) EXPECT_FALSE(Selected(i)) << i;
}

// Taking a residue out of a molecule group takes the leaving groups whose
// every bond goes with it; a stub bond stays behind.
TEST(ResidueExtraction, LeavingGroupsGoWithTheirResidueAndStubsStay) {
  Sketch* child = NewSketch(8);
  int32_t h = AddFixtureResidue(child, {760, 1000}, "H", 1, {{1, 'l', true}});
  int32_t ala = AddFixtureResidue(child, {1000, 1000}, "Ala", 2, {{-1, 'l', true}, {1, 'r', true}});
  int32_t stub = AddAtomObj(child, {1300, 1000});
  AddBondObj(child, 1, ala, h);
  int32_t stubBond = AddBondObj(child, 1, ala, stub);
  SkRec<SkBond>(child, stubBond)->displayWord |= kBondStubFlag;
  int32_t x = AddAtomObj(child, {2000, 2000});
  (void)x;
  for (int32_t i = 0; i < child->itemCount; ++i) child->items[i].flags &= ~kItemSelected;
  child->items[ala].flags |= kItemSelected;
  Sketch* root = NewSketch(2);
  ASSERT_GE(AddChildSketchObj(root, child), 0);

  Sketch* part = ExtractMarkedToSketch(root, kItemSelected, 1, 1);
  ASSERT_NE(part, nullptr);
  auto count = [](Sketch* s, auto&& pick) {
    int n = 0;
    for (int32_t i = 0; s && i < s->itemCount; ++i)
      if (!(s->items[i].flags & kItemDeleted) && pick(s, i)) ++n;
    for (int32_t i = 0; s && i < s->itemCount; ++i)
      if (Sketch* c = GetObjChildSketch(s, i)) for (int32_t k = 0; k < c->itemCount; ++k)
          if (!(c->items[k].flags & kItemDeleted) && pick(c, k)) ++n;
    return n;
  };
  auto leaving = [](Sketch* s, int32_t i) { return IsResidueAtom(s, i) && IsLeavingGroup(s, i); };
  auto bonds = [](Sketch* s, int32_t i) { return s->items[i].type == kObjBond; };
  EXPECT_EQ(count(part, leaving), 1);
  EXPECT_EQ(count(root, leaving), 0);
  // Only the bond to the leaving group went along.
  EXPECT_EQ(count(part, bonds), 1);
  DisposeSketch(part);
  DisposeSketch(root);
}
