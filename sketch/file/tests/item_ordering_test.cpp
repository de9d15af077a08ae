// Item ordering for connection tables.
#include "sketch/file/item_ordering.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/reindex.h"
#include "sketch/seams/reaction_seam.h"
#include "sketch/seams/text_seam.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(ItemOrdering, AtomsThenBondsKeepTheirReferences) {
  SketchHolder s(NewSketch(4));
  AddTextObj(s, {0, 0, 10, 10}, EditTextFromStr("x"));
  int32_t a = AddAtomObj(s, {0, 0});
  int32_t c = AddAtomObj(s, {240, 0});
  AddBondObj(s, 1, a, c);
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
  EXPECT_EQ(AtomRec(s, b->atom1)->xInt + AtomRec(s, b->atom2)->xInt, 240);
}

TEST(ItemOrdering, BothOrderingsPrepareSgroupsAndResiduesFirst) {
  SketchHolder s(NewSketch(4));
  AddChain(s, 2);
  int32_t before = StubPrepareForOutputCount();
  // Even a level already in order is prepared.
  SortAtomsBondsFirst(s);
  EXPECT_EQ(StubPrepareForOutputCount(), before + 1);
  SortSketchForExport(s);
  EXPECT_EQ(StubPrepareForOutputCount(), before + 2);
  SortAtomsBondsFirst(nullptr);
  EXPECT_EQ(StubPrepareForOutputCount(), before + 2);
}

TEST(ItemOrdering, StereoCarePairsMoveToTheirBond) {
  SketchHolder s(NewSketch(4));
  auto atoms = AddChain(s, 2);
  AtomRec(s, atoms[0])->flags |= kAtomStereoCare;
  AtomRec(s, atoms[1])->flags |= kAtomStereoCare;
  FinalizeReadSketch(s);
  EXPECT_NE(BondRec(s, 2)->typeWord & (1u << 31), 0u);
  EXPECT_EQ(AtomRec(s, atoms[0])->flags & kAtomStereoCare, 0u);
  EXPECT_EQ(AtomRec(s, atoms[1])->flags & kAtomStereoCare, 0u);
}

}  // namespace
