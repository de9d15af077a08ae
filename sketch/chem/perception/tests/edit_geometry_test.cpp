/*
 * Exercises the geometry used while editing a drawn structure: where a new bond should point,
 * where bond lines end near labels and neighbours, and how a nested sketch is borrowed from its
 * atom. Each test builds a small sketch by hand, calls one of the routines on an atom or bond
 * index, and compares the returned vector or the fields written into the bond records. The zigzag
 * side and the label pieces live outside the sketch, so they are reset around the tests that
 * depend on them. Screen y runs down, while the angles compared here are counted with y up.
 */
#include "sketch/chem/perception/edit_geometry.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/geometry/label_part_list.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/view/window_stack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Owns one sketch for the length of a test. The zigzag reset takes no sketch because that state is
// shared, so without it a chain end could turn according to whichever test ran before.
struct Holder {
  Sketch* s = NewSketch(0);
  Holder() { ResetSproutZigzagForTest(); }
  ~Holder() { DisposeSketch(s); }
  int32_t Atom(double x, double y) { return AddAtomObjXY(s, {x, y}); }
  // An atom with bonds in the given directions (degrees, y up).
  int32_t Star(std::vector<double> degrees) {
    // The bonds are added in the order of the list, which matters to the tests whose answer
    // depends on the first two bonds.
    int32_t c = Atom(1000, 1000);
    for (double d : degrees) {
      SkRealPoint p = PolarOffsetD({1000, 1000}, DegToRad(d), 200);
      AddBondObj(s, 1, c, Atom(p.x, p.y));
    }
    return c;
  }
};

// Direction of a screen vector in degrees, counterclockwise as seen: (173.2, -100) gives 30.
double Degrees(SkRealPoint v) { return RadToDeg(VectorAngleD({0, 0}, v)); }

TEST(Sprout, IsolatedAtomPointsUpAndRight) {
  Holder h;
  int32_t a = h.Atom(0, 0);
  SkRealPoint v;
  ComputeSproutPoint(h.s, a, &v, 0, 1, 200);
  EXPECT_NEAR(Degrees(v), 30, 1e-6);
  EXPECT_NEAR(std::hypot(v.x, v.y), 200, 1e-6);
  EXPECT_LT(v.y, 0);  // up on the screen
}

TEST(Sprout, ChainEndsZigzagOrKeepTheirTurn) {
  // With 0 successive turns change sign and the chain zigzags; with 1 they keep their sign and the
  // chain curls round.
  for (int32_t alternation : {0, 1}) {
    Holder h;
    int32_t last = h.Atom(0, 0);
    SkRealPoint v;
    ComputeSproutPoint(h.s, last, &v, alternation, 1, 200);
    std::vector<double> turns;
    double previous = Degrees(v);
    for (int k = 0; k < 5; ++k) {
      SkRealPoint p = SkGetAtomXY(h.s, last);
      int32_t next = h.Atom(p.x + v.x, p.y + v.y);
      AddBondObj(h.s, 1, last, next);
      last = next;
      ComputeSproutPoint(h.s, last, &v, alternation, 1, 200);
      // The remainder folds the difference into -180 to 180, so that going from 30 to 330 counts
      // as -60 and not as 300.
      double turn = std::remainder(Degrees(v) - previous, 360.0);
      turns.push_back(turn);
      previous = Degrees(v);
    }
    for (size_t k = 0; k < turns.size(); ++k) {
      EXPECT_NEAR(std::fabs(turns[k]), 60, 1e-3) << alternation;  // 120 degrees between bonds
      if (k > 0) {
        if (alternation == 0)
          EXPECT_LT(turns[k] * turns[k - 1], 0) << k;
        else
          EXPECT_GT(turns[k] * turns[k - 1], 0) << k;
      }
    }
  }
}

TEST(Sprout, TripleBondEndContinuesStraight) {
  Holder h;
  int32_t a = h.Atom(0, 0), b = h.Atom(200, -100);
  AddBondObj(h.s, 3, a, b);
  SkRealPoint v;
  ComputeSproutPoint(h.s, b, &v, 0, 1, 200);
  EXPECT_NEAR(Degrees(v), RadToDeg(VectorAngleD({0, 0}, {200, -100})), 1e-6);
}

// Bonds at 0 and 90 leave a gap of 270 degrees whose middle is 90 + 135 = 225. The requested
// length of 500 is deliberately not what comes back.
TEST(Sprout, TwoBondsSproutIntoTheLargestGapAtStandardLength) {
  Holder h;
  int32_t c = h.Star({0, 90});
  SkRealPoint v;
  ComputeSproutPoint(h.s, c, &v, 0, 1, 500);
  EXPECT_NEAR(Degrees(v), 225, 1e-4);
  EXPECT_NEAR(std::hypot(v.x, v.y), 198.4248, 1e-6);
}

// Three bonds 120 degrees apart cancel out, so their sum gives no direction. The first two, at 90
// and 210, have their bisector at 150, and 15 more gives 165. In the second sketch the bonds at 0
// and 180 cancel and the one at 90 remains, so the sprout points the opposite way, to 270.
TEST(Sprout, BalancedThreeBondsTurnFifteenDegreesOffTheBisector) {
  Holder h;
  int32_t c = h.Star({90, 210, 330});
  SkRealPoint v;
  ComputeSproutPoint(h.s, c, &v, 0, 1, 200);
  EXPECT_NEAR(Degrees(v), 165, 1e-3);
  EXPECT_NEAR(std::hypot(v.x, v.y), 200, 1e-6);
  // Unbalanced: away from the neighbours.
  Holder u;
  int32_t d = u.Star({0, 90, 180});
  ComputeSproutPoint(u.s, d, &v, 0, 1, 200);
  EXPECT_NEAR(Degrees(v), 270, 1e-3);
}

// With three or more bonds the resultant is dropped when it runs within two
// degrees of a bond; the sprout then bisects the first two bonds.
TEST(Sprout, AResultantAlongABondGivesWayToTheBisector) {
  struct Case {
    std::vector<double> bonds;
    double expected;
  };
  // For 180, 10 and -9 the unit vectors add up to about (0.973, 0.017), whose opposite lies at
  // 181, one degree from the bond at 180; the answer becomes the middle of 180 and 10, which is
  // 95. With -5 the opposite is at about 185 and stands.
  const Case cases[] = {
      {{180, 10, -9}, 95},                                                            // resultant 1 degree off
      {{180, 10, -5}, RadToDeg(std::atan2(-0.0864, -0.9810)) + 360},                  // 5 degrees off: kept
  };
  for (const Case& c : cases) {
    Holder h;
    int32_t a = h.Star(c.bonds);
    SkRealPoint v;
    ComputeSproutPoint(h.s, a, &v, 0, 1, 200);
    EXPECT_NEAR(Degrees(v), c.expected, 0.05) << c.bonds[2];
  }
}

TEST(Sprout, ExplicitHydrogensFanOutAtAChainEnd) {
  Holder h;
  int32_t a = h.Atom(0, 0), b = h.Atom(200, 0);
  AddBondObj(h.s, 1, a, b);
  AddExplicitHydrogens(h.s, b, 2);
  SkAtom* r = SkAtomItem(h.s, b);
  ASSERT_EQ(r->bondCount, 3);
  std::vector<double> angles;
  // Neighbour 0 is the chain atom, whose bond was added first, so the new hydrogens are 1 and 2.
  for (int k = 1; k < 3; ++k) {
    int32_t n = SkGetAtomNeighbor(h.s, b, k);
    EXPECT_EQ(SkAtomItem(h.s, n)->element, kElemHydrogen);
    SkRealPoint p = SkGetAtomXY(h.s, n), q = SkGetAtomXY(h.s, b);
    EXPECT_NEAR(std::hypot(p.x - q.x, p.y - q.y), 198.4248, 1e-3);
    angles.push_back(Degrees({p.x - q.x, p.y - q.y}));
  }
  EXPECT_GT(std::fabs(std::remainder(angles[0] - angles[1], 360.0)), 30);
  // A count of zero and an index past the last item both leave the atom as it was.
  AddExplicitHydrogens(h.s, b, 0);
  AddExplicitHydrogens(h.s, 999, 2);
  EXPECT_EQ(SkAtomItem(h.s, b)->bondCount, 3);
}

TEST(Sprout, CentroidOfFilteredAtoms) {
  Holder h;
  h.Atom(0, 0);
  h.Atom(100, 200);
  double c[3];
  AtomCentroid(c, h.s, 0);
  EXPECT_NEAR(c[0], 50, 1e-9);
  EXPECT_NEAR(c[1], 100, 1e-9);
  // With no atoms to average the result is zero; c still holds 50 from the first call, so the
  // routine must write it.
  Holder empty;
  AtomCentroid(c, empty.s, 0);
  EXPECT_EQ(c[0], 0);
}

TEST(BondEnds, NearlyVerticalBondsAreDrawnVertical) {
  struct Case {
    int32_t dx;
    bool vertical;
  };
  // The limit is inclusive: an offset of 10 over a height of 200 is still straightened, 11 is not.
  for (const Case& c : std::vector<Case>{{8, true}, {10, true}, {11, false}}) {
    Holder h;
    int32_t a = h.Atom(0, 0), b = h.Atom(c.dx, 200), x = h.Atom(-200, 0);
    int32_t ab = AddBondObj(h.s, 1, a, b);
    AddBondObj(h.s, 1, a, x);  // keeps a unlabelled
    AddBondObj(h.s, 1, b, h.Atom(c.dx + 200, 200));
    UpdateBondEndsAtAtom(h.s, a);
    UpdateBondEndsAtAtom(h.s, b);
    SkBond* r = SkBondItem(h.s, ab);
    EXPECT_EQ(r->drawnEnd1.x == r->drawnEnd2.x, c.vertical) << c.dx;
    EXPECT_EQ(r->drawnEnd2.y, 200);
  }
}

// An atom that snaps to two neighbours at different x values carries the
// first value down the straight run of unlabelled atoms behind the second,
// a hundred atoms and no further.
TEST(BondEnds, AnAlignmentRunStopsAfterAHundredAtoms) {
  Holder h;
  std::vector<int32_t> run;  // run[k]: the k-th atom of the run, from 1
  // Fills the unused slot 0 so that list positions match the numbering from 1; bonds gets the same
  // filler.
  run.push_back(-1);
  for (int32_t k = 1; k <= 103; ++k) run.push_back(h.Atom(-5, -200.0 * k));
  std::vector<int32_t> bonds;  // bonds[k]: run[k] to run[k + 1]
  bonds.push_back(-1);
  for (int32_t k = 1; k < 103; ++k) bonds.push_back(AddBondObj(h.s, 1, run[k], run[k + 1]));
  int32_t above = h.Atom(5, 200);
  int32_t atom = h.Atom(0, 0);
  // The order of these two bonds decides which x value comes first and is carried down the run.
  bonds.push_back(AddBondObj(h.s, 1, atom, above));   // the first x-snap: 5
  bonds.push_back(AddBondObj(h.s, 1, atom, run[1]));  // the second, to -5, starts the run
  for (int32_t bond : bonds) {  // every bond drawn between its atoms' points
    if (bond < 0) continue;
    SkBond* b = SkBondItem(h.s, bond);
    b->drawnEnd1 = {SkAtomItem(h.s, b->atom1)->xInt, SkAtomItem(h.s, b->atom1)->yInt};
    b->drawnEnd2 = {SkAtomItem(h.s, b->atom2)->xInt, SkAtomItem(h.s, b->atom2)->yInt};
  }
  UpdateBondEndsAtAtom(h.s, atom);
  // Drawn x of bond k at the run atom given by at, whichever end of the bond that atom is.
  auto endAt = [&](int32_t k, int32_t at) {
    SkBond* b = SkBondItem(h.s, bonds[static_cast<size_t>(k)]);
    return SkGetBondEnd(h.s, bonds[static_cast<size_t>(k)], run[static_cast<size_t>(at)]) == 1 ? b->drawnEnd1.x
                                                                                                  : b->drawnEnd2.x;
  };
  EXPECT_EQ(endAt(1, 1), 5);
  EXPECT_EQ(endAt(99, 100), 5);
  EXPECT_EQ(endAt(100, 100), 5) << "the hundredth atom is aligned";
  // Bond 100 joins the last aligned atom to the first untouched one, so its two ends differ: 5 and
  // -5.
  EXPECT_EQ(endAt(100, 101), -5) << "the hundred-and-first is not";
  EXPECT_EQ(endAt(101, 101), -5);
}

TEST(BondEnds, LabelClipsAndDoubleBondsTrim) {
  Holder h;
  int32_t c = h.Atom(0, 0);
  int32_t o = h.Atom(300, 0);
  SkAtomItem(h.s, o)->element = 8;
  SkAtomItem(h.s, o)->marginWidth = 20;
  int32_t co = AddBondObj(h.s, 2, c, o);
  int32_t c2 = AddBondObj(h.s, 1, c, h.Atom(-150, 150));
  int32_t c3 = AddBondObj(h.s, 1, c, h.Atom(-150, -150));
  // The pieces are shared by all sketches, so leftovers are dropped before the label is added and
  // again at the end.
  ClearLabelPieces();
  AddLabelPiece({260, -40, 340, 40}, 0);
  UpdateBondEndsAtAtom(h.s, o);
  SkBond* b = SkBondItem(h.s, co);
  // Within 5 units of the margin-grown rectangle's left edge (240).
  EXPECT_GE(b->drawnEnd2.x, 240);
  EXPECT_LE(b->drawnEnd2.x, 245);
  EXPECT_EQ(b->drawnEnd2.y, 0);
  EXPECT_EQ(b->endTrim2, 0);
  UpdateBondEndsAtAtom(h.s, c);
  // Only the double bond is shortened where it meets the two single bonds at the carbon.
  EXPECT_NE(SkBondItem(h.s, co)->endTrim1, 0);
  EXPECT_EQ(SkBondItem(h.s, c2)->endTrim1, 0);
  EXPECT_EQ(SkBondItem(h.s, c3)->endTrim1, 0);
  ClearLabelPieces();
}

TEST(BondEnds, ABondsDrawnEndsFollowItsLabelledAtom) {
  Holder h;
  // Labels are laid out with the window's fonts.
  TestSketchWindow window;
  BeginSketchDrawing();
  int32_t c = h.Atom(0, 0);
  int32_t o = h.Atom(300, 0);
  SkAtomItem(h.s, o)->element = 8;
  int32_t co = AddBondObj(h.s, 1, c, o);
  SkBondItem(h.s, co)->drawnEnd1 = {0, 0};
  SkBondItem(h.s, co)->drawnEnd2 = {300, 0};
  // The result is nonzero when an end moved, so a repeated call, or one with no valid bond, gives
  // 0.
  EXPECT_NE(UpdateBondDrawnEnds(h.s, co), 0);
  // The end at the oxygen stops short of its label; the carbon's stays.
  SkBond* b = SkBondItem(h.s, co);
  EXPECT_LT(b->drawnEnd2.x, 300);
  EXPECT_GT(b->drawnEnd2.x, 150);
  EXPECT_EQ(b->drawnEnd1.x, 0);
  EXPECT_EQ(UpdateBondDrawnEnds(h.s, co), 0) << "nothing moved the second time";
  EXPECT_EQ(UpdateBondDrawnEnds(h.s, -1), 0);
  EndSketchDrawing();
}

TEST(BondEnds, ClipAndMidPointHelpers) {
  // Halves round down, not towards zero: -2.5 becomes -3 and 1.5 becomes 1.
  SkPoint m = MidPointFloor({0, 0}, {-5, 3});
  EXPECT_EQ(m.x, -3);
  EXPECT_EQ(m.y, 1);
  SkPoint s = {0, 0};
  // The start lies inside the rectangle and is moved along the segment to within 5 units of the
  // right edge at 100.
  ClipSegmentAtRect(&s, {1000, 0}, {-100, -100, 100, 100});
  EXPECT_GE(s.x, 95);
  EXPECT_LE(s.x, 100);
}

TEST(SubSketch, LockedFragmentLeavesTheAtomWithoutAHandle) {
  Holder h;
  int32_t a = h.Atom(0, 0);
  EXPECT_EQ(SkLockAtomSubSketch(h.s, a), nullptr);
  Sketch* frag = NewSketch(0);
  AddAtomObj(frag, {0, 0});
  SkStoreAtomSubSketch(SkAtomItem(h.s, a), frag);
  ASSERT_NE(SkAtomItem(h.s, a)->subSketch, 0u);
  // Locking takes the handle out of the atom and hands over the sketch itself, detached from any
  // parent slot. Until the unlock stores a handle again, the atom does not refer to its fragment.
  Sketch* f = SkLockAtomSubSketch(h.s, a);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(SkAtomItem(h.s, a)->subSketch, 0u);
  EXPECT_EQ(f->parentSlot, nullptr);
  EXPECT_EQ(f->atomCount, 1);
  EXPECT_NE(SkUnlockAtomSubSketch(h.s, a, f), 0u);
  EXPECT_NE(SkAtomItem(h.s, a)->subSketch, 0u);
}

}  // namespace
