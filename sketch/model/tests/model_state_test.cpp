// Model states of sketch trees: 3D detection, rotation marks, searches
// under the selection, sharing and the selection coverage.
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

namespace {

// New items come selected; the tests start from no selection.
void Deselect(Sketch* s) {
  // The null check ends the recursion, because the child lookup is made for every item, including
  // atoms and bonds that hold no sketch.
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    s->items[i].flags &= ~kItemSelected;
    Deselect(GetObjChildSketch(s, i));
  }
}

// A top sketch with two mol groups, each holding a bonded pair of atoms.
struct TwoGroups {
  SketchHolder top{NewSketch(4)};
  int32_t g1, g2;
  Sketch* c1;
  Sketch* c2;
  TwoGroups() {
    Sketch* a = NewSketch(4);
    AddChain(a, 2);
    Sketch* b = NewSketch(4);
    AddChain(b, 2, 1000);
    g1 = AddChildSketchObj(top, a);
    g2 = AddChildSketchObj(top, b);
    // The children are read back through the top sketch instead of reusing a and b, so the tests
    // work on the sketches the groups really hold.
    c1 = GetObjChildSketch(top, g1);
    c2 = GetObjChildSketch(top, g2);
    Deselect(top);
  }
};

TEST(ModelState, FlatMoleculeIsNoModelZOrTheFlagMakesOne) {
  SketchHolder s(NewSketch(4));
  auto atoms = AddChain(s, 2);
  // Both atoms lie flat and the source flag is clear, so marking leaves the plain state. Once the
  // flag is set, the same call on the same flat atoms gives kModel.
  MarkSketchAsModel(s);
  EXPECT_EQ(s->modelState, kModelPlain);
  s->flags |= kSketch3DSource;
  MarkSketchAsModel(s);
  EXPECT_EQ(s->modelState, kModel);
  SketchHolder t(NewSketch(4));
  auto more = AddChain(t, 2);
  const double z[3] = {0, 0, 12};
  // One atom off the plane is enough: the other keeps the depth AddChain gave it.
  SkSetAtomXYZ(t, more[1], z);
  EXPECT_EQ(HasThreeDCoordinates(t), 1);
}

TEST(ModelState, RotationMarksReachModelsUnderSelectedGroups) {
  TwoGroups t;
  t.c1->modelState = kModel;
  t.c2->modelState = kModel;
  t.top->items[t.g1].flags |= kItemSelected;
  // A selected model that is not rotated does not count here; the result turns to 1 after the
  // marking below.
  EXPECT_EQ(HasRotatedModel(t.top, kItemSelected), 0);
  // Only g1 carries the mask flag, so c1 becomes rotated while c2, an equal model under an
  // unselected group, stays as it was.
  MarkSelectedModelsRotated(t.top, kItemSelected);
  EXPECT_EQ(t.c1->modelState, kModelRotated);
  EXPECT_EQ(t.c2->modelState, kModel);
  EXPECT_EQ(HasRotatedModel(t.top, kItemSelected), 1);
  // Taking the rotation away leads back to kModel, not to kModelPlain, so the sketch remains a
  // model.
  SetModelRotated(t.top, t.g1, 0);
  EXPECT_EQ(t.c1->modelState, kModel);
  int rotated = -1;
  // The question is about the parents: c1 is a model itself, but its top sketch is still plain, so
  // the answer is 0. The rotated output is checked only after a model parent has been found.
  EXPECT_EQ(IsParentSketchModel(t.c1, &rotated), 0);
  t.top->modelState = kModelRotated;
  EXPECT_EQ(IsParentSketchModel(t.c1, &rotated), 1);
  EXPECT_EQ(rotated, 1);
}

TEST(ModelState, FindAndClearSelectedModels) {
  TwoGroups t;
  t.c2->modelState = kModel;
  EXPECT_EQ(FindSelectedModel(t.top, kItemSelected), nullptr);
  t.c2->items[0].flags |= kItemSelected;  // an atom selected inside the model
  // A selected item inside the model is enough to find it, even though its group in the top sketch
  // is unselected. Below, the reverse case holds: the group is selected and the items inside are
  // not.
  EXPECT_EQ(FindSelectedModel(t.top, kItemSelected), t.c2);
  t.c2->items[0].flags &= ~kItemSelected;
  t.top->items[t.g2].flags |= kItemSelected;
  EXPECT_EQ(FindSelectedModel(t.top, kItemSelected), t.c2);
  ClearSelectedModels(t.top, kItemSelected);
  EXPECT_EQ(t.c2->modelState, kModelPlain);
}

TEST(ModelState, ShareModelAsksWheneverEitherSketchIsAModel) {
  TwoGroups t;
  // Two plain sketches count as sharing, so 1 does not mean that a model exists.
  EXPECT_EQ(ShareModel(t.c1, t.c2), 1);
  t.c1->modelState = kModel;
  EXPECT_EQ(ShareModel(t.c1, t.c2), 0);
  t.c1->modelState = kModelPlain;
  t.top->modelState = kModel;
  // Two children of one model share it.
  EXPECT_EQ(ShareModel(t.c1, t.c2), 1);
  t.top->items[t.g1].flags |= kItemSelected;
  t.top->items[t.g2].flags |= kItemSelected;
  Sketch* first = nullptr;
  // The output receives the child of the first selected group, here c1, and not the common model
  // above it.
  EXPECT_EQ(SelectedGroupsShareModel(t.top, &first), 1);
  EXPECT_EQ(first, t.c1);
}

TEST(ModelState, SelectionCoverageCountsContainersByTheirChildren) {
  SketchHolder s(NewSketch(2));
  Sketch* c = NewSketch(4);
  AddChain(c, 2);
  int32_t g = AddChildSketchObj(s, c);
  Sketch* child = GetObjChildSketch(s, g);
  Deselect(s);
  // The result has three levels: 0 for nothing selected, 1 for a part and 2 for everything. One of
  // the three child items gives 1.
  EXPECT_EQ(GetSelectionCoverage(s), 0);
  child->items[0].flags |= kItemSelected;
  EXPECT_EQ(GetSelectionCoverage(s), 1);
  for (int32_t i = 0; i < child->itemCount; ++i) child->items[i].flags |= kItemSelected;
  // All three child items are selected while the group's own flag is still clear, and that already
  // counts as full coverage.
  EXPECT_EQ(GetSelectionCoverage(s), 2);
  // The only selected item is a container with a fully selected child.
  s->items[g].flags |= kItemSelected;
  EXPECT_EQ(GetSelectionCoverage(s), 2);
}

TEST(ModelState, PropagationAndCountingOfModels) {
  TwoGroups t;
  EXPECT_EQ(CountModels(t.top), 0);
  t.top->modelState = kModelRotated;
  EXPECT_EQ(CountModels(t.top), 1);  // inner models are not counted
  PropagateModelState(t.top);
  EXPECT_EQ(t.c1->modelState, kModelRotated);
  EXPECT_EQ(t.c2->modelState, kModelRotated);
  EXPECT_EQ(CountModels(t.top), 1);
  t.top->modelState = kModelPlain;
  // With the top sketch plain again, counting goes down to the children, which kept the state
  // propagated to them, and finds two.
  EXPECT_EQ(CountModels(t.top), 2);
  ClearAllModelStates(t.top);
  EXPECT_EQ(CountModels(t.top), 0);
}

TEST(ModelState, PartlySelectedModelBelowAnUnselectedGroup) {
  TwoGroups t;
  t.c1->modelState = kModel;
  EXPECT_EQ(HasPartlySelectedModel(t.top), 0);
  t.c1->items[0].flags |= kItemSelected;
  // One of the model's three items is selected and its group is not, which makes the model partly
  // selected; clearing then turns it plain.
  EXPECT_EQ(HasPartlySelectedModel(t.top), 1);
  ClearPartlySelectedModels(t.top);
  EXPECT_EQ(t.c1->modelState, kModelPlain);
}

}  // namespace
