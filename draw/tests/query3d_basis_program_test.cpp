// Edit > Clear on atoms that 3D features rest on: a centroid that keeps two
// of its atoms stays with those two, found again after the sketch is
// renumbered; a distance that loses an end goes with it. An atom dragged
// onto another (the view zoomed and scrolled) is fused into it: the
// features name the atom it became, and one that would name it twice
// drops it or goes.
#include "core/framework/window_ops.h"
#include "draw/sketch_window_input.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/query3d/tests/query3d_test_support.h"

#include <set>
#include <vector>

namespace {

constexpr int32_t kDistance = 56;

// A new window with loose atoms, a centroid of the first three and a
// distance between the first two, nothing selected; what the features
// still name afterwards.
class Query3DBasisProgram : public BenzeneWindowTest {
 protected:
  QELWindowRecord* WindowWithFeatures(const std::vector<SkPoint>& points) {
    Menu(513);
    QELWindowRecord* w = Windows().back();
    QELMakeWindowActive(w);
    Pump();
    WithSketchWindow(w, [&](SketchWindowData* d) {
      Sketch* s = d->sketch;
      for (SkPoint p : points) atoms_.push_back(AddAtomObj(s, p));
      ASSERT_GE(query3d_test::Feature(s, kObj3DCentroid, {atoms_[0], atoms_[1], atoms_[2]}), 0);
      ASSERT_GE(query3d_test::Feature(s, kDistance, {atoms_[0], atoms_[1]}), 0);
      for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    });
    return w;
  }
  struct Kept {
    std::set<int> centroidKeeps;  // x positions of the atoms the centroid lists
    int centroids = 0, distances = 0, atoms = 0;
  };
  Kept Read(QELWindowRecord* w) {
    Kept k;
    WithSketchWindow(w, [&](SketchWindowData* d) {
      Sketch* s = d->sketch;
      k.atoms = static_cast<int>(query3d_test::ItemsOfType(s, kObjAtom).size());
      for (int32_t i : query3d_test::ItemsOfType(s, kObj3DCentroid)) {
        ++k.centroids;
        for (int32_t b : Get3DBasisList(s, i)) {
          ASSERT_TRUE(SkValidItem(s, b) && s->items[b].type == kObjAtom) << "the list names live atoms";
          k.centroidKeeps.insert(SkGetAtomPoint(s, b).x);
        }
      }
      k.distances = static_cast<int>(query3d_test::ItemsOfType(s, kDistance).size());
    });
    return k;
  }
  std::vector<int32_t> atoms_;
};

struct ClearCase {
  const char* name;
  std::vector<int> cleared;       // which of the three atoms are selected and cleared
  std::set<int> centroidKeeps;    // x positions (in atom order) the centroid still lists; empty: gone
  bool distanceStays;             // the distance between atoms 0 and 1
};

class Query3DBasisClear : public Query3DBasisProgram, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(Query3DBasisClear, TheFeaturesFollowTheAtomsTheyRestOn) {
  const ClearCase& c = GetParam();
  QELWindowRecord* w = WindowWithFeatures({{2000, 2000}, {2480, 2120}, {2960, 2240}});
  WithSketchWindow(w, [&](SketchWindowData* d) {
    for (int k : c.cleared) d->sketch->items[atoms_[static_cast<size_t>(k)]].flags |= kItemSelected;
  });
  Menu(774);  // Edit > Clear
  Pump();
  Kept kept = Read(w);
  EXPECT_EQ(kept.centroids, c.centroidKeeps.empty() ? 0 : 1);
  EXPECT_EQ(kept.centroidKeeps, c.centroidKeeps);
  EXPECT_EQ(kept.distances, c.distanceStays ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Clears, Query3DBasisClear,
    ::testing::Values(ClearCase{"TheLastAtom", {2}, {2000, 2480}, true},
                      ClearCase{"TheFirstAtom", {0}, {2480, 2960}, false},
                      ClearCase{"TwoAtoms", {0, 1}, {}, false}),
    [](const ::testing::TestParamInfo<ClearCase>& i) { return i.param.name; });

struct FuseCase {
  const char* name;
  int target;                   // the atom (of four) atom 0 is dragged onto
  std::set<int> centroidKeeps;  // x positions the centroid of atoms 0-2 lists
  bool distanceStays;           // the distance between atoms 0 and 1
};

class Query3DBasisFuse : public Query3DBasisProgram, public ::testing::WithParamInterface<FuseCase> {};

TEST_P(Query3DBasisFuse, AnAtomDraggedOntoAnotherIsReplacedInTheFeatures) {
  const FuseCase& c = GetParam();
  // Atoms 0 to 2 carry the features; atom 3 lies apart.
  const std::vector<SkPoint> at = {{2000, 2000}, {2480, 2120}, {2960, 2240}, {2240, 2600}};
  QELWindowRecord* w = WindowWithFeatures(at);
  Menu(6918);  // 200 %
  auto pixel = [w](SkPoint p) {
    POINT out{};
    WithSketchWindow(w, [&](SketchWindowData*) {
      BeginSketchDrawing();
      SkPoint q = VirtualToDevicePoint(p);
      out = POINT{q.x, q.y};
      EndSketchDrawing();
    });
    return out;
  };
  RECT client;
  GetClientRect(w->window, &client);
  for (int k = 0; k < 200 && pixel(at[0]).x > client.right / 4; ++k) {
    SendMessageA(w->window, WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    Pump();
  }
  for (int k = 0; k < 200 && pixel(at[0]).y > client.bottom / 4; ++k) {
    SendMessageA(w->window, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    Pump();
  }
  SendMessageA(w->window, kQueryFirst + 0, 1000, -1);  // the Select tool
  Pump();
  POINT from = pixel(at[0]), to = pixel(at[static_cast<size_t>(c.target)]);
  ASSERT_LT(to.x, client.right);
  ASSERT_LT(to.y, client.bottom);
  VokaAgentAdvanceClock(2000);
  ASSERT_TRUE(VokaAgentMouseDown(w->window, from.x, from.y, VOKA_BUTTON_LEFT));
  for (int k = 1; k <= 8; ++k)
    VokaAgentMouseMove(w->window, from.x + (to.x - from.x) * k / 8, from.y + (to.y - from.y) * k / 8);
  ASSERT_TRUE(VokaAgentMouseUp(w->window, to.x, to.y, VOKA_BUTTON_LEFT));
  Pump();
  Kept kept = Read(w);
  EXPECT_EQ(kept.atoms, 3) << "the dragged atom was fused";
  EXPECT_EQ(kept.centroids, 1);
  EXPECT_EQ(kept.centroidKeeps, c.centroidKeeps);
  EXPECT_EQ(kept.distances, c.distanceStays ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fusions, Query3DBasisFuse,
    ::testing::Values(FuseCase{"OntoAnAtomOutsideTheLists", 3, {2240, 2480, 2960}, true},
                      FuseCase{"OntoAnAtomOfTheLists", 1, {2480, 2960}, false}),
    [](const ::testing::TestParamInfo<FuseCase>& i) { return i.param.name; });

}  // namespace
