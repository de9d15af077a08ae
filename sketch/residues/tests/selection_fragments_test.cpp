// Gathering selected fragments into one working sketch and putting it back.
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/query3d/commands3d.h"
#include "sketch/residues/selection_fragments.h"

#include <gtest/gtest.h>

namespace {

// The same bit goes to the gather, which sets it on the groups it took from, and to the merge,
// which clears it whether the working sketch is kept or dropped.
constexpr uint32_t kMark = kItemScratch800;

// Counts live atoms only: items without a record or flagged deleted still hold a slot below
// itemCount. A null sketch counts as 0.
int32_t AtomsIn(Sketch* s) {
  int32_t n = 0;
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (s->items[i].rec && !(s->items[i].flags & kItemDeleted) && s->items[i].type == kObjAtom) ++n;
  return n;
}

void SelectAtoms(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjAtom) s->items[i].flags |= kItemSelected;
}

// Works down through the child sketches; the null check on s ends the recursion at items without
// one.
void DeselectTreeOf(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    s->items[i].flags &= ~kItemSelected;
    DeselectTreeOf(GetObjChildSketch(s, i));
  }
}

// A root holding two molecule groups of 2 and 3 atoms.
struct Fragments : ::testing::Test {
  SketchHolder root{NewSketch(8)};
  Sketch* a = nullptr;
  Sketch* b = nullptr;
  int32_t ga = -1, gb = -1;
  void SetUp() override {
    a = NewSketch(8);
    AddChain(a, 2);
    b = NewSketch(8);
    AddChain(b, 3, 2000, 0);
    ga = AddContainerObj(root, a, kObjMolGroup);
    gb = AddContainerObj(root, b, kObjMolGroup);
    // Comes after both groups are added, so a test starts with nothing selected at either level.
    // The lost coordinates flag lives outside the fixture and would otherwise carry over from an
    // earlier test.
    DeselectTreeOf(root);
    SetLostCoordsFlag(0);
  }
};

TEST_F(Fragments, OneFragmentIsItsOwnWorkingSketch) {
  SelectAtoms(a);
  Sketch* work = nullptr;
  int32_t count = 0;
  EXPECT_EQ(GatherSelectionSketch(root, &work, &count, kMark, 0), 1);
  // A single fragment is handed out as the group's own sketch, not as a copy.
  EXPECT_EQ(work, a);
  EXPECT_TRUE(root->items[ga].flags & kMark);
  EXPECT_FALSE(root->items[gb].flags & kMark);
  MergeSelectionSketch(root, work, kMark, 1);
  EXPECT_EQ(GetObjChildSketch(root, ga), a);
  EXPECT_FALSE(root->items[ga].flags & kMark);
}

TEST_F(Fragments, SeveralFragmentsAreCopiedTogetherAndCancelLeavesThem) {
  SelectAtoms(a);
  // No atom of b is selected, yet its 3 atoms join the 2 of a, which makes 5 in the working
  // sketch.
  root->items[gb].flags |= kItemSelected;  // a selected group counts with its content
  Sketch* work = nullptr;
  int32_t count = 0;
  ASSERT_EQ(GatherSelectionSketch(root, &work, &count, kMark, 0), 2);
  ASSERT_NE(work, nullptr);
  EXPECT_NE(work, a);
  EXPECT_EQ(AtomsIn(work), 5);
  // The group's content was selected only for the walk.
  EXPECT_FALSE(b->items[0].flags & kItemSelected);
  EXPECT_EQ(GetLostCoordsFlag(), 0);
  // A last argument of 0 cancels: the groups keep their own 2 and 3 atoms, and both marks go.
  MergeSelectionSketch(root, work, kMark, 0);
  EXPECT_EQ(AtomsIn(GetObjChildSketch(root, ga)), 2);
  EXPECT_EQ(AtomsIn(GetObjChildSketch(root, gb)), 3);
  EXPECT_FALSE(root->items[ga].flags & kMark);
  EXPECT_FALSE(root->items[gb].flags & kMark);
}

TEST_F(Fragments, KeepingTheWorkingSketchJoinsTheGroups) {
  SelectAtoms(a);
  SelectAtoms(b);
  Sketch* work = nullptr;
  int32_t count = 0;
  ASSERT_EQ(GatherSelectionSketch(root, &work, &count, kMark, 0), 2);
  MergeSelectionSketch(root, work, kMark, 1);
  // The first group takes over the working sketch with all 5 atoms. The second is only flagged
  // deleted, so its index still names its item.
  EXPECT_EQ(GetObjChildSketch(root, ga), work);
  EXPECT_EQ(AtomsIn(work), 5);
  EXPECT_TRUE(root->items[gb].flags & kItemDeleted);
}

TEST_F(Fragments, JoiningTwoModelsRaisesTheLostCoordinatesFlag) {
  a->modelState = kModel;
  b->modelState = kModel;
  SelectAtoms(a);
  SelectAtoms(b);
  Sketch* work = nullptr;
  int32_t count = 0;
  GatherSelectionSketch(root, &work, &count, kMark, 0);
  EXPECT_EQ(GetLostCoordsFlag(), 1);
  MergeSelectionSketch(root, work, kMark, 0);
}

TEST_F(Fragments, OnlyBasisCapableSelectionsCount) {
  EXPECT_EQ(HasSelectedBasisObj(a), 0);
  // A chain of two atoms puts the atoms at 0 and 1 and the bond at 2. A bond alone gives nothing
  // to gather.
  a->items[2].flags |= kItemSelected;  // the bond
  EXPECT_EQ(HasSelectedBasisObj(a), 0);
  Sketch* work = nullptr;
  int32_t count = 0;
  EXPECT_EQ(GatherSelectionSketch(root, &work, &count, kMark, 0), 0);
  // As a residue, atom 0 does not count even when selected; adding the ordinary atom 1 turns the
  // answer to 1.
  SkRec<SkAtom>(a, 0)->element = kElemResidue;
  a->items[0].flags |= kItemSelected;
  EXPECT_EQ(HasSelectedBasisObj(a), 0);
  a->items[1].flags |= kItemSelected;
  EXPECT_EQ(HasSelectedBasisObj(a), 1);
}

}  // namespace
