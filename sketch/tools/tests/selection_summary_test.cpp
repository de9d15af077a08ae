// The selection summary over molecules, loose bonds and shapes.
#include "sketch/tools/selection_summary.h"

#include "sketch/geometry/point_array.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Checks what GetSelectionSummary reports for selections built by hand in small sketches. A test
// fills a sketch through the object factory, sets or clears kItemSelected on chosen items, and
// reads the result through Summary. New objects arrive already selected, so some tests use them as
// added, while others call SelectNone first to start from nothing. SelectNone recurses into child
// sketches because a molecule group keeps its atoms and bonds there, where a flag left set would
// still be counted.
void SelectNone(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    s->items[i].flags &= ~kItemSelected;
    if (Sketch* c = GetObjChildSketch(s, i)) SelectNone(c);
  }
}

SelectionSummary Summary(Sketch* s) {
  SelectionSummary r;
  GetSelectionSummary(s, &r);
  return r;
}

TEST(SelectionSummaryTest, EmptySelection) {
  SketchHolder s(NewSketch(2));
  AddRectObj(s, {0, 0, 10, 10});
  SelectNone(s);
  SelectionSummary r = Summary(s);
  EXPECT_EQ(r.selectedCount, 0);
  EXPECT_EQ(r.visitedCount, 0);
  EXPECT_EQ(r.notEmpty, 0);
  // With nothing selected the "all" flags must be 0, not true for want of a counterexample.
  EXPECT_EQ(r.allGraphic + r.allPlus + r.allRlogic + r.allNoStructure + r.allRgroupLabels + r.residueOnly, 0);
  // No metafile is -1 because 0 is a valid item index.
  EXPECT_EQ(r.metaIndex, -1);
  EXPECT_EQ(r.oleIndex, -1);
}

TEST(SelectionSummaryTest, AWholeMoleculeGroup) {
  SketchHolder s(NewSketch(2));
  AddChain(s, 10, 0, 0);
  SetSketchStructureForm(s, kFormMolecule);
  SelectNone(s);
  ASSERT_EQ(s->items[0].type, kObjMolGroup);
  s->items[0].flags |= kItemSelected;
  SelectionSummary r = Summary(s);
  EXPECT_EQ(r.selectedCount, 1);
  // Only the group is flagged, yet its contents are visited too: 10 atoms, 9 bonds and the group
  // itself make 20.
  EXPECT_EQ(r.visitedCount, 20);
  EXPECT_EQ(r.hasMolecule, 1);
  EXPECT_EQ(r.wholeOrBranched, 1);
  EXPECT_EQ(r.hasBonds, 1);
  EXPECT_EQ(r.looseBondCount, 0);
  EXPECT_EQ(r.looseAtomCount, 0);
  EXPECT_EQ(r.allGraphic, 0);
}

TEST(SelectionSummaryTest, ThreeBondsOfAMolecule) {
  SketchHolder s(NewSketch(2));
  AddChain(s, 10, 0, 0);
  SetSketchStructureForm(s, kFormMolecule);
  SelectNone(s);
  Sketch* c = GetObjChildSketch(s, 0);
  ASSERT_NE(c, nullptr);
  int32_t picked = 0;
  for (int32_t i = 0; i < c->itemCount && picked < 3; ++i)
    if (c->items[i].type == kObjBond) {
      c->items[i].flags |= kItemSelected;
      ++picked;
    }
  SelectionSummary r = Summary(s);
  // The group holding the bonds is not flagged, so it adds nothing here, unlike in the whole-group
  // case.
  EXPECT_EQ(r.visitedCount, 3);
  EXPECT_EQ(r.hasBonds, 1);
  // Three selected bonds still give 1, so this value is not the number of bonds.
  EXPECT_EQ(r.looseBondCount, 1);
  EXPECT_EQ(r.hasMolecule, 0);
  EXPECT_EQ(r.looseAtomCount, 0);
}

TEST(SelectionSummaryTest, AtomsWithTwoSelectedBondsAreBranched) {
  SketchHolder s(NewSketch(8));
  auto atoms = AddChain(s, 3, 0, 0);
  SelectNone(s);
  // The middle atom of three, so both bonds selected below meet at it; this sets wholeOrBranched
  // without any molecule group.
  s->items[atoms[1]].flags |= kItemSelected;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjBond) s->items[i].flags |= kItemSelected;
  SelectionSummary r = Summary(s);
  EXPECT_EQ(r.wholeOrBranched, 1);
  EXPECT_EQ(r.looseAtomCount, 1);
  EXPECT_EQ(r.looseBondCount, 1);
  EXPECT_EQ(r.hasMolecule, 0);
}

TEST(SelectionSummaryTest, ShapesAndTheirAllFlags) {
  SketchHolder s(NewSketch(8));
  AddRectObj(s, {0, 0, 10, 10});
  AddEllipseObj(s, {0, 0, 10, 10});
  int32_t p1 = AddPolylineObj(s, 1, NewPointArray(3));
  int32_t p2 = AddPolylineObj(s, 1, NewPointArray(3));
  ASSERT_GE(p2, 0);
  // Only the first polyline is smoothed, so hasSmoothed and hasUnsmoothed must both be set by one
  // selection.
  s->items[p1].flags |= kItemSmoothed;
  SelectionSummary r = Summary(s);
  EXPECT_EQ(r.visitedCount, 4);
  EXPECT_EQ(r.allGraphic, 1);
  EXPECT_EQ(r.hasBox, 1);
  EXPECT_EQ(r.hasEllipse, 1);
  EXPECT_EQ(r.hasPolygon, 1);
  EXPECT_EQ(r.hasSmoothed, 1);
  EXPECT_EQ(r.hasUnsmoothed, 1);
  EXPECT_EQ(r.hasMolecule, 0);
  // An excluded item counts as visited and nothing else.
  int32_t t = AddRLogicObj(s, 0, 0, 0, 0);
  ASSERT_GE(t, 0);
  // The lock is what excludes the object: the visited count goes from 4 to 5, but allGraphic stays
  // 1 and hasRlogic stays 0.
  s->items[t].flags |= kItemLocked;
  r = Summary(s);
  EXPECT_EQ(r.visitedCount, 5);
  EXPECT_EQ(r.hasExcluded, 1);
  EXPECT_EQ(r.allGraphic, 1);
  EXPECT_EQ(r.hasRlogic, 0);
}

TEST(SelectionSummaryTest, TwoRLogicObjectsAreNotSingle) {
  SketchHolder s(NewSketch(4));
  AddRLogicObj(s, 0, 0, 0, 0);
  SelectionSummary r = Summary(s);
  EXPECT_EQ(r.singleRlogic, 1);
  EXPECT_EQ(r.allRlogic, 1);
  AddRLogicObj(s, 0, 500, 0, 0);
  r = Summary(s);
  EXPECT_EQ(r.hasRlogic, 1);
  EXPECT_EQ(r.singleRlogic, 0);
}

TEST(SelectionSummaryTest, FirstMetafileIsNamedLaterOnesAreNot) {
  SketchHolder s(NewSketch(4));
  int32_t m = AddMetaObj(s, {0, 0, 10, 10}, 0);
  ASSERT_GE(m, 0);
  EXPECT_EQ(Summary(s).metaIndex, m);
  SelectNone(s);
  AddRectObj(s, {0, 0, 10, 10});
  // SelectNone cleared the metafile, so it is flagged again by hand; the new rectangle is selected
  // from its creation.
  s->items[m].flags |= kItemSelected;
  // The rectangle is visited after the metafile: still first.
  EXPECT_EQ(Summary(s).metaIndex, m);
  SelectNone(s);
  int32_t r = AddRectObj(s, {0, 0, 10, 10});
  (void)r;
  int32_t m2 = AddMetaObj(s, {0, 0, 10, 10}, 0);
  // The rectangle must have the lower index, so that it is visited first and the metafile after it
  // goes unnamed.
  ASSERT_GT(m2, r);
  EXPECT_EQ(Summary(s).metaIndex, -1);
}

}  // namespace
