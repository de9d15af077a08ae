// Clock positions around atoms: the largest free sector, snapping of
// symmetric neighbourhoods and the hydrogen side.
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/clock_positions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kBond = 200;

// A centre atom at (1000, 1000) with neighbours at the given clock
// positions, bonded in that order; the centre's item index.
int32_t Star(Sketch* s, const std::vector<int32_t>& clocks) {
  int32_t centre = AddAtomObj(s, {1000, 1000});
  for (int32_t c : clocks) {
    double a = ClockToRadians(c);
    int32_t n = AddAtomObj(s, {1000 + static_cast<int32_t>(std::lround(kBond * std::cos(a))),
                               1000 - static_cast<int32_t>(std::lround(kBond * std::sin(a)))});
    AddBondObj(s, 1, centre, n);
  }
  return centre;
}

TEST(ClockPositions, AnglesMapToPositionsCentredOnTheHours) {
  EXPECT_EQ(RadiansToClock(M_PI / 2), 12);
  EXPECT_EQ(RadiansToClock(0), 3);
  EXPECT_EQ(RadiansToClock(M_PI), 9);
  EXPECT_EQ(RadiansToClock(3 * M_PI / 2), 6);
  // Each position covers +-15 degrees.
  EXPECT_EQ(RadiansToClock(14.0 * M_PI / 180), 3);
  EXPECT_EQ(RadiansToClock(16.0 * M_PI / 180), 2);
  for (int32_t c = 1; c <= 12; ++c) EXPECT_EQ(RadiansToClock(ClockToRadians(c)), c) << c;
}

TEST(ClockPositions, LargestGapAndSides) {
  struct Case {
    std::vector<int32_t> bonds;
    int32_t gapPosition, gap, hydrogenSide, freeDirection;
  } cases[] = {
      {{12, 4, 8}, 10, 4, kHydrogenDown, 6},
      {{3, 9}, 12, 6, kHydrogenDown, 6},
      {{9, 3}, 6, 6, kHydrogenDown, 6},
      {{12, 6}, 9, 6, kHydrogenRight, 3},
      {{6, 12}, 3, 6, kHydrogenRight, 9},
  };
  for (const Case& c : cases) {
    SketchHolder s(NewSketch(8));
    int32_t atom = Star(s, c.bonds);
    int32_t gap = -1;
    EXPECT_EQ(FindLargestFreeGap(s, atom, 0, &gap), c.gapPosition) << c.bonds[0];
    EXPECT_EQ(gap, c.gap) << c.bonds[0];
    EXPECT_EQ(ChooseHydrogenSide(s, atom), c.hydrogenSide) << c.bonds[0];
    // A carbon shows no hydrogens, so the free direction sees only bonds.
    EXPECT_EQ(GetAtomFreeDirection(s, atom), c.freeDirection) << c.bonds[0];
  }
}

TEST(ClockPositions, TerminalAtomsWriteHydrogensAwayFromTheBond) {
  struct Case {
    double degrees;  // direction of the bond, counter-clockwise from +x
    int32_t side;
  } cases[] = {{0, kHydrogenLeft}, {80, kHydrogenLeft}, {-80, kHydrogenLeft}, {85, kHydrogenRight},
               {180, kHydrogenRight}, {100, kHydrogenRight}};
  for (const Case& c : cases) {
    SketchHolder s(NewSketch(4));
    int32_t atom = AddAtomObj(s, {1000, 1000});
    double a = c.degrees * M_PI / 180;
    int32_t n = AddAtomObj(s, {1000 + static_cast<int32_t>(std::lround(1000 * std::cos(a))),
                               1000 - static_cast<int32_t>(std::lround(1000 * std::sin(a)))});
    AddBondObj(s, 1, atom, n);
    EXPECT_EQ(ChooseHydrogenSide(s, atom), c.side) << c.degrees;
    EXPECT_EQ(GetLabelHydrogenSide(s, atom), c.side == kHydrogenLeft ? kHydrogenLeft : kHydrogenRight);
  }
}

TEST(ClockPositions, AnIsolatedAtomLooksDownWithHydrogensRight) {
  SketchHolder s(NewSketch(2));
  int32_t atom = AddAtomObj(s, {0, 0});
  int32_t gap = -1;
  EXPECT_EQ(FindLargestFreeGap(s, atom, 1, &gap), 6);
  EXPECT_EQ(gap, 0);
  EXPECT_EQ(GetAtomFreeDirection(s, atom), 6);
  EXPECT_EQ(ChooseHydrogenSide(s, atom), kHydrogenRight);
}

TEST(ClockPositions, HydrogensOnTheLeftPushTheNumberDown) {
  // A terminal nitrogen bonded to the right writes NH2 as H2N: positions 3
  // (the bond) and 9 (the hydrogens) are taken, so the number goes to 6.
  SketchHolder s(NewSketch(4));
  int32_t atom = AddAtomObj(s, {1000, 1000});
  int32_t n = AddAtomObj(s, {1200, 1000});
  AddBondObj(s, 1, atom, n);
  AtomRec(s, atom)->element = 7;
  SkAtomSetField(&AtomRec(s, atom)->flags, kAtomShiftHShow, 3, 1);  // hetero atoms show hydrogens
  EXPECT_EQ(GetAtomFreeDirection(s, atom), 6);
  // Without the hydrogens shown the whole clock but the bond is free and
  // the number goes opposite the bond.
  SkAtomSetField(&AtomRec(s, atom)->flags, kAtomShiftHShow, 3, 0);
  EXPECT_EQ(GetAtomFreeDirection(s, atom), 9);
}

TEST(ClockPositions, SnapMovesByWholeGaps) {
  EXPECT_EQ(SnapClock(6, 10, 4), 6);
  EXPECT_EQ(SnapClock(3, 10, 4), 2);
  EXPECT_EQ(SnapClock(9, 10, 4), 10);
  EXPECT_EQ(SnapClock(6, 12, 6), 6);
  EXPECT_EQ(SnapClock(3, 12, 0), 0);
  // Halves go away from zero: (3 - 12) / 6 = -1.5 gives -2.
  EXPECT_EQ(SnapClock(3, 12, 6), 12);
}

}  // namespace
