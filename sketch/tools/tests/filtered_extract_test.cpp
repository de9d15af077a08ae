// Cutting and copying the items of one level that pass a flag filter.
#include "sketch/tools/group_selection.h"

#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Runs ExtractFilteredItems on small sketches and compares what the new sketch holds with what
// stays in the source. After the flag filter come three switches: cut instead of copy, fix the
// links of bonds, and take whole groups for the sake of their members. Each test first clears the
// selection flag everywhere and then flags just the items it wants, so flags left by the factories
// cannot pass the filter. CountLive and BondsValid then judge both sides.
struct Counts {
  int32_t atoms = 0, bonds = 0, others = 0;
};

// A null sketch counts as empty. Slots without a record or marked deleted are skipped, because
// itemCount may still include them.
Counts CountLive(Sketch* s) {
  Counts c;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].type == kObjAtom)
      ++c.atoms;
    else if (s->items[i].type == kObjBond)
      ++c.bonds;
    else
      ++c.others;
  }
  return c;
}

// Every bond names two atoms of its own sketch.
bool BondsValid(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || s->items[i].type != kObjBond) continue;
    const SkBond* b = BondRec(s, i);
    // The index is tested before the type, so items is not read with an end that lies outside the
    // sketch.
    for (int32_t a : {b->atom1, b->atom2})
      if (!SkValidItem(s, a) || s->items[a].type != kObjAtom) return false;
  }
  return true;
}

TEST(FilteredExtract, ACopyLeavesTheSourceAndKeepsOnlyLastingFlags) {
  SketchHolder s(NewSketch(8));
  AddChain(s, 3);
  int32_t box = AddRectObj(s, {2000, 0, 2400, 300});
  for (int32_t i = 0; i < s.s->itemCount; ++i) s.s->items[i].flags &= ~kItemSelected;
  s.s->items[box].flags |= kItemSelected | kItemLocked | kItemOpaque | kItemCropMode;
  SketchHolder part(ExtractFilteredItems(s, kItemSelected, 0, 0, 0));
  ASSERT_NE(part.s, nullptr);
  EXPECT_EQ(CountLive(part).others, 1);
  EXPECT_EQ(CountLive(part).atoms, 0);
  // The copy drops even the flag it was chosen by, along with the lock and crop mode; the opaque
  // flag is one that lasts.
  EXPECT_EQ(part.s->items[0].flags & (kItemSelected | kItemLocked | kItemCropMode), 0u);
  EXPECT_NE(part.s->items[0].flags & kItemOpaque, 0u);
  Counts left = CountLive(s);
  EXPECT_EQ(left.atoms, 3);
  EXPECT_EQ(left.others, 1);
}

TEST(FilteredExtract, ACutWithFixLinksTakesTheBondsOfItsAtomsAndLeavesBothSidesWhole) {
  SketchHolder s(NewSketch(8));
  std::vector<int32_t> a = AddChain(s, 4);
  for (int32_t i = 0; i < s.s->itemCount; ++i) s.s->items[i].flags &= ~kItemSelected;
  s.s->items[a[0]].flags |= kItemSelected;
  s.s->items[a[1]].flags |= kItemSelected;
  // No bond is selected; fix links decides about them. Of the three bonds in the chain, 0-1 goes
  // with the cut, 2-3 stays, and 1-2 ends up on neither side because its atoms are parted.
  SketchHolder part(ExtractFilteredItems(s, kItemSelected, 1, 1, 0));
  ASSERT_NE(part.s, nullptr);
  Counts taken = CountLive(part), left = CountLive(s);
  EXPECT_EQ(taken.atoms, 2);
  EXPECT_EQ(taken.bonds, 1) << "the bond to an atom left behind does not come along";
  EXPECT_EQ(left.atoms, 2);
  EXPECT_EQ(left.bonds, 1) << "the bond to a cut atom goes with the cut";
  EXPECT_TRUE(BondsValid(part));
  EXPECT_TRUE(BondsValid(s));
  // The sketch's own atom count has to follow the cut: 4 - 2 = 2.
  EXPECT_EQ(s.s->atomCount, 2);
}

TEST(FilteredExtract, ACopiedBondNamesTheCopiedAtoms) {
  SketchHolder s(NewSketch(8));
  // Takes the first slot and is not copied, so the atoms have different indices in the copy. Bond
  // ends carried over without renumbering would name the wrong items.
  AddRectObj(s, {2000, 0, 2400, 300});
  std::vector<int32_t> a = AddChain(s, 3);
  for (int32_t i = 0; i < s.s->itemCount; ++i) s.s->items[i].flags &= ~kItemSelected;
  for (int32_t i = 0; i < s.s->itemCount; ++i)
    if (s.s->items[i].type != kObjRect && i != a[2]) s.s->items[i].flags |= kItemSelected;
  // The bond to the third atom is selected too; without fix links it keeps
  // an end of its own.
  SketchHolder part(ExtractFilteredItems(s, kItemSelected, 0, 0, 0));
  ASSERT_NE(part.s, nullptr);
  // The third atom was not selected, but the second bond must still end on an atom inside the
  // copy.
  EXPECT_TRUE(BondsValid(part));
  EXPECT_EQ(CountLive(part).bonds, 2);
}

TEST(FilteredExtract, NothingPassingGivesNoSketchAndChangesNothing) {
  SketchHolder s(NewSketch(8));
  AddChain(s, 3);
  for (int32_t i = 0; i < s.s->itemCount; ++i) s.s->items[i].flags &= ~kItemSelected;
  // Both a copy and a cut must return null and leave the source as it was, even with fix links and
  // whole groups switched on.
  for (int cut : {0, 1}) {
    EXPECT_EQ(ExtractFilteredItems(s, kItemSelected, cut, 1, 1), nullptr);
    EXPECT_EQ(CountLive(s).atoms, 3);
    EXPECT_EQ(CountLive(s).bonds, 2);
  }
}

TEST(FilteredExtract, WholeGroupsBringTheMoleculeGroupOfACopiedMember) {
  SketchHolder s(NewSketch(8));
  Sketch* mol = NewSketch(4);
  AddChain(mol, 2);
  int32_t g = AddChildSketchObj(s, mol);
  ASSERT_GE(g, 0);
  AddRectObj(s, {2000, 0, 2400, 300});
  for (int32_t i = 0; i < s.s->itemCount; ++i) s.s->items[i].flags &= ~kItemSelected;
  Sketch* child = GetObjChildSketch(s, g);
  for (int32_t i = 0; i < child->itemCount; ++i) child->items[i].flags &= ~kItemSelected;
  // The flag sits on one atom inside the group and not on the group item, so a search of the top
  // level alone finds nothing.
  child->items[0].flags |= kItemScratch10;
  EXPECT_EQ(ExtractFilteredItems(s, kItemScratch10, 0, 0, 0), nullptr) << "the level holds no such item";
  SketchHolder part(ExtractFilteredItems(s, kItemScratch10, 0, 0, 1));
  ASSERT_NE(part.s, nullptr);
  ASSERT_EQ(CountLive(part).others, 1);
  EXPECT_EQ(part.s->items[0].type, kObjMolGroup);
  // The group comes whole: both atoms are there although only one carried the flag.
  EXPECT_EQ(CountLive(GetObjChildSketch(part, 0)).atoms, 2);
}

}  // namespace
