#include "converter/perception/clean.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "converter/perception/connections.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/mol_store.h"
#include "mol_builder.h"

namespace {

constexpr uint16_t C = 0x8006;

void Perceive() {
  QvxBuildConnections(1);
  Findring(1);
  QvxPerceiveAromatic(1);
}

double Dist(int a, int b) {
  AtomRec* p = QvxAtom(1, a);
  AtomRec* q = QvxAtom(1, b);
  return std::hypot(static_cast<double>(p->x) - q->x, static_cast<double>(p->y) - q->y);
}

TEST(Clean, BenzeneIsAHexagonWithItsFirstVertexUp) {
  BuildMol(1, std::vector<uint16_t>(6, C), Ring(1, 6, {2, 1}));
  Perceive();
  ASSERT_EQ(QvxClean(1, 0), 1);
  // The first bond's far atom takes vertex 0.
  EXPECT_EQ(QvxAtom(1, 2)->x, 0);
  EXPECT_EQ(QvxAtom(1, 2)->y, 10000);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_NEAR(Dist(i, i % 6 + 1), 10000, 2) << i;
    AtomRec* a = QvxAtom(1, i);
    EXPECT_NEAR(std::hypot(a->x, a->y), 10000, 2) << i;
  }
}

TEST(Clean, NaphthaleneSharesTheFusionBondExactly) {
  std::vector<TestBond> b = Ring(1, 6, {2, 1});
  for (TestBond t : std::vector<TestBond>{{6, 7, 1}, {7, 8, 2}, {8, 9, 1}, {9, 10, 2}, {10, 5, 1}}) b.push_back(t);
  BuildMol(1, std::vector<uint16_t>(10, C), b);
  Perceive();
  QvxClean(1, 0);
  for (int i = 1; i <= QvxBondCount(1); ++i) {
    BondRec* r = QvxBond(1, i);
    EXPECT_NEAR(Dist(r->atom1, r->atom2), 10000, 3) << i;
  }
  for (int i = 1; i <= 10; ++i) {
    for (int j = i + 1; j <= 10; ++j) EXPECT_GT(Dist(i, j), 9000) << i << " " << j;
  }
}

TEST(Clean, FusedFiveRingCentreLiesAtTheGivenDistance) {
  std::vector<TestBond> b = Ring(1, 6, {1});
  for (TestBond t : std::vector<TestBond>{{6, 7, 1}, {7, 8, 1}, {8, 9, 1}, {9, 5, 1}}) b.push_back(t);
  BuildMol(1, std::vector<uint16_t>(9, C), b);
  Perceive();
  QvxClean(1, 0);
  // The pentagon's atoms lie on a circle of the pentagon radius around a
  // centre 10000 cos(pi/5) from the shared bond's midpoint.
  double mx = (QvxAtom(1, 5)->x + QvxAtom(1, 6)->x) / 2.0, my = (QvxAtom(1, 5)->y + QvxAtom(1, 6)->y) / 2.0;
  double cx = 0, cy = 0;
  for (int i = 7; i <= 9; ++i) {
    cx += QvxAtom(1, i)->x;
    cy += QvxAtom(1, i)->y;
  }
  double r = QvxPolygonRadius(5);
  int on_circle = 0;
  // Find the centre: along the line from the hexagon centre through M.
  double hx = 0, hy = 0;
  for (int i = 1; i <= 6; ++i) {
    hx += QvxAtom(1, i)->x / 6.0;
    hy += QvxAtom(1, i)->y / 6.0;
  }
  double len = std::hypot(mx - hx, my - hy);
  double ox = mx + (mx - hx) / len * 10000 * std::cos(kQvxPi / 5);
  double oy = my + (my - hy) / len * 10000 * std::cos(kQvxPi / 5);
  for (int i = 7; i <= 9; ++i) {
    on_circle += std::fabs(std::hypot(QvxAtom(1, i)->x - ox, QvxAtom(1, i)->y - oy) - r) < 5;
  }
  EXPECT_EQ(on_circle, 3);
}

TEST(Clean, HexaneIsAZigZag) {
  std::vector<TestBond> b;
  for (int i = 1; i < 6; ++i) b.push_back({i, i + 1, 1});
  BuildMol(1, std::vector<uint16_t>(6, C), b);
  Perceive();
  QvxClean(1, 0);
  EXPECT_EQ(QvxAtom(1, 1)->x, 0);
  EXPECT_EQ(QvxAtom(1, 1)->y, 0);
  EXPECT_NEAR(QvxBearing(0, 0, QvxAtom(1, 2)->x, QvxAtom(1, 2)->y), 1.0471975, 1e-3);
  for (int i = 1; i < 6; ++i) EXPECT_NEAR(Dist(i, i + 1), 10000, 2);
  for (int i = 1; i + 2 <= 6; ++i) EXPECT_NEAR(Dist(i, i + 2), 17320, 5) << i;  // 120 degrees
  for (int i = 1; i + 3 <= 6; ++i) EXPECT_NEAR(Dist(i, i + 3), 26457, 10) << i;  // trans
}

TEST(Clean, TripleBondContinuesStraight) {
  // Each case lists runs of three atoms that must lie on one line: both
  // ends of a triple bond are linear, whichever of its bonds is placed
  // first.
  struct Case {
    const char* name;
    int atoms;
    std::vector<TestBond> bonds;
    std::vector<std::array<int, 3>> straight;
  };
  std::vector<TestBond> tolyl = Ring(1, 6, {2, 1});
  tolyl.push_back({6, 7, 1});
  tolyl.push_back({7, 8, 4});
  tolyl.push_back({8, 9, 1});
  const Case cases[] = {
      {"but-2-yne", 4, {{1, 2, 1}, {2, 3, 4}, {3, 4, 1}}, {{1, 2, 3}, {2, 3, 4}}},
      {"hex-3-yne", 6, {{1, 2, 1}, {2, 3, 1}, {3, 4, 4}, {4, 5, 1}, {5, 6, 1}}, {{2, 3, 4}, {3, 4, 5}}},
      {"hexa-2,4-diyne", 6, {{1, 2, 1}, {2, 3, 4}, {3, 4, 1}, {4, 5, 4}, {5, 6, 1}},
       {{1, 2, 3}, {2, 3, 4}, {3, 4, 5}, {4, 5, 6}}},
      {"1-phenylpropyne", 9, tolyl, {{6, 7, 8}, {7, 8, 9}}},
  };
  for (const Case& c : cases) {
    BuildMol(1, std::vector<uint16_t>(c.atoms, C), c.bonds);
    Perceive();
    QvxClean(1, 0);
    for (const auto& run : c.straight) {
      EXPECT_NEAR(Dist(run[0], run[2]), 20000, 3) << c.name << " " << run[0] << "-" << run[1] << "-" << run[2];
    }
  }
}

TEST(Clean, SecondFragmentStarts60000ToTheRight) {
  BuildMol(1, std::vector<uint16_t>(4, C), {{1, 2, 1}, {3, 4, 1}});
  Perceive();
  QvxClean(1, 0);
  EXPECT_EQ(QvxAtom(1, 1)->x, 0);
  EXPECT_EQ(QvxAtom(1, 3)->x, 60000);
  EXPECT_EQ(QvxAtom(1, 3)->y, 0);
}

TEST(Clean, ModeTwoKeepsRingAtoms) {
  std::vector<TestBond> b = Ring(1, 6, {1});
  b.push_back({1, 7, 1});
  b.push_back({7, 8, 1});
  BuildMol(1, std::vector<uint16_t>(8, C), b);
  for (int i = 1; i <= 6; ++i) SetXY(1, i, 1000 * i, 333 * i);
  SetXY(1, 7, 5, 5);
  Perceive();
  QvxClean(1, 2);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(QvxAtom(1, i)->x, 1000 * i);
    EXPECT_EQ(QvxAtom(1, i)->y, 333 * i);
  }
  EXPECT_NEAR(Dist(1, 7), 10000, 2);
  EXPECT_NEAR(Dist(7, 8), 10000, 2);
}

TEST(Clean, WedgeSetsTheSecondAtomsHeight) {
  BuildMol(1, std::vector<uint16_t>(3, C), {{1, 2, 1, 3}, {1, 3, 1, 4}});
  QvxAtom(1, 1)->z = 500;
  Perceive();
  QvxClean(1, 0);
  EXPECT_EQ(QvxAtom(1, 2)->z, 10500);
  EXPECT_EQ(QvxAtom(1, 3)->z, -9500);
}

TEST(Clean, ModeOnePlacesOnlyHiddenAtoms) {
  BuildMol(1, std::vector<uint16_t>(3, C), {{1, 2, 1}, {2, 3, 1}});
  SetXY(1, 1, 100, 200);
  SetXY(1, 2, 10100, 200);
  QvxAtom(1, 3)->hidden = 1;
  QvxBond(1, 2)->hidden = 1;
  Perceive();
  QvxClean(1, kCleanHiddenOnly);
  EXPECT_EQ(QvxAtom(1, 1)->x, 100);
  EXPECT_EQ(QvxAtom(1, 2)->x, 10100);
  EXPECT_EQ(QvxAtom(1, 3)->hidden, 0);
  EXPECT_NEAR(Dist(2, 3), 10000, 2);
}

TEST(Clean, LongChainsNeverTakeTheFixedMark) {
  // A ring at the end of a long chain needs many steps; the step counter
  // skips the fixed mark so the chain's atoms are not taken as fixed.
  const int n = 270;
  std::vector<TestBond> b;
  for (int i = 1; i < n; ++i) b.push_back({i, i + 1, 1});
  std::vector<TestBond> rings;
  int next = n + 1;
  // A ring hangs on every third chain atom: two steps per ring.
  for (int i = 2; i < n; i += 3) {
    b.push_back({i, next, 1});
    b.push_back({next, next + 1, 1});
    b.push_back({next + 1, next + 2, 1});
    b.push_back({next + 2, next, 1});
    next += 3;
  }
  BuildMol(1, std::vector<uint16_t>(next - 1, C), b);
  Perceive();
  ASSERT_GT(QvxMaxRingNumber(1), 80);
  ASSERT_LE(QvxMaxRingNumber(1), kMaxRingNumber);
  QvxClean(1, 0);
  for (int i = 1; i <= QvxBondCount(1); ++i) {
    BondRec* r = QvxBond(1, i);
    ASSERT_NEAR(Dist(r->atom1, r->atom2), 10000, 20) << "bond " << i;
  }
  // The marks hold the steps: more than 127 of them, none equal to the
  // fixed mark.
  int highest = 0;
  for (int i = 1; i <= QvxAtomCount(1); ++i) {
    EXPECT_NE(QvxAtom(1, i)->mark, kMarkFixed) << i;
    highest = std::max<int>(highest, QvxAtom(1, i)->mark);
  }
  EXPECT_GT(highest, kMarkFixed);
}

TEST(Clean, RefusesSlotsThePerceptionCannotHold) {
  BuildMol(1, std::vector<uint16_t>(1100, C), {});
  QvxBuildConnections(1);
  Findring(1);
  EXPECT_EQ(QvxClean(1, 0), 0);
}

TEST(Clean, PolygonAndPositionHelpers) {
  EXPECT_NEAR(QvxPolygonRadius(6), 10000, 1e-6);
  int32_t pts[6][2];
  QvxRegularPolygon(6, 0, 0, 0, pts);
  EXPECT_EQ(pts[0][0], 0);
  EXPECT_EQ(pts[0][1], 10000);
  EXPECT_EQ(pts[3][1], -10000);
  BuildMol(1, std::vector<uint16_t>(2, C), {{1, 2, 1}});
  SetXY(1, 1, 0, 0);
  SetXY(1, 2, 5000, 5000);
  QvxAtom(1, 2)->mark = 3;
  EXPECT_EQ(QvxPositionTaken(1, 5050, 4950), 2);
  EXPECT_EQ(QvxPositionTaken(1, 5100, 5000), 0);
  int32_t x, y;
  EXPECT_EQ(QvxPlacedCentroid(1, &x, &y), 1);
  EXPECT_EQ(x, 5000);
}

TEST(Clean, ABridgeIsAZigZagOfEqualSegmentsAtThirtyDegrees) {
  // Norbornane: the first five-ring is a pentagon, the second shares two
  // bonds with it, so its two unplaced atoms are laid out as a bridge from
  // atom 4 to atom 1.
  std::vector<TestBond> b = Ring(1, 6, {1});
  b.push_back({1, 7, 1});
  b.push_back({7, 4, 1});
  BuildMol(1, std::vector<uint16_t>(7, C), b);
  Perceive();
  QvxClean(1, 0);
  const AtomRec* s = QvxAtom(1, 4);
  const AtomRec* e = QvxAtom(1, 1);
  const double d = Dist(4, 1);
  const double t = d / 3 / std::cos(kQvxPi / 6);
  // Three segments: an odd count turns the path by asin(t / 2 / d).
  const double theta = QvxBearing(s->x, s->y, e->x, e->y) + std::asin(t * 0.5 / d);
  const double x5 = s->x + std::trunc(t * std::sin(theta - kQvxPi / 6));
  const double y5 = s->y + std::trunc(t * std::cos(theta - kQvxPi / 6));
  const double x6 = x5 + std::trunc(t * std::sin(theta + kQvxPi / 6));
  const double y6 = y5 + std::trunc(t * std::cos(theta + kQvxPi / 6));
  EXPECT_NEAR(QvxAtom(1, 5)->x, x5, 1);
  EXPECT_NEAR(QvxAtom(1, 5)->y, y5, 1);
  EXPECT_NEAR(QvxAtom(1, 6)->x, x6, 2);
  EXPECT_NEAR(QvxAtom(1, 6)->y, y6, 2);
  EXPECT_NEAR(Dist(4, 5), t, 2);
  EXPECT_NEAR(Dist(5, 6), t, 2);
}

}  // namespace
