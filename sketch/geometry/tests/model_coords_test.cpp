// Restoring original coordinates of models and writing drawn coordinates
// back into them.
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/geometry/model_coords.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

// Two bonded atoms drawn at the given points, read from a file with
// original coordinates (0, 0, 0) and (1, 0, 0): 240 sketch units apart.
Sketch* Model(SkPoint a, SkPoint b, int32_t state) {
  Sketch* s = NewSketch(4);
  int32_t i = AddAtomObj(s, a);
  int32_t j = AddAtomObj(s, b);
  AddBondObj(s, 1, i, j);
  const double oa[3] = {0, 0, 0}, ob[3] = {1, 0, 0};
  SkSetAtomFileXYZ(s, i, oa);
  SkSetAtomFileXYZ(s, j, ob);
  s->modelState = state;
  RecalcChangedBounds(s);
  return s;
}

TEST(ModelCoords, ScaleIsFoundOnlyWhenTheDistancesDiffer) {
  SketchHolder same(Model({1000, 1000}, {1000, 1240}, kModelRotated));
  double scale = 0;
  int perAxis = -1;
  double vec[3];
  EXPECT_EQ(GetModelScale(same, &scale, &perAxis, vec), 0);
  EXPECT_DOUBLE_EQ(scale, 1.0);
  EXPECT_EQ(perAxis, 0);
  SketchHolder bigger(Model({1000, 1000}, {1000, 1480}, kModelRotated));
  EXPECT_EQ(GetModelScale(bigger, &scale, &perAxis, vec), 1);
  EXPECT_DOUBLE_EQ(scale, 2.0);
}

TEST(ModelCoords, RestoringWithoutRescaleStillRecentres) {
  ScopedVirtualDrawing drawing;
  SketchHolder s(Model({1000, 1000}, {1000, 1240}, kModelRotated));
  RestoreModelCoords(s, 0);  // a level without containers restores nothing
  EXPECT_EQ(s->modelState, kModelRotated);
  RestoreOriginalCoords(s);
  EXPECT_EQ(s->modelState, kModel);
  EXPECT_EQ(AtomRec(s, 0)->xInt, 880);
  EXPECT_EQ(AtomRec(s, 0)->yInt, 1120);
  EXPECT_EQ(AtomRec(s, 1)->xInt, 1120);
  EXPECT_EQ(AtomRec(s, 1)->yInt, 1120);
}

TEST(ModelCoords, RestoringKeepsTheDrawnSize) {
  ScopedVirtualDrawing drawing;
  SketchHolder s(Model({1000, 1000}, {1000, 1480}, kModelRotated));
  RestoreOriginalCoords(s);
  EXPECT_EQ(AtomRec(s, 1)->xInt - AtomRec(s, 0)->xInt, 480);
  EXPECT_EQ(AtomRec(s, 0)->yInt, AtomRec(s, 1)->yInt);
  EXPECT_EQ((AtomRec(s, 0)->xInt + AtomRec(s, 1)->xInt) / 2, 1000);
  EXPECT_EQ(AtomRec(s, 0)->yInt, 1240);
}

TEST(ModelCoords, OnlyRotatedModelsUnderTheFilterAreRestoredOnce) {
  SketchHolder top(NewSketch(2));
  int32_t g = AddChildSketchObj(top, Model({1000, 1000}, {1000, 1240}, kModelRotated));
  Sketch* c = GetObjChildSketch(top, g);
  RestoreModelCoords(top, kItemSelected);
  EXPECT_EQ(c->modelState, kModelRotated);
  top->items[g].flags |= kItemSelected;
  RestoreModelCoords(top, kItemSelected);
  EXPECT_EQ(c->modelState, kModel);
  EXPECT_EQ(AtomRec(c, 0)->yInt, AtomRec(c, 1)->yInt);
  AtomRec(c, 0)->xInt = 5;  // a later edit is not undone by a second restore
  RestoreModelCoords(top, kItemSelected);
  EXPECT_EQ(AtomRec(c, 0)->xInt, 5);
}

TEST(ModelCoords, WritingBackTakesTheDrawnShapeToTheOriginalCentre) {
  SketchHolder s(Model({1000, 1000}, {1000, 1240}, kModelRotated));
  WriteBackModelCoords(s);
  double a[3], b[3];
  SkGetAtomFileXYZ(s, 0, a);
  SkGetAtomFileXYZ(s, 1, b);
  // The atom drawn higher gets the higher file y: the file holds the
  // drawing, not its mirror image.
  EXPECT_NEAR(a[0], 0.5, 1e-9);
  EXPECT_NEAR(a[1], 0.5, 1e-9);
  EXPECT_NEAR(b[0], 0.5, 1e-9);
  EXPECT_NEAR(b[1], -0.5, 1e-9);
  SketchHolder plain(Model({1000, 1000}, {1000, 1240}, kModel));
  WriteBackModelCoords(plain);
  SkGetAtomFileXYZ(plain, 1, b);
  EXPECT_DOUBLE_EQ(b[0], 1.0);
}

}  // namespace
