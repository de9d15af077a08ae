/*
 * Checks that references between items, such as bond ends, chain neighbours and S-group members
 * and parents, are rewritten when items change their places. Each item can carry its former index
 * in oldIndex, and ReindexSketch resolves a reference by finding the item that claims it. What
 * happens to a reference nobody claims depends on the kind of item and, for bonds, on the last
 * argument. CopyItems prepares this state, while other tests set it up directly or go through
 * compaction.
 */
#include "sketch/model/reindex.h"

#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Copies items of a source into an empty sketch the way moves do: the
// copies keep their source indices as old indices.
Sketch* CopyItems(Sketch* src, std::initializer_list<int32_t> items) {
  Sketch* d = NewSketch(0);
  for (int32_t i : items) {
    // Must be set before the copy, which carries it along. For the list {0, 2} the copies sit at 0
    // and 1 but still claim 0 and 2.
    SkHeader(src, i)->oldIndex = i;
    CopyObjToSketch(d, src, i);
  }
  return d;
}

TEST(Reindex, MovedMoleculeNamesItsNewIndices) {
  SketchHolder src(NewSketch(0));
  AddRectObj(src, {0, 0, 1, 1});
  AddChain(src, 3);  // atoms 1, 2, 4; bonds 3, 5
  SketchHolder d(CopyItems(src, {1, 2, 3, 4, 5}));
  ReindexSketch(d, 0, 1);
  // Source bond 3 joined atoms 1 and 2. It now sits at 2, and its atoms at 0 and 1.
  EXPECT_EQ(BondRec(d, 2)->atom1, 0);
  EXPECT_EQ(BondRec(d, 2)->atom2, 1);
  // Source bond 5 is now item 4, and its second atom moved from 4 to 3.
  EXPECT_EQ(BondRec(d, 4)->atom2, 3);
  EXPECT_EQ(AtomRec(d, 1)->bondCount, 2);
  EXPECT_EQ(d->atomCount, 3);
  EXPECT_EQ(d->bondCount, 2);
}

TEST(Reindex, LostBondEndWithoutFixGetsANewAtom) {
  SketchHolder src(NewSketch(0));
  AddChain(src, 2);  // atoms 0, 1; bond 2
  // Gives the bond a drawn end, which is where the replacement atom appears when the real one is
  // missing.
  BondRec(src, 2)->drawnEnd2 = {480, 12};
  SketchHolder d(CopyItems(src, {0, 2}));
  ReindexSketch(d, 0, 0);
  // Atom, bond and the new atom, which is appended, so the first two keep their places.
  ASSERT_EQ(d->itemCount, 3);
  EXPECT_EQ(d->items[2].type, kObjAtom);
  EXPECT_EQ(AtomRec(d, 2)->xInt, 480);
  EXPECT_EQ(BondRec(d, 1)->atom2, 2);
}

TEST(Reindex, LostBondEndWithFixDeletesTheBond) {
  SketchHolder src(NewSketch(0));
  AddChain(src, 2);
  SketchHolder d(CopyItems(src, {0, 2}));
  ReindexSketch(d, 0, 1);
  // The bond is really taken out of the list, not just flagged as deleted.
  ASSERT_EQ(d->itemCount, 1);
  EXPECT_EQ(d->items[0].type, kObjAtom);
  EXPECT_EQ(d->bondCount, 0);
}

TEST(Reindex, ChainNeighbourNotMovedBecomesMinusOne) {
  SketchHolder src(NewSketch(0));
  int32_t a = AddRectObj(src, {0, 0, 1, 1});
  (void)a;
  int32_t arrow = AddRxnArrowObj(src, -1, -1, nullptr);
  int32_t plus = AddRxnPlusObj(src, arrow, -1, nullptr);
  // The plus that was chained to the arrow stays behind, so the arrow's link to it has no target
  // in the copy, where the arrow is item 0.
  SketchHolder d(CopyItems(src, {arrow}));
  (void)plus;
  ReindexSketch(d, 0, 1);
  EXPECT_EQ(GetObjLink(d, 0, 2), -1);
}

TEST(Reindex, ItemsMadeAfterTheLastRenumberingAreNotReferenced) {
  SketchHolder s(NewSketch(0));
  AddChain(s, 2);
  // An old index of -1 claims nothing, so a reference to index 1 finds no item even though an atom
  // still sits there.
  SkHeader(s, 1)->oldIndex = -1;
  ReindexSketch(s, 0, 1);
  // The bond named its second atom by an index no item claims any more.
  EXPECT_EQ(s->bondCount, 0);
  EXPECT_EQ(s->atomCount, 2);
}

TEST(Reindex, SuperatomMemberFollowsItsFragmentWhenDeleted) {
  SketchHolder s(NewSketch(0));
  auto atoms = AddChain(s, 3);  // atoms 0, 1, 3; bonds 2, 4
  int32_t sup = AddSgroupObj(s);
  SkSgroupSetType(SkRec<SkSgroup>(s, sup), kSgroupSuperatom);
  SkAddSgroupMemberAtom(s, sup, atoms[0]);
  // Cleared so that the last check can only pass if the compaction itself marks the S-group as
  // changed.
  s->items[sup].flags &= ~kItemChanged;
  s->items[atoms[0]].flags |= kItemDeleted;
  CompactSketch(s, 1);
  // The S-group has moved down, so it is searched for again instead of using sup.
  int32_t sg = FindNextObjOfKind(s, kObjSgroup, 0, 0);
  ASSERT_GE(sg, 0);
  int32_t member = SkGetSgroupEntryAtom(s, sg, 0);
  // The member must still name an existing atom although the one it was created with is gone.
  ASSERT_GE(member, 0);
  EXPECT_EQ(s->items[member].type, kObjAtom);
  EXPECT_NE(s->items[sg].flags & kItemChanged, 0u);
}

TEST(Reindex, SgroupTidyRules) {
  SketchHolder s(NewSketch(0));
  auto atoms = AddChain(s, 3);
  int32_t link = AddSgroupObj(s);
  SkSgroupSetType(SkRec<SkSgroup>(s, link), kSgroupLinkNode);
  SkAddSgroupEntry(s, link, 2, atoms[1]);
  int32_t sup = AddSgroupObj(s);
  SkSgroupSetType(SkRec<SkSgroup>(s, sup), kSgroupSuperatom);
  int32_t other = AddSgroupObj(s);
  SkSgroupSetType(SkRec<SkSgroup>(s, other), 3);
  // The parent is the empty superatom that the tidying removes, so this reference has to become -1
  // and not point at whatever takes its place.
  SkRec<SkSgroup>(s, other)->parentSgroup = sup;
  ReindexSketch(s, 0, 1);
  // The link node with one crossing bond and the empty superatom go; the
  // empty S-group of another type stays without a parent.
  int32_t sgroups = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjSgroup) {
      ++sgroups;
      EXPECT_EQ(SkGetSgroupType(s, i), 3);
      EXPECT_EQ(SkRec<SkSgroup>(s, i)->parentSgroup, -1);
    }
  EXPECT_EQ(sgroups, 1);
  // One S-group is left, so the sketch flag must stay set.
  EXPECT_NE(s->flags & kSketchHasSgroups, 0u);
}

}  // namespace
