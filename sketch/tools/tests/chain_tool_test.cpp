// The chain tool driven by scripted mouse tracks: counts, the sprout
// direction, stretching, flips, ring closure, clicks, refused start atoms
// and atoms lying on each other.
#include "sketch/chem/perception/edit_geometry.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/undo.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/chain_tool.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/tools/tests/tools_fixtures.h"
#include "sketch/tools/tests/xor_line_log.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/grid.h"
#include "sketch/view/window_stack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const double kStep = std::cos(M_PI / 6) * 198.4248;

class ChainTool : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    VokaDrawRecorderStart(0);
  }
  void TearDown() override {
    VokaDrawRecorderStop();
    VokaDrawRecorderClear();
    CanvasTest::TearDown();
  }
  // The only molecule's sketch.
  Sketch* Molecule() {
    for (int32_t i = 0; i < sketch()->itemCount; ++i)
      if (sketch()->items[i].type == kObjMolGroup && !(sketch()->items[i].flags & kItemDeleted))
        return GetObjChildSketch(sketch(), i);
    return nullptr;
  }
  // Atoms of a sketch in item order.
  static std::vector<SkPoint> Atoms(Sketch* s) {
    std::vector<SkPoint> out;
    for (int32_t i = 0; s && i < s->itemCount; ++i)
      if (s->items[i].type == kObjAtom && !(s->items[i].flags & kItemDeleted)) out.push_back(SkGetAtomPoint(s, i));
    return out;
  }
  // A molecule of two bonded atoms; answers its sketch and atoms.
  Sketch* TwoAtoms(SkPoint a, SkPoint b, int32_t* first, int32_t* second) {
    Sketch* c = NewMoleculeWithAtom(sketch(), a, first);
    *second = AddAtomObj(c, b);
    AddBondObj(c, 1, *first, *second);
    return c;
  }
};

double Dist(SkPoint a, SkPoint b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }

TEST_F(ChainTool, BondCountIsTheDistanceInAxisStepsRoundedHalfUp) {
  struct Row {
    double steps;
    int32_t bonds;
  };
  const Row rows[] = {{0.3, 1}, {1.2, 1}, {2.4, 2}, {2.5, 3}, {2.6, 3}, {3.9, 4}};
  for (const Row& r : rows) {
    SkPoint start{60, 300};
    int32_t x = start.x + static_cast<int32_t>(std::ceil(r.steps * kStep));
    mouse.Drag({{start.x + 80, start.y}, {x, start.y}});
    DoChainTool(sketch(), start);
    Sketch* m = Molecule();
    ASSERT_NE(m, nullptr) << r.steps;
    // Empty space: the start atom is new, so the label counts bonds + 1.
    EXPECT_EQ(CountBelow(sketch(), kObjBond), r.bonds) << r.steps;
    EXPECT_EQ(CountBelow(sketch(), kObjAtom), r.bonds + 1) << r.steps;
    DeleteObj(sketch(), 0);
    CompactSketch(sketch(), 1);
  }
}

TEST_F(ChainTool, ZigZagStartsAboveAnEastwardAxisAtStandardLength) {
  SkPoint start{60, 300};
  mouse.Drag({{start.x + 100, start.y + 4}, {start.x + 520, start.y + 6}});
  BeginSketchDrawing();
  DoChainTool(sketch(), start);
  EndSketchDrawing();
  std::vector<SkPoint> a = Atoms(Molecule());
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0].x, start.x);
  EXPECT_EQ(a[0].y, start.y);
  // First bond at +30 degrees (up), then -30, then +30.
  EXPECT_NEAR(a[1].x, start.x + kStep, 1);
  EXPECT_NEAR(a[1].y, start.y - 99, 1);
  EXPECT_NEAR(a[2].y, start.y, 1);
  EXPECT_NEAR(a[3].y, start.y - 99, 2);
  for (size_t i = 1; i < a.size(); ++i) EXPECT_NEAR(Dist(a[i - 1], a[i]), 198.4, 1.5);
  // One snapshot, taken for the build.
  EXPECT_TRUE(HasUndoSnapshot());
  // The zig-zag was shown, and every line of it erased again.
  XorLineLog lines = TakeXorLines();
  EXPECT_GT(lines.drawn, 0);
  EXPECT_TRUE(lines.allErased);
}

TEST_F(ChainTool, FromAnAtomTheFirstBondFollowsTheSproutDirection) {
  int32_t a0 = -1, a1 = -1;
  Sketch* c = TwoAtoms({200, 300}, {398, 300}, &a0, &a1);
  SkPoint b = SkGetAtomPoint(c, a1);
  SkRealPoint v{0, 0};
  // Chain-end sprouts turn left and right in turn: the tool's own call
  // starts from the same turn.
  ResetSproutZigzagForTest();
  ComputeSproutPoint(c, a1, &v, 0, 1, 198);
  ResetSproutZigzagForTest();
  SkPoint sprout{b.x + static_cast<int32_t>(v.x), b.y + static_cast<int32_t>(v.y)};
  double sigma = VectorAngle(b, sprout);
  // The mouse lies 31 degrees counter-clockwise of the sprout line: the
  // chain's axis is 30 degrees off it and the first bond lies along it.
  double axis = sigma + 31 * M_PI / 180;
  auto at = [&](double d) {
    return SkPoint{b.x + static_cast<int32_t>(d * std::cos(axis)), b.y - static_cast<int32_t>(d * std::sin(axis))};
  };
  mouse.Drag({at(90), at(200), at(2 * kStep)});
  DoChainTool(sketch(), b);
  // The chain grew the molecule: 2 new atoms (the label shows 2).
  ASSERT_EQ(CountBelow(sketch(), kObjMolGroup), 1);
  std::vector<SkPoint> atoms = Atoms(c);
  ASSERT_EQ(atoms.size(), 4u);
  EXPECT_EQ(CountBelow(sketch(), kObjBond), 3);
  SkPoint first = atoms[2];
  EXPECT_NEAR(VectorAngle(b, first), sigma, 0.01);
  EXPECT_NEAR(Dist(b, first), 198, 1.5);
}

TEST_F(ChainTool, ShiftKeepsTheCountAndStretchesTheBonds) {
  SkPoint start{60, 300};
  int32_t far = start.x + static_cast<int32_t>(4 * kStep);
  mouse.Drag({{start.x + 100, start.y}, {start.x + 280, start.y}, {far, start.y}}, {0, 0, kDragShift});
  DoChainTool(sketch(), start);
  std::vector<SkPoint> a = Atoms(Molecule());
  ASSERT_EQ(a.size(), 3u);
  double stretched = (far - start.x) / (2 * std::cos(M_PI / 6));
  EXPECT_NEAR(Dist(a[0], a[1]), stretched, 2);
  EXPECT_NEAR(a[2].x, far, 3);
  EXPECT_NEAR(a[2].y, start.y, 3);
}

TEST_F(ChainTool, OnlyASteepFarCrossingOfTheAxisFlipsTheZigZag) {
  struct Row {
    const char* what;
    std::vector<SkPoint> moves;  // offsets from the start
    bool flipped;
  };
  const Row rows[] = {
      {"straight", {{300, 0}, {515, -5}, {525, 150}}, false},
      {"steep and far", {{300, 0}, {515, -5}, {520, -150}, {525, 150}}, true},
      {"within 71 units", {{300, 0}, {515, -5}, {520, -50}, {525, 50}}, false},
      {"just beyond 71 units", {{300, 0}, {515, -5}, {520, -78}, {525, 78}}, true},
      // With the second point on the axis, the third lies exactly its
      // offset from the line the flip measures against: 71 units is
      // still within, 72 beyond.
      {"exactly 71 units", {{300, 0}, {515, 0}, {520, -71}, {525, 71}}, false},
      {"72 units", {{300, 0}, {515, 0}, {520, -72}, {525, 72}}, true},
  };
  for (const Row& r : rows) {
    SkPoint start{60, 300};
    std::vector<SkPoint> track;
    for (SkPoint d : r.moves) track.push_back({start.x + d.x, start.y + d.y});
    mouse.Drag(track);
    DoChainTool(sketch(), start);
    std::vector<SkPoint> a = Atoms(Molecule());
    ASSERT_GE(a.size(), 3u) << r.what;
    // Side +1 puts the first atom counter-clockwise of the axis, which
    // PointSideOfLine calls 1.
    int side = PointSideOfLine(a[1], a[0], a[2]);
    EXPECT_EQ(side == -1, r.flipped) << r.what;
    DeleteObj(sketch(), 0);
    CompactSketch(sketch(), 1);
  }
}

TEST_F(ChainTool, CtrlShiftLandsTheEndOnAnAtomAndClosesARing) {
  // X - Z - Y, Y at 7 degrees from X (off every 15-degree step).
  Sketch* c = NewMoleculeWithAtom(sketch(), {100, 300}, nullptr);
  int32_t x = 0;
  int32_t z = AddAtomObj(c, {270, 410});
  int32_t y = AddAtomObj(c, {440, 258});
  AddBondObj(c, 1, x, z);
  AddBondObj(c, 1, z, y);
  SkPoint X = SkGetAtomPoint(c, x), Y = SkGetAtomPoint(c, y);
  uint32_t both = kDragShift | kDragCtrl;
  mouse.Drag({{200, 290}, {Y.x - 2, Y.y + 1}, {Y.x + 6, Y.y + 5}}, {0, 0, both});
  DoChainTool(sketch(), X);
  ASSERT_EQ(CountBelow(sketch(), kObjMolGroup), 1);
  EXPECT_EQ(CountBelow(sketch(), kObjAtom), 4);
  EXPECT_EQ(CountBelow(sketch(), kObjBond), 4);
  std::vector<SkPoint> a = Atoms(c);
  ASSERT_EQ(a.size(), 4u);
  // The new atom lies as far from both ends: the chain was stretched onto Y.
  EXPECT_NEAR(Dist(a[3], X), Dist(a[3], Y), 2);
}

TEST_F(ChainTool, AClickAddsOneBondAsTheSingleBondToolWould) {
  SkPoint start{60, 300};
  mouse.Drag({{start.x + 2, start.y + 1}});
  DoChainTool(sketch(), start);
  EXPECT_EQ(CountBelow(sketch(), kObjAtom), 2);
  EXPECT_EQ(CountBelow(sketch(), kObjBond), 1);
  // Back into the start handle before the release: a click again.
  mouse.Drag({{start.x + 400, start.y}, {start.x + 1, start.y}});
  DoChainTool(sketch(), start);
  EXPECT_EQ(CountBelow(sketch(), kObjBond), 2);
}

TEST_F(ChainTool, ALockedOrResidueStartAtomDrawsNothing) {
  for (int residue : {0, 1}) {
    SketchHolder s(NewSketch(4));
    int32_t a = -1;
    Sketch* c = NewMoleculeWithAtom(s, {100, 300}, &a);
    if (residue)
      SkRec<SkAtom>(c, a)->element = kElemResidue;
    else
      c->items[a].flags |= kItemLocked;
    FreeUndoSnapshot();
    mouse.Drag({{200, 300}, {600, 300}});
    BeginSketchDrawing();
    DoChainTool(s, {100, 300});
    EndSketchDrawing();
    EXPECT_EQ(CountBelow(s, kObjAtom), 1) << residue;
    EXPECT_EQ(TakeXorLines().drawn, 0) << residue;
    EXPECT_FALSE(HasUndoSnapshot()) << residue;
  }
}

// Two atoms on the same spot give a bond length of zero; a chain from one
// of them used to search forever for its bond count.
TEST_F(ChainTool, AtomsOnEachOtherGrowAChainAtTheStandardLength) {
  int32_t a0 = -1, a1 = -1;
  Sketch* c = TwoAtoms({100, 300}, {100, 300}, &a0, &a1);
  mouse.Drag({{200, 300}, {100 + static_cast<int32_t>(2 * kStep), 300}});
  DoChainTool(sketch(), {100, 300});
  // Two new atoms at the standard length (the pair on one spot may be
  // fused afterwards, as any overlapping atoms are).
  std::vector<SkPoint> a = Atoms(c);
  ASSERT_GE(a.size(), 3u);
  size_t n = a.size();
  EXPECT_NEAR(Dist(a[n - 2], a[n - 1]), 198.4, 1.5);
  EXPECT_NEAR(Dist(a[0], a[n - 2]), 198.4, 1.5);
}

TEST(ChainGeometry, AxisSnapsToFifteenDegreesUnlessNearThePreferredAngle) {
  struct Row {
    double mouseDeg, preferredDeg, axisDeg;
  };
  const Row rows[] = {
      {8, 0, 15}, {7, 0, 0}, {4, 0, 0},      // within 5 degrees of 0 stays 0
      {44, 40, 40}, {46, 40, 45}, {52, 40, 45},
      {100, 97, 97},  // the preferred angle need not be a multiple of 15
  };
  for (const Row& r : rows) {
    SkPoint s{0, 0};
    double m = r.mouseDeg * M_PI / 180;
    SkPoint p{static_cast<int32_t>(1000 * std::cos(m)), -static_cast<int32_t>(1000 * std::sin(m))};
    double axis = SnapChainAxis(s, &p, 15, r.preferredDeg * M_PI / 180);
    EXPECT_NEAR(axis * 180 / M_PI, r.axisDeg, 1e-6) << r.mouseDeg;
    // The mouse moved onto the axis at its own distance.
    EXPECT_NEAR(std::hypot(p.x, p.y), 999, 1.5) << r.mouseDeg;
    EXPECT_NEAR(VectorAngle(s, p) * 180 / M_PI, r.axisDeg, 0.2) << r.mouseDeg;
  }
}

}  // namespace
