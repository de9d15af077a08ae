// Edit > Clear on atoms that 3D features rest on: a centroid that keeps two
// of its atoms stays with those two, found again after the sketch is
// renumbered; a distance that loses an end goes with it.
#include "core/framework/window_ops.h"
#include "draw/tests/draw_program.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/query3d/tests/query3d_test_support.h"

#include <set>
#include <vector>

namespace {

struct ClearCase {
  const char* name;
  std::vector<int> cleared;       // which of the three atoms are selected and cleared
  std::set<int> centroidKeeps;    // x positions (in atom order) the centroid still lists; empty: gone
  bool distanceStays;             // the distance between atoms 0 and 1
};

class Query3DBasisClear : public BenzeneWindowTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(Query3DBasisClear, TheFeaturesFollowTheAtomsTheyRestOn) {
  const ClearCase& c = GetParam();
  Menu(513);
  QELWindowRecord* w = Windows().back();
  QELMakeWindowActive(w);
  Pump();
  const int32_t xs[3] = {2000, 2480, 2960};
  WithSketchWindow(w, [&](SketchWindowData* d) {
    Sketch* s = d->sketch;
    std::vector<int32_t> atoms;
    for (int32_t x : xs) atoms.push_back(AddAtomObj(s, SkPoint{x, 2000 + (x - 2000) / 4}));
    ASSERT_GE(query3d_test::Feature(s, kObj3DCentroid, atoms), 0);
    ASSERT_GE(query3d_test::Feature(s, 56, {atoms[0], atoms[1]}), 0);
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    for (int k : c.cleared) s->items[atoms[static_cast<size_t>(k)]].flags |= kItemSelected;
  });
  Menu(774);  // Edit > Clear
  Pump();
  std::set<int> keeps;
  int centroids = 0, distances = 0;
  WithSketchWindow(w, [&](SketchWindowData* d) {
    Sketch* s = d->sketch;
    for (int32_t i : query3d_test::ItemsOfType(s, kObj3DCentroid)) {
      ++centroids;
      for (int32_t b : Get3DBasisList(s, i)) {
        ASSERT_TRUE(SkValidItem(s, b) && s->items[b].type == kObjAtom) << "the list names live atoms";
        keeps.insert(SkGetAtomPoint(s, b).x);
      }
    }
    distances = static_cast<int>(query3d_test::ItemsOfType(s, 56).size());
  });
  EXPECT_EQ(centroids, c.centroidKeeps.empty() ? 0 : 1);
  EXPECT_EQ(keeps, c.centroidKeeps);
  EXPECT_EQ(distances, c.distanceStays ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Clears, Query3DBasisClear,
    ::testing::Values(ClearCase{"TheLastAtom", {2}, {2000, 2480}, true},
                      ClearCase{"TheFirstAtom", {0}, {2480, 2960}, false},
                      ClearCase{"TwoAtoms", {0, 1}, {}, false}),
    [](const ::testing::TestParamInfo<ClearCase>& i) { return i.param.name; });

}  // namespace
