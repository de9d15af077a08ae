// Item ordering for connection tables.
#include "sketch/file/item_ordering.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/reindex.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/tests/residue_fixture.h"
#include "sketch/model/item_texts.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Builds small sketches in memory, runs the ordering or the after-read pass on them and checks the
// item list it leaves. Sorting moves items while bonds refer to atoms by index, so the checks
// cover the references as well as the sequence.
TEST(ItemOrdering, AtomsThenBondsKeepTheirReferences) {
  SketchHolder s(NewSketch(4));
  AddTextObj(s, {0, 0, 10, 10}, EditTextFromStr("x"));
  int32_t a = AddAtomObj(s, {0, 0});
  int32_t c = AddAtomObj(s, {240, 0});
  AddBondObj(s, 1, a, c);
  // Swapping the raw items leaves the bond's atom numbers stale; ReindexSketch has to run before
  // anything follows them.
  std::swap(s->items[2], s->items[3]);  // text, atom, bond, atom
  ReindexSketch(s, 0, 1);
  EXPECT_EQ(AreAtomsBondsFirst(s), 0);
  SortAtomsBondsFirst(s);
  EXPECT_EQ(s->items[0].type, kObjAtom);
  EXPECT_EQ(s->items[1].type, kObjAtom);
  EXPECT_EQ(s->items[2].type, kObjBond);
  EXPECT_EQ(s->items[3].type, kObjText);
  EXPECT_EQ(AreAtomsBondsFirst(s), 1);
  auto* b = BondRec(s, 2);
  // The sum holds in either atom order: 0 + 240. A bond with both ends on one atom would give 0 or
  // 480.
  EXPECT_EQ(AtomRec(s, b->atom1)->xInt + AtomRec(s, b->atom2)->xInt, 240);
}

// Both orderings expand residue atoms first: a residue goes out as its
// atoms in a superatom S-group that a reader contracts again.
TEST(ItemOrdering, BothOrderingsExpandResiduesFirst) {
  for (int exportOrder = 0; exportOrder < 2; ++exportOrder) {
    SCOPED_TRACE(exportOrder);
    SketchHolder s(NewSketch(4));
    int32_t x = AddAtomObj(s, {0, 0});
    int32_t r = AddFixtureResidue(s, {240, 0}, "Ala", 2, {{-1, 'l', true}});
    ASSERT_GE(AddBondObj(s, 1, x, r), 0);
    if (exportOrder)
      SortSketchForExport(s);
    else
      SortAtomsBondsFirst(s);
    int32_t residues = 0, sgroup = -1;
    for (int32_t i = 0; i < s->itemCount; ++i) {
      residues += IsResidueAtom(s, i);
      if (s->items[i].type == kObjSgroup) sgroup = i;
    }
    EXPECT_EQ(residues, 0);
    ASSERT_GE(sgroup, 0);
    // The S-group must stay marked as contracted, although its atoms now stand in the sketch.
    EXPECT_EQ(SkIsSgroupExpanded(s, sgroup), 0);
    EXPECT_EQ(AreAtomsBondsFirst(s), 1);
  }
  // A null sketch is accepted and ignored.
  SortAtomsBondsFirst(nullptr);
}

TEST(ItemOrdering, StereoCarePairsMoveToTheirBond) {
  SketchHolder s(NewSketch(4));
  auto atoms = AddChain(s, 2);
  AtomRec(s, atoms[0])->flags |= kAtomStereoCare;
  AtomRec(s, atoms[1])->flags |= kAtomStereoCare;
  FinalizeReadSketch(s);
  // AddChain puts the two atoms at 0 and 1, so their bond is item 2. The mark on both ends becomes
  // the top bit of its type word.
  EXPECT_NE(BondRec(s, 2)->typeWord & (1u << 31), 0u);
  EXPECT_EQ(AtomRec(s, atoms[0])->flags & kAtomStereoCare, 0u);
  EXPECT_EQ(AtomRec(s, atoms[1])->flags & kAtomStereoCare, 0u);
}

}  // namespace
