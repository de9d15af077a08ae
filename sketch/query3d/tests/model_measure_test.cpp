// Measured values on a 3D model read from a molfile that another toolkit
// wrote, against that toolkit's own measurements (tests/data: model.mol
// and model_reference.txt, made by make_model_reference.py).
#include "sketch/chem/records/feature3d.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/molfile/tests/molfile_test_support.h"
#include "sketch/query3d/geometry3d.h"
#include "sketch/query3d/tests/query3d_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Reference {
  int32_t type;
  std::vector<int32_t> atoms;  // 1-based
  double value;
};

std::vector<Reference> References(const std::string& path) {
  std::vector<Reference> out;
  std::ifstream ref(path);
  std::string line;
  while (std::getline(ref, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    Reference r{kind == "distance" ? 56 : kind == "angle" ? 59 : 62, {}, 0};
    size_t n = r.type == 56 ? 2 : r.type == 59 ? 3 : 4;
    for (size_t k = 0; k < n; ++k) {
      int32_t a = 0;
      in >> a;
      r.atoms.push_back(a);
    }
    in >> r.value;
    out.push_back(r);
  }
  return out;
}

void ExpectReferences(Sketch* s, const std::vector<Reference>& refs, const char* what) {
  auto atoms = query3d_test::ItemsOfType(s, kObjAtom);
  ASSERT_EQ(atoms.size(), 9u);
  for (const Reference& r : refs) {
    std::vector<int32_t> basis;
    for (int32_t a : r.atoms) basis.push_back(atoms[static_cast<size_t>(a - 1)]);
    EXPECT_NEAR(Measure3DFeature(s, r.type, basis), r.value, 2e-3) << what << " type " << r.type;
  }
}

TEST(ModelMeasure, ValuesMatchTheWritingToolkitOnTheDrawingAndTheModel) {
  std::string dir = std::string(VOKA_SOURCE_ROOT) + "/sketch/query3d/tests/data/";
  std::vector<Reference> refs = References(dir + "model_reference.txt");
  ASSERT_EQ(refs.size(), 3u);
  // Read plainly, the drawing holds the file's coordinates (y mirrored).
  SketchHolder plain(molfile_test::ReadText(Slurp(dir + "model.mol")));
  ASSERT_NE(plain.s, nullptr);
  ExpectReferences(plain, refs, "drawing");
  // Read as File > Open does: the molecule's group is the 3D model.
  Sketch* root = molfile_test::ReadText(Slurp(dir + "model.mol"), 1);
  ASSERT_NE(root, nullptr);
  SketchHolder holder(root);
  Sketch* s = nullptr;
  for (int32_t i = 0; i < root->itemCount && !s; ++i) s = GetObjChildSketch(root, i);
  ASSERT_NE(s, nullptr);
  MarkSketchAsModel(s);  // as opening a file with 3D coordinates does
  ASSERT_TRUE(Is3DModelSketch(s));
  // The drawing is flattened; the model keeps the file's coordinates.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkType(s, i) == kObjAtom) {
      double p[3];
      SkGetAtomXYZ(s, i, p);
      p[2] = 0;
      SkSetAtomXYZ(s, i, p);
    }
  ExpectReferences(s, refs, "model");
  // In a model the legs of an angle of lines are 1.5 angstroms (360 sketch
  // units) long, whatever the drawing's bond length.
  auto atoms = query3d_test::ItemsOfType(s, kObjAtom);
  int32_t l1 = query3d_test::Feature(s, kObj3DLine, {atoms[0], atoms[1]});
  int32_t l2 = query3d_test::Feature(s, kObj3DLine, {atoms[2], atoms[3]});
  ASSERT_GE(l1, 0);
  ASSERT_GE(l2, 0);
  for (int32_t l : {l1, l2}) {
    auto* f = SkRec<Sk3DObject>(s, l);
    const double dir[3] = {l == l1 ? 1.0 : 0.0, l == l1 ? 0.0 : 1.0, 0.0};
    for (int k = 0; k < 3; ++k) {
      f->point[k] = f->pointModel[k] = (k == 2 && l == l2) ? 240.0 : 0.0;
      f->dir[k] = f->dirModel[k] = dir[k];
    }
  }
  Closest3D arc{};
  EXPECT_NEAR(Measure3DValue(s, 60, {l1, l2}, 1, &arc), 90.0, 1e-9);
  EXPECT_NEAR(Length3(arc.d1), 180.0, 1e-9);
}

}  // namespace
