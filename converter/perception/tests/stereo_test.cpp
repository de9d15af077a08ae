#include "converter/perception/stereo.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "converter/perception/connections.h"
#include "converter/store/mol_store.h"
#include "mol_builder.h"

namespace {

constexpr uint16_t C = 0x8006, N = 0x8007, O = 0x8008, F = 0x8009, Cl = 0x8011;

TEST(Stereo, PermutationParity) {
  EXPECT_EQ(QvxPermutationIsEven(123), 1);
  EXPECT_EQ(QvxPermutationIsEven(132), 0);
  EXPECT_EQ(QvxPermutationIsEven(0), 1);
  EXPECT_EQ(QvxPermutationIsEven(3201), 0);
  EXPECT_EQ(QvxPermutationIsEven(2301), 1);
  // Every arrangement of 0-3 (the leading 0 dropped): a wrong parity turns
  // the centre's @ into @@.
  for (int odd : {132, 213, 321, 1023, 1230, 1302, 2031, 2103, 2310, 3012, 3120, 3201})
    EXPECT_EQ(QvxPermutationIsEven(odd), 0) << odd;
  for (int even : {123, 231, 312, 1032, 1203, 1320, 2013, 2130, 2301, 3021, 3102, 3210})
    EXPECT_EQ(QvxPermutationIsEven(even), 1) << even;
}

// A fixture of wedged centres: a four-neighbour carbon, a three-neighbour
// carbon (the implicit hydrogen), and a centre numbered above its
// neighbours. Parities set from the drawing come back unchanged.
struct Centre {
  std::vector<uint16_t> codes;
  std::vector<std::array<int32_t, 2>> xy;
  int centre;
};

void Build(const Centre& c) {
  std::vector<TestBond> bonds;
  for (int i = 1; i <= static_cast<int>(c.codes.size()); ++i) {
    if (i != c.centre) bonds.push_back({c.centre, i, 1});
  }
  BuildMol(1, c.codes, bonds);
  for (int i = 0; i < static_cast<int>(c.xy.size()); ++i) SetXY(1, i + 1, c.xy[i][0], c.xy[i][1]);
  QvxBuildConnections(1);
  Findring(1);
}

const Centre kCentres[] = {
    {{C, F, Cl, O, N}, {{{0, 0}}, {{0, 10000}}, {{9000, -5000}}, {{-9000, -5000}}, {{500, -9000}}}, 1},
    {{C, O, N, F}, {{{0, 0}}, {{0, 10000}}, {{9000, -5000}}, {{-9000, -5000}}}, 1},
    {{F, O, N, Cl, C}, {{{0, 10000}}, {{9000, -5000}}, {{-9000, -5000}}, {{2000, -9500}}, {{0, 0}}}, 5},
};

TEST(Stereo, StereoSetThenClockOrderGivesBackEachParity) {
  for (const Centre& c : kCentres) {
    for (int parity : {1, 2}) {
      Build(c);
      QvxAtom(1, c.centre)->parity = static_cast<uint16_t>(parity);
      ASSERT_EQ(QvxStereoSet(1), 1);
      int marks = 0;
      for (int b = 1; b <= QvxBondCount(1); ++b) {
        BondRec* r = QvxBond(1, b);
        if (r->bond_stereo) {
          ++marks;
          EXPECT_EQ(r->atom1, c.centre);
        }
      }
      // A centre drawn with its hydrogen takes one mark: a wedge and a hash
      // on two of three bonds spread evenly would leave its hand open.
      EXPECT_EQ(marks, c.codes.size() == 5 ? 2 : 1);
      int rotation = QvxAtom(1, c.centre)->parity >> 2;
      EXPECT_EQ(QvxAtom(1, c.centre)->parity & 3, parity);
      int order = QvxClockOrder(1, c.centre);
      ASSERT_NE(order, 0);
      EXPECT_EQ(order >> 2, rotation) << "raw value";
      EXPECT_EQ(order & 3, parity) << "centre " << c.centre << " parity " << parity;
      // With reference numbers equal to the atom numbers the clock order
      // relative to them is the same.
      EXPECT_EQ(QvxCalcRefno(1, c.centre), parity);
    }
  }
}

TEST(Stereo, FourNeighbourCarbonGetsOneUpAndOneDown) {
  Build(kCentres[0]);
  QvxAtom(1, 1)->parity = 1;
  QvxAddStereoMarks(1, 1);
  int up = 0, down = 0;
  for (int b = 1; b <= 4; ++b) {
    up += QvxBond(1, b)->bond_stereo == 3;
    down += QvxBond(1, b)->bond_stereo == 4;
  }
  EXPECT_EQ(up, 1);
  EXPECT_EQ(down, 1);
}

TEST(Stereo, RingBondsGetNoMark) {
  // A cyclopropane carbon with two ring bonds and two substituents.
  BuildMol(1, {C, C, C, F, Cl}, {{1, 2, 1}, {2, 3, 1}, {3, 1, 1}, {1, 4, 1}, {1, 5, 1}});
  SetXY(1, 1, 0, 0);
  SetXY(1, 2, 10000, 3000);
  SetXY(1, 3, 10000, -3000);
  SetXY(1, 4, -7000, 7000);
  SetXY(1, 5, -7000, -7000);
  QvxBuildConnections(1);
  Findring(1);
  QvxAtom(1, 1)->parity = 2;
  int p = QvxAddStereoMarks(1, 1);
  EXPECT_EQ(p & 3, 2);
  for (int b = 1; b <= 3; ++b) EXPECT_EQ(QvxBond(1, b)->bond_stereo, 0);
}

TEST(Stereo, CandidatesAreSingleBondedCarbons) {
  Build(kCentres[1]);
  EXPECT_EQ(QvxIsStereoCandidate(1, 1), 0);  // no wedge yet
  QvxBond(1, 1)->bond_stereo = 3;
  EXPECT_EQ(QvxIsStereoCandidate(1, 1), 1);
  QvxBond(1, 2)->bond_type = 2;
  EXPECT_EQ(QvxClockOrder(1, 1), 0);
  QvxBond(1, 2)->bond_type = 1;
  QvxAtom(1, 1)->atom_code = N;
  EXPECT_EQ(QvxClockOrder(1, 1), 0);
  EXPECT_EQ(QvxCalcRefno(1, 1), 0);
  EXPECT_EQ(QvxIsStereoCandidate(1, 99), 0);
}

TEST(Stereo, ReferenceNumbersReorderTheClock) {
  Build(kCentres[0]);
  QvxAtom(1, 1)->parity = 1;
  QvxStereoSet(1);
  int same = QvxCalcRefno(1, 1);
  // Exchanging the reference numbers of two neighbours is an odd
  // permutation: the clock order flips.
  std::swap(QvxAtom(1, 2)->atom_key, QvxAtom(1, 3)->atom_key);
  EXPECT_EQ(QvxCalcRefno(1, 1), same ^ 3);
}

}  // namespace

namespace {

TEST(Stereo, BondsToMissingAtomsAreNoCentre) {
  BuildMol(1, {C, F, Cl, O}, {{1, 2, 1}, {1, 3, 1}, {1, 99, 1, 3}});
  QvxAtom(1, 1)->parity = 1;
  EXPECT_EQ(QvxAddStereoMarks(1, 1), 0);
  EXPECT_EQ(QvxClockOrder(1, 1), 0);
  EXPECT_EQ(QvxCalcRefno(1, 1), 0);
}

}  // namespace
