// A molfile with 3D coordinates opens as a model: the molecule keeps the
// file's coordinates beside its drawing, and the fragments of one model
// stay one model. Flat drawings are no models.
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch_types.h"
#include "sketch/molfile/tests/molfile_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads a whole data file from the source tree. A file that cannot be opened gives an empty string
// and no error here.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(VOKA_SOURCE_ROOT) + "/sketch/molfile/tests/data/" + name);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Owns the sketch and disposes it on leaving the test, also when a failed ASSERT returns early; a
// null from a refused read is skipped.
struct Holder {
  explicit Holder(Sketch* sketch) : s(sketch) {}
  ~Holder() {
    if (s) DisposeSketch(s);
  }
  Sketch* s;
};

int32_t MolGroups(Sketch* s) {
  int32_t n = 0;
  // Adds 1 for a molecule group that has a child sketch, at this level only; nested groups need a
  // call on the child.
  for (int32_t i = 0; i < s->itemCount; ++i) n += s->items[i].type == kObjMolGroup && GetObjChildSketch(s, i);
  return n;
}

TEST(MolfileModel, ThreeDCoordinatesMakeTheMoleculeAModel) {
  Holder root(molfile_test::ReadText(Fixture("ethanol_3d_obabel.mol"), 1));
  ASSERT_NE(root.s, nullptr);
  ASSERT_EQ(MolGroups(root.s), 1);
  Sketch* m = GetObjChildSketch(root.s, 0);
  EXPECT_EQ(m->modelState, kModel);
  EXPECT_TRUE(m->flags & kSketch3DSource);
  // No 3D query feature was read.
  EXPECT_FALSE(m->flags & kSketchHas3D);
  // The state belongs to the molecule's own sketch, not to the root that holds it.
  EXPECT_EQ(IsModelSketch(root.s), 0);
}

TEST(MolfileModel, FlatDrawingsAreNoModelsButAThreeDHeaderIsOne) {
  std::string flat = Fixture("ethanol_2d_obabel.mol");
  Holder plain(molfile_test::ReadText(flat, 1));
  ASSERT_NE(plain.s, nullptr);
  Sketch* m = GetObjChildSketch(plain.s, 0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->modelState, 0);
  EXPECT_FALSE(m->flags & (kSketch3DSource | kSketchHas3D));
  // The same flat coordinates under a header that says 3D.
  std::string said3D = flat;
  size_t at = said3D.find("2D\n");
  ASSERT_NE(at, std::string::npos);
  // Overwriting the 2 of "2D" keeps the line's length, so the other header columns stay in place.
  said3D[at] = '3';
  Holder flagged(molfile_test::ReadText(said3D, 1));
  ASSERT_NE(flagged.s, nullptr);
  m = GetObjChildSketch(flagged.s, 0);
  EXPECT_EQ(m->modelState, kModel);
  EXPECT_TRUE(m->flags & kSketch3DSource);
}

TEST(MolfileModel, FragmentsOfOneModelAreGatheredIntoOneNestingGroup) {
  // The expected nesting is root, one nesting group whose sketch is the model, then two fragment
  // groups inside it.
  Holder root(molfile_test::ReadText(Fixture("sodium_acetate_3d_obabel.mol"), 1));
  ASSERT_NE(root.s, nullptr);
  ASSERT_EQ(MolGroups(root.s), 1);
  EXPECT_EQ(root.s->modelState, 0);
  EXPECT_EQ(GetMolType(root.s, 0), kMolTypeNesting);
  Sketch* model = GetObjChildSketch(root.s, 0);
  EXPECT_EQ(model->modelState, kModel);
  ASSERT_EQ(MolGroups(model), 2);
  for (int32_t i = 0; i < model->itemCount; ++i) {
    Sketch* part = GetObjChildSketch(model, i);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->modelState, 0);
    // Starts at 1 so that the 0 expected below proves the call wrote it; the fragment is no model
    // itself but its parent is.
    int rotated = 1;
    EXPECT_EQ(IsParentSketchModel(part, &rotated), 1);
    EXPECT_EQ(rotated, 0);
  }
}

}  // namespace
