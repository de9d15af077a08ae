/*
 * Moves fragments between a flat sketch and child sketches held by group items, and checks that
 * nothing is lost or misnumbered on the way. The tests usually build chains with AddChain, group
 * them through SetSketchStructureForm or a narrower grouping call, and then look into the
 * children. Moving items renumbers them, so after each such step items are found again by ID, type
 * or coordinate and not by an index kept from before. ExpectConsistent then confirms that bonds
 * and atoms still refer to each other. The later tests extract marked parts into a new sketch and
 * flatten groups nested in groups.
 */
#include "sketch/model/grouping.h"

#include "platform/memory.h"
#include "sketch/chem/records/sgroup.h"

#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/record_pool.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/model/tree_utils.h"

#include <gtest/gtest.h>

namespace {

// Counts one level only: atoms inside a group's child sketch are not included, while items marked
// deleted but not yet compacted away are.
int32_t AtomsIn(Sketch* s) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjAtom) ++n;
  return n;
}

// Every bond names two atoms of its own sketch that list it.
void ExpectConsistent(Sketch* s) {
  // A failed ASSERT here leaves only this helper; the test that called it goes on. The index is
  // checked before the type is read, since a stale one could lie outside the array.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjBond) continue;
    SkBond* b = BondRec(s, i);
    for (int32_t a : {b->atom1, b->atom2}) {
      ASSERT_TRUE(SkValidItem(s, a));
      ASSERT_EQ(s->items[a].type, kObjAtom);
      SkAtom* r = AtomRec(s, a);
      bool listed = false;
      for (int32_t k = 0; k < r->bondCount; ++k) listed |= SkAtomBondList(r)[k] == i;
      EXPECT_TRUE(listed) << "bond " << i << " atom " << a;
    }
  }
}

TEST(Grouping, TwoFragmentsBecomeTwoGroupsInFirstAtomOrder) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 10, 0, 0);
  AddChain(s, 3, 0, 1000);
  // The ID is taken before grouping, so that finding it at index 0 of the first child proves the
  // atom itself moved there.
  int32_t id = GetObjID(s, 0);
  SetSketchStructureForm(s, kFormMolecule);
  ASSERT_EQ(s->itemCount, 2);
  Sketch* first = GetObjChildSketch(s, 0);
  Sketch* second = GetObjChildSketch(s, 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(AtomsIn(first), 10);
  EXPECT_EQ(AtomsIn(second), 3);
  EXPECT_EQ(first->atomCount, 10);
  EXPECT_EQ(first->bondCount, 9);
  ExpectConsistent(first);
  ExpectConsistent(second);
  // parentSlot is the address of the group's slot in the parent's item array, so it must be set
  // anew whenever that array is replaced or its slots shift.
  EXPECT_EQ(first->parentSlot, &s->items[0]);
  EXPECT_EQ(GetParentSketch(first), s.s);
  EXPECT_EQ(GetObjIndexFromID(first, id), 0);
  EXPECT_EQ(GetSketchStructureForm(first), kFormMolecule);
}

TEST(Grouping, SingleFragmentMovesItsWholeArray) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 50);
  int32_t id = GetObjID(s, 7);
  SetSketchStructureForm(s, kFormMolecule);
  ASSERT_EQ(s->itemCount, 1);
  Sketch* c = GetObjChildSketch(s, 0);
  ASSERT_NE(c, nullptr);
  // 50 atoms and the 49 bonds between them.
  EXPECT_EQ(c->itemCount, 99);
  EXPECT_EQ(c->parentSlot, &s->items[0]);
  // Indexes stay as they were when the whole array moves, but each header names its sketch and
  // must be pointed at the child.
  EXPECT_EQ(SkHeader(c, 7)->owner, c);
  EXPECT_EQ(GetObjIndexFromID(c, id), 7);
  EXPECT_EQ(c->items[7].flags & kItemSelected, 0u);
  ExpectConsistent(c);
  // The sketch still takes new items.
  EXPECT_GE(AddRectObj(s, {0, 0, 1, 1}), 0);
}

TEST(Grouping, UngroupingALargerChildTakesOverItsArray) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 10);
  SetSketchStructureForm(s, kFormMolecule);
  ASSERT_EQ(s->itemCount, 1);
  int32_t groupID = GetObjID(s, 0);
  int32_t atomID = GetObjID(GetObjChildSketch(s, 0), 2);
  ASSERT_EQ(UngroupMolGroup(s, 0), 1);
  // The group item stays in slot 0 as an empty placeholder and the child's 10 atoms and 9 bonds
  // follow it, which makes 20. Each child index therefore goes up by one: the item that was at 2
  // is found at 3.
  ASSERT_EQ(s->itemCount, 20);
  EXPECT_EQ(s->items[0].type, kObjMolGroup);
  EXPECT_EQ(GetObjChildSketch(s, 0), nullptr);
  EXPECT_EQ(GetObjIndexFromID(s, groupID), 0);
  EXPECT_EQ(GetObjIndexFromID(s, atomID), 3);
  EXPECT_EQ(s->atomCount, 10);
  EXPECT_EQ(s->bondCount, 9);
  ExpectConsistent(s);
  for (int32_t i = 1; i < s->itemCount; ++i) {
    EXPECT_EQ(SkHeader(s, i)->owner, s.s);
    EXPECT_EQ(SkHeader(s, i)->ownIndex, i);
    if (s->items[i].type == kObjAtom) {
      // The loose atoms still name the placeholder as their group, and this is what lets the next
      // grouping fill it again instead of making a second one.
      EXPECT_EQ(GetObjMolIndex(s, i), 0);
    }
  }
  // Grouping again gathers the fragment into the placeholder.
  SetSketchStructureForm(s, kFormMolecule);
  ASSERT_EQ(s->itemCount, 1);
  EXPECT_EQ(AtomsIn(GetObjChildSketch(s, 0)), 10);
}

// The chains of 4 and 2 atoms have 3 and 1 bonds, so the flat sketch must end with 6 atoms and 4
// bonds.
TEST(Grouping, UngroupedFormDissolvesEveryGroup) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 4);
  AddChain(s, 2, 0, 500);
  SetSketchStructureForm(s, kFormMolecule);
  ASSERT_EQ(s->itemCount, 2);
  SetSketchStructureForm(s, kFormUngrouped);
  EXPECT_EQ(AtomsIn(s), 6);
  EXPECT_EQ(s->atomCount, 6);
  EXPECT_EQ(s->bondCount, 4);
  ExpectConsistent(s);
  EXPECT_EQ(GetSketchStructureForm(s), kFormUngrouped);
}

TEST(Grouping, FormCodes) {
  SketchHolder s(NewSketch(0));
  // An empty sketch already reads as the reaction form.
  EXPECT_EQ(GetSketchStructureForm(s), kFormReaction);
  AddChain(s, 2);
  // A code that is not one of the known forms groups nothing: two atoms and a bond stay as three
  // items. The alias code below does the same as the molecule form.
  SetSketchStructureForm(s, 1000);
  EXPECT_EQ(s->itemCount, 3);
  SetSketchStructureForm(s, kFormMoleculeAlias);
  EXPECT_EQ(s->itemCount, 1);
}

TEST(Grouping, PlaceholderGathersItsFragment) {
  SketchHolder s(NewSketch(0));
  auto atoms = AddChain(s, 3);
  // A null child makes a group item without a sketch. Because the atoms name it as their group,
  // grouping fills it and creates no other.
  int32_t g = AddChildSketchObj(s, nullptr);
  for (int32_t a : atoms) SetObjMolIndex(s, a, g);
  SetSketchStructureForm(s, kFormMolecule);
  ASSERT_EQ(s->itemCount, 1);
  EXPECT_EQ(s->items[0].type, kObjMolGroup);
  EXPECT_EQ(AtomsIn(GetObjChildSketch(s, 0)), 3);
}

TEST(Grouping, ChiralFlagsGoIntoTheirOwnGroups) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 2);
  AddChain(s, 2, 0, 900);
  int32_t c1 = AddChiralObj(s, 10, 10);
  int32_t c2 = AddChiralObj(s, 10, 910);
  // Each chain takes three items, two atoms and a bond, so atom 0 stands for the first fragment
  // and atom 3 for the second. MarkFragmentGroup gives the placeholder that the flag must share
  // with its fragment.
  SetObjMolIndex(s, c1, MarkFragmentGroup(s, 0));
  SetObjMolIndex(s, c2, MarkFragmentGroup(s, 3));
  SetSketchStructureForm(s, kFormMolecule);
  ASSERT_EQ(s->itemCount, 2);
  for (int32_t g = 0; g < 2; ++g) {
    Sketch* c = GetObjChildSketch(s, g);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(AtomsIn(c), 2);
    EXPECT_EQ(FindNextObjOfType(c, kObjChiral, 0) >= 0, true) << g;
  }
  EXPECT_EQ(GetRootSketch(GetObjChildSketch(s, 1)), s.s);
  EXPECT_EQ(GetRootSketch(s), s.s);
  // The root sits in no parent's slot, hence -1.
  EXPECT_EQ(GetParentSlotIndex(s), -1);
  EXPECT_EQ(GetParentSlotIndex(GetObjChildSketch(s, 1)), 1);
  EXPECT_EQ(IsAncestorSketch(s, GetObjChildSketch(s, 1)), 1);
}

// The arrow hangs on a placeholder that no atom names. When grouping drops the placeholder, the
// arrow must go too, or it would keep a link to an item that is gone.
TEST(Grouping, PlaceholderChainGoesWithIt) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 2);
  int32_t ph = AddChildSketchObj(s, nullptr);
  AddRxnArrowObj(s, ph, -1, nullptr);
  SetSketchStructureForm(s, kFormMolecule);
  EXPECT_EQ(s->itemCount, 1);
  EXPECT_EQ(FindNextObjOfType(s, kObjRxnArrow, 0), -1);
}

TEST(Grouping, EmptyPlaceholderIsDeleted) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 2);
  AddChildSketchObj(s, nullptr);
  SetSketchStructureForm(s, kFormMolecule);
  EXPECT_EQ(s->itemCount, 1);
  // The one item left is the chain's own group: it has a child sketch, which the placeholder never
  // had.
  EXPECT_NE(GetObjChildSketch(s, 0), nullptr);
}

TEST(Grouping, ReactionChainGoesIntoAChainGroup) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 2);
  AddChain(s, 2, 2000, 0);
  SetSketchStructureForm(s, kFormMolecule);
  ASSERT_EQ(s->itemCount, 2);
  // The links are item indexes in this sketch, the two molecule groups at 0 and 1.
  AddRxnArrowObj(s, 0, 1, nullptr);
  EXPECT_EQ(GroupReactionChains(s), 1);
  ASSERT_EQ(s->itemCount, 1);
  EXPECT_EQ(GetMolType(s, 0), kMolTypeChain);
  EXPECT_EQ(HasGroupedReaction(s), 1);
  EXPECT_EQ(GetSketchStructureForm(s), kFormReaction);
  Sketch* c = GetObjChildSketch(s, 0);
  int32_t arrow = FindNextObjOfType(c, kObjRxnArrow, 0);
  ASSERT_GE(arrow, 0);
  // Both links must have been rewritten to indexes in the chain group's child sketch, where they
  // again name the two molecules.
  EXPECT_EQ(c->items[GetObjLink(c, arrow, 1)].type, kObjMolGroup);
  EXPECT_EQ(c->items[GetObjLink(c, arrow, 2)].type, kObjMolGroup);
}

TEST(Grouping, TidyRemovesAnEmptiedGroupAndSplitsFragments) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 2);
  AddChain(s, 3, 0, 800);
  SetSketchStructureForm(s, kFormMolecule);
  ASSERT_EQ(s->itemCount, 2);
  Sketch* c = GetObjChildSketch(s, 0);
  // Deleting marks an item and leaves its slot in place, so counting upward reaches every item;
  // compacting afterwards removes them.
  for (int32_t i = 0; i < c->itemCount; ++i) DeleteObj(c, i);
  CompactSketch(c, 1);
  // Break the second molecule into two pieces.
  Sketch* d = GetObjChildSketch(s, 1);
  for (int32_t i = 0; i < d->itemCount; ++i)
    if (d->items[i].type == kObjBond) {
      DeleteObj(d, i);
      break;
    }
  TidySketchTree(s);
  // Two groups again, but not the same two: the emptied one is gone, and the three atoms of the
  // other, now in two pieces, have been split over two groups.
  ASSERT_EQ(s->itemCount, 2);
  EXPECT_EQ(AtomsIn(GetObjChildSketch(s, 0)) + AtomsIn(GetObjChildSketch(s, 1)), 3);
  ExpectConsistent(GetObjChildSketch(s, 0));
  ExpectConsistent(GetObjChildSketch(s, 1));
}

TEST(Grouping, MergeSelectsTheNewItemsAndTranslatesBonds) {
  SketchHolder t(NewSketch(0));
  int32_t text = AddRectObj(t, {0, 0, 1, 1});
  Sketch* src = NewSketch(0);
  AddChain(src, 2);
  ASSERT_EQ(MergeSketch(t, src, 0), 1);
  // Merging leaves the source sketch with the caller, who must still dispose of it.
  DisposeSketch(src);
  EXPECT_EQ(t->items[text].flags & kItemSelected, 0u);
  ASSERT_EQ(t->itemCount, 4);
  EXPECT_NE(t->items[1].flags & kItemSelected, 0u);
  // The chain lands behind the rectangle, as atoms 1 and 2 and bond 3, so the bond's ends must
  // move from 0 and 1 to 1 and 2.
  EXPECT_EQ(BondRec(t, 3)->atom1, 1);
  EXPECT_EQ(BondRec(t, 3)->atom2, 2);
  ExpectConsistent(t);
}

TEST(Grouping, JoinMovesTheSecondGroupIntoTheFirst) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 2);
  AddChain(s, 2, 0, 600);
  SetSketchStructureForm(s, kFormMolecule);
  Sketch* a = GetObjChildSketch(s, 0);
  Sketch* b = GetObjChildSketch(s, 1);
  int32_t ia = 0, ib = 1;
  // Taken before the join, because a grows by the items of b.
  int32_t n = a->itemCount;
  Sketch* j = JoinSketches(a, &ia, b, &ib);
  ASSERT_EQ(j, a);
  // The indexes are passed by address and rewritten for the joined sketch: atom 1 of b now follows
  // the 3 items a had, so ib becomes 4.
  EXPECT_EQ(ib, 1 + n);
  EXPECT_EQ(AtomsIn(a), 4);
  // The emptied group is only marked deleted; its slot stays until the sketch is compacted.
  EXPECT_NE(s->items[1].flags & kItemDeleted, 0u);
}

TEST(Grouping, ChainGroupingOutOfMemoryEndsWithTheFailure) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 2);
  AddChain(s, 2, 2000, 0);
  SetSketchStructureForm(s, kFormMolecule);
  AddRxnArrowObj(s, 0, 1, nullptr);
  int32_t before = s->itemCount;
  // Allocations fail during the grouping call and must be allowed again before the retry below.
  // The failed call has to return 0 and leave the items as they were, so that the retry can
  // succeed.
  VokaFailNextAllocation(100000);
  int r = GroupReactionChains(s);
  VokaFailNextAllocation(0);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(s->itemCount, before);
  EXPECT_EQ(GroupReactionChains(s), 1);
  EXPECT_EQ(s->itemCount, 1);
}

TEST(Grouping, SgroupMemberFragmentGetsItsOwnGroupAndComesBack) {
  SketchHolder s(NewSketch(0));
  auto atoms = AddChain(s, 3);
  int32_t sg = AddSgroupObj(s);
  SkSgroupSetType(SkRec<SkSgroup>(s, sg), 13);
  ASSERT_EQ(SkAddSgroupMemberAtom(s, sg, atoms[1]), 0);
  // The whole fragment moves into the new group, all three atoms, although only the middle one is
  // a member.
  ASSERT_EQ(GroupSgroupFragments(s, 0), 1);
  ASSERT_EQ(s->itemCount, 2);
  int32_t sgi = s->items[0].type == kObjSgroup ? 0 : 1;
  // With exactly two items, the group is at whichever index the S-group is not.
  int32_t grp = 1 - sgi;
  ASSERT_EQ(s->items[grp].type, kObjMolGroup);
  EXPECT_EQ(GetMolType(s, grp), kMolTypeSgroupMember);
  EXPECT_EQ(GetObjSgroupLink(s, grp), sgi);
  auto* g = SkRec<SkSgroup>(s, sgi);
  ASSERT_EQ(g->natch, 1);
  // The atom is no longer in this sketch, so the S-group's entry names the group item that now
  // holds it.
  EXPECT_EQ(SkSgroupSlots(g)[0].atom, grp);
  Sketch* c = GetObjChildSketch(s, grp);
  EXPECT_EQ(AtomsIn(c), 3);
  ExpectConsistent(c);

  DissolveSgroupMolGroups(s);
  EXPECT_EQ(AtomsIn(s), 3);
  ExpectConsistent(s);
  // Dissolving renumbers the items, so both the index and the record pointer are fetched again.
  sgi = FindNextObjOfType(s, kObjSgroup, 0);
  ASSERT_GE(sgi, 0);
  g = SkRec<SkSgroup>(s, sgi);
  ASSERT_EQ(g->natch, 1);
  EXPECT_EQ(s->items[SkSgroupSlots(g)[0].atom].type, kObjAtom);
  EXPECT_EQ(FindNextObjOfType(s, kObjMolGroup, 0), -1);
}

// A repeating unit over the middle of a chain: its crossing bonds join
// its members to outer atoms of the same fragment. Grouping must keep both
// crossing entries, each still naming the bond between its inner atom and
// the same outer atom, and every member entry.
TEST(Grouping, SruCrossingBondsSurviveFragmentGrouping) {
  SketchHolder s(NewSketch(0));
  auto atoms = AddChain(s, 5);
  // A bond may store its two atoms in either order, so both are tried.
  auto bondBetween = [](Sketch* k, int32_t a, int32_t b) {
    for (int32_t i = 0; i < k->itemCount; ++i) {
      if (k->items[i].type != kObjBond) continue;
      SkBond* r = BondRec(k, i);
      if ((r->atom1 == a && r->atom2 == b) || (r->atom1 == b && r->atom2 == a)) return i;
    }
    return -1;
  };
  // Atoms are told apart by their x coordinate, which survives renumbering.
  std::vector<int32_t> x;
  for (int32_t a : atoms) x.push_back(AtomRec(s, a)->xInt);
  ASSERT_NE(x[0], x[4]);
  int32_t left = bondBetween(s, atoms[0], atoms[1]);
  int32_t right = bondBetween(s, atoms[3], atoms[4]);
  ASSERT_GE(left, 0);
  ASSERT_GE(right, 0);
  int32_t sg = AddSgroupObj(s);
  SkSgroupSetType(SkRec<SkSgroup>(s, sg), 3);
  for (int32_t k = 1; k <= 3; ++k) ASSERT_GE(SkAddSgroupMemberAtom(s, sg, atoms[k]), 0);
  // These entries get numbers 0 and 1 although three members were added earlier: crossing entries
  // are kept in front of the member entries. The loops below rely on that, reading 0 and 1 as
  // crossing bonds and 2 to 4 as members.
  ASSERT_EQ(SkAddSgroupEntry(s, sg, left, atoms[1]), 0);
  ASSERT_EQ(SkAddSgroupEntry(s, sg, right, atoms[3]), 1);

  ASSERT_EQ(GroupSketchFragments(s), 1);
  ASSERT_EQ(s->itemCount, 1);
  Sketch* m = GetObjChildSketch(s, 0);
  ASSERT_TRUE(m);
  EXPECT_EQ(AtomsIn(m), 5);
  ExpectConsistent(m);
  int32_t sgi = FindNextObjOfType(m, kObjSgroup, 0);
  ASSERT_GE(sgi, 0);
  auto* g = SkRec<SkSgroup>(m, sgi);
  ASSERT_EQ(g->numXBonds, 2);
  ASSERT_EQ(g->natch, 5);
  // Positions in the original chain: the left bond joins member 1 to outer atom 0, the right one
  // member 3 to outer atom 4.
  const int32_t inner[2] = {1, 3}, outer[2] = {0, 4};
  for (int32_t k = 0; k < 2; ++k) {
    const SkSgroupSlot& e = SkSgroupSlots(g)[k];
    EXPECT_EQ(e.slotFlags & kSlotMemberEntry, 0u);
    ASSERT_TRUE(SkValidItem(m, e.bond));
    ASSERT_EQ(m->items[e.bond].type, kObjBond);
    ASSERT_TRUE(SkValidItem(m, e.atom));
    ASSERT_EQ(m->items[e.atom].type, kObjAtom);
    EXPECT_EQ(AtomRec(m, e.atom)->xInt, x[static_cast<size_t>(inner[k])]);
    SkBond* b = BondRec(m, e.bond);
    ASSERT_TRUE(b->atom1 == e.atom || b->atom2 == e.atom);
    int32_t other = b->atom1 == e.atom ? b->atom2 : b->atom1;
    EXPECT_EQ(AtomRec(m, other)->xInt, x[static_cast<size_t>(outer[k])]);
  }
  for (int32_t k = 2; k < 5; ++k) {
    const SkSgroupSlot& e = SkSgroupSlots(g)[k];
    EXPECT_NE(e.slotFlags & kSlotMemberEntry, 0u);
    EXPECT_EQ(e.bond, -1);
    ASSERT_TRUE(SkValidItem(m, e.atom));
    ASSERT_EQ(m->items[e.atom].type, kObjAtom);
    // Entries 2, 3 and 4 hold chain atoms 1, 2 and 3, hence k - 1.
    EXPECT_EQ(AtomRec(m, e.atom)->xInt, x[static_cast<size_t>(k - 1)]);
  }
  // Ungrouping gives the same S-group back.
  DissolveSgroupMolGroups(m);
  sgi = FindNextObjOfType(m, kObjSgroup, 0);
  ASSERT_GE(sgi, 0);
  EXPECT_EQ(SkRec<SkSgroup>(m, sgi)->numXBonds, 2);
  EXPECT_EQ(SkRec<SkSgroup>(m, sgi)->natch, 5);
}

TEST(Grouping, UngroupWithoutAFreeTemporaryBitChangesNothing) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 2);
  SetSketchStructureForm(s, kFormMolecule);
  uint32_t bits[12];
  // Takes the temporary bits until none is free. The calls below need one, and must refuse before
  // they change either sketch.
  for (auto& b : bits) b = AllocTempFlagBit();
  EXPECT_EQ(UngroupMolGroup(s, 0), 0);
  EXPECT_EQ(DissolveMolGroup(s, 0), 0);
  Sketch* t = NewSketch(0);
  EXPECT_EQ(MergeSketchMarked(t, s, 0, 0), 0);
  EXPECT_EQ(t->itemCount, 0);
  DisposeSketch(t);
  // The bits are not tied to a sketch, so keeping them would make later tests fail.
  for (auto b : bits) FreeTempFlagBit(b);
  EXPECT_EQ(s->itemCount, 1);
  EXPECT_NE(GetObjChildSketch(s, 0), nullptr);
}

TEST(Grouping, MarkFragmentGroupMakesAPlaceholder) {
  SketchHolder s(NewSketch(0));
  auto atoms = AddChain(s, 3);
  AddChain(s, 2, 0, 500);
  int32_t g = MarkFragmentGroup(s, atoms[0]);
  ASSERT_GE(g, 0);
  EXPECT_EQ(GetObjMolIndex(s, atoms[2]), g);
  // The first chain takes 5 items, 3 atoms and 2 bonds, so item 5 begins the second chain, which
  // must stay unmarked.
  EXPECT_EQ(GetObjMolIndex(s, 5), -1);
  // Asking again from another atom of the same fragment returns the existing placeholder.
  EXPECT_EQ(MarkFragmentGroup(s, atoms[1]), g);
  EXPECT_NE(s->items[atoms[2]].flags & kItemScratch8, 0u);
}

}  // namespace

#include "sketch/model/tree_extract.h"

namespace {

TEST(Extract, MovingOneOfTwoMoleculesLeavesTheOther) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 3);
  AddChain(s, 2, 0, 600);
  SetSketchStructureForm(s, kFormMolecule);
  ASSERT_EQ(s->itemCount, 2);
  // Adding or grouping may leave items selected, so the marks are cleared before the one wanted is
  // set.
  for (int32_t i = 0; i < 2; ++i) s->items[i].flags &= ~kItemSelected;
  s->items[0].flags |= kItemSelected;
  // The third argument moves the marked items when it is 1 and copies them when it is 0; after a
  // move the source has closed the gap.
  Sketch* r = ExtractMarkedToSketch(s, kItemSelected, 1, 1);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->itemCount, 1);
  EXPECT_EQ(r->items[0].type, kObjMolGroup);
  EXPECT_EQ(AtomsIn(GetObjChildSketch(r, 0)), 3);
  ExpectConsistent(GetObjChildSketch(r, 0));
  ASSERT_EQ(s->itemCount, 1);
  EXPECT_EQ(AtomsIn(GetObjChildSketch(s, 0)), 2);
  DisposeSketch(r);
}

TEST(Extract, CopyingSelectedAtomsOfAMoleculeKeepsThemGrouped) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 4);
  SetSketchStructureForm(s, kFormMolecule);
  Sketch* c = GetObjChildSketch(s, 0);
  for (int32_t i = 0; i < c->itemCount; ++i) c->items[i].flags &= ~kItemSelected;
  s->items[0].flags &= ~kItemSelected;
  // The first two atoms and their bond.
  c->items[0].flags |= kItemSelected;
  c->items[1].flags |= kItemSelected;
  c->items[2].flags |= kItemSelected;
  // The selected atoms lie inside a group whose own item is not marked, yet the result keeps them
  // wrapped in a group.
  Sketch* r = ExtractMarkedToSketch(s, kItemSelected, 0, 1);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->itemCount, 1);
  Sketch* rc = GetObjChildSketch(r, 0);
  ASSERT_NE(rc, nullptr);
  EXPECT_EQ(AtomsIn(rc), 2);
  ExpectConsistent(rc);
  EXPECT_EQ(AtomsIn(GetObjChildSketch(s, 0)), 4);
  DisposeSketch(r);
  SketchHolder none(NewSketch(0));
  AddRectObj(none, {0, 0, 1, 1});
  none->items[0].flags &= ~kItemSelected;
  // With nothing marked the result is null and not an empty sketch.
  EXPECT_EQ(ExtractMarkedToSketch(none, kItemSelected, 0, 1), nullptr);
}

TEST(Extract, FlattenDissolvesAGroupHoldingOnlyAGroup) {
  SketchHolder s(NewSketch(0));
  Sketch* inner = NewSketch(0);
  AddChain(inner, 2);
  Sketch* outer = NewSketch(0);
  AddChildSketchObj(outer, inner);
  int32_t g = AddChildSketchObj(s, outer);
  // The tree is now s, the nesting group g, a group within it, then the atoms. Flattening must
  // leave the atoms directly in g and reset its type to 0.
  SetMolType(s, g, kMolTypeNesting);
  FlattenNestedGroups(s);
  Sketch* c = GetObjChildSketch(s, g);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(AtomsIn(c), 2);
  EXPECT_EQ(GetMolType(s, g), 0);
  ExpectConsistent(c);
}

// Member groups of a nested group move up into the sketch; when none can
// be moved (the sketch cannot take another record) the scan ends with the
// groups where they were instead of finding them again for ever.
TEST(Extract, FlattenMovesMemberGroupsUpAndEndsWhenNoneCanMove) {
  for (bool full : {false, true}) {
    SCOPED_TRACE(full);
    SketchHolder s(NewSketch(0));
    Sketch* outer = NewSketch(0);
    for (int k = 0; k < 2; ++k) {
      Sketch* member = NewSketch(0);
      AddChain(member, 2, 0, 1000 * k);
      int32_t m = AddChildSketchObj(outer, member);
      SetMolType(outer, m, kMolTypeSgroupMember);
    }
    int32_t g = AddChildSketchObj(s, outer);
    SetMolType(s, g, kMolTypeNesting);
    // The pool may already be locked by the sketch. It is locked here only if it is not, and the
    // unlock below follows the same test.
    SkPoolBlock* pool = s->poolBlock ? s->poolBlock : LockRecordPool(s->pool);
    ASSERT_NE(pool, nullptr);
    const uint32_t next = pool->nextNumber;
    if (full) pool->nextNumber = 0;  // every record number handed out
    if (!s->poolBlock) UnlockRecordPool(pool);
    EXPECT_EQ(FlattenNestedGroups(s), 1);
    // The block is fetched again, since an unlocked one may have moved, and the counter is put
    // back so the sketch is left as it was.
    pool = s->poolBlock ? s->poolBlock : LockRecordPool(s->pool);
    pool->nextNumber = full ? next : pool->nextNumber;
    if (!s->poolBlock) UnlockRecordPool(pool);
    int32_t groups = 0;
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (!(s->items[i].flags & kItemDeleted) && s->items[i].type == kObjMolGroup) ++groups;
    if (full) {
      // Nothing could move, so g remains with both members inside. In the other case g is
      // dissolved and its two members are counted instead.
      ASSERT_EQ(groups, 1);
      EXPECT_EQ(GetObjChildSketch(s, g)->itemCount, 2);
    } else {
      EXPECT_EQ(groups, 2);
    }
  }
}

TEST(Extract, ForEachMolGroupSketchFilteredNeedsEveryAnswer) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 1);
  AddChain(s, 2, 0, 500);
  SetSketchStructureForm(s, kFormMolecule);
  // The first child holds a single atom and answers 0, the second holds 3 items and answers 1; one
  // 0 makes the whole result 0.
  auto firstFails = [](Sketch* c, uint32_t) { return c->itemCount > 1 ? 1 : 0; };
  EXPECT_EQ(ForEachMolGroupSketchFiltered(s, firstFails, 0), 0);
  auto all = [](Sketch*, uint32_t) { return 1; };
  EXPECT_EQ(ForEachMolGroupSketchFiltered(s, all, 0), 1);
}

}  // namespace
