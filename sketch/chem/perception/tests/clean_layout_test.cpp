// Clean Molecule: regular rings, zig-zag chains, linear sp atoms, snapped
// angles, ring priorities, the kept centre, and the 200 NCI structures.
#include "sketch/chem/perception/clean_layout.h"
#include "sketch/chem/perception/clean_work.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/display_units.h"
#include "sketch/view/grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

SkPoint P(Sketch* s, int32_t atom) { return SkGetAtomPoint(s, atom); }

double Dist(SkPoint a, SkPoint b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// The angle at b between b->a and b->c, in degrees.
double AngleAt(SkPoint a, SkPoint b, SkPoint c) {
  double ux = a.x - b.x, uy = a.y - b.y, vx = c.x - b.x, vy = c.y - b.y;
  double cosv = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
  return std::acos(std::fmax(-1.0, std::fmin(1.0, cosv))) * 180.0 / M_PI;
}
// Signed turn of a->b->c (positive one way, negative the other).
double Cross(SkPoint a, SkPoint b, SkPoint c) {
  return double(b.x - a.x) * (c.y - b.y) - double(b.y - a.y) * (c.x - b.x);
}

SkPoint AtomCentre(Sketch* s, const std::vector<int32_t>& atoms) {
  int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
  for (int32_t a : atoms) {
    SkPoint p = P(s, a);
    l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
  }
  return {(l + r) / 2, (t + b) / 2};
}

std::vector<int32_t> AddAtoms(Sketch* s, const std::vector<SkPoint>& points) {
  std::vector<int32_t> out;
  for (SkPoint p : points) out.push_back(AddAtomObj(s, p));
  return out;
}

TEST(CleanLayout, IrregularBenzeneWithMethylBecomesRegularHexagon) {
  SketchHolder s(NewSketch(32));
  // A lopsided ring and a methyl drawn at a slant.
  auto a = AddAtoms(s, {{1000, 1000}, {1230, 950}, {1400, 1180}, {1310, 1420}, {1020, 1440}, {900, 1200}, {700, 900}});
  for (int i = 0; i < 6; ++i) AddBondObj(s, i % 2 ? 2 : 1, a[i], a[(i + 1) % 6]);
  AddBondObj(s, 1, a[0], a[6]);
  SkPoint before = AtomCentre(s, a);
  ASSERT_EQ(LayoutMolecule(s, -1), 1);
  int32_t L = GetStdBondLengthInt();
  for (int i = 0; i < 6; ++i) {
    // Integer cosines of three digits: sides within 2%.
    EXPECT_NEAR(Dist(P(s, a[i]), P(s, a[(i + 1) % 6])), L, 4) << i;
    EXPECT_NEAR(AngleAt(P(s, a[(i + 5) % 6]), P(s, a[i]), P(s, a[(i + 1) % 6])), 120, 1.5) << i;
  }
  EXPECT_NEAR(Dist(P(s, a[0]), P(s, a[6])), L, 3);
  // The methyl bisects the outer angle at its ring atom.
  EXPECT_NEAR(AngleAt(P(s, a[1]), P(s, a[0]), P(s, a[6])), 120, 1.5);
  EXPECT_NEAR(AngleAt(P(s, a[5]), P(s, a[0]), P(s, a[6])), 120, 1.5);
  SkPoint after = AtomCentre(s, a);
  EXPECT_LE(std::abs(after.x - before.x), 1);
  EXPECT_LE(std::abs(after.y - before.y), 1);
}

TEST(CleanLayout, ChainBecomesZigZagAt120Degrees) {
  SketchHolder s(NewSketch(32));
  // A straight chain, drawn with uneven bond lengths and small kinks.
  auto a = AddAtoms(s, {{0, 0}, {180, 10}, {420, -20}, {600, 30}, {900, 0}, {1100, 15}, {1300, 0}});
  for (size_t i = 1; i < a.size(); ++i) AddBondObj(s, 1, a[i - 1], a[i]);
  ASSERT_EQ(LayoutMolecule(s, -1), 1);
  int32_t L = GetStdBondLengthInt();
  for (size_t i = 1; i < a.size(); ++i) EXPECT_NEAR(Dist(P(s, a[i - 1]), P(s, a[i])), L, 3) << i;
  for (size_t i = 1; i + 1 < a.size(); ++i) {
    EXPECT_NEAR(AngleAt(P(s, a[i - 1]), P(s, a[i]), P(s, a[i + 1])), 120, 1.5) << i;
    // Turns alternate: zig, then zag.
    if (i + 2 < a.size()) {
      EXPECT_LT(Cross(P(s, a[i - 1]), P(s, a[i]), P(s, a[i + 1])) * Cross(P(s, a[i]), P(s, a[i + 1]), P(s, a[i + 2])), 0)
          << i;
    }
  }
}

TEST(CleanLayout, TripleBondedAtomsComeOutLinear) {
  struct Case {
    int32_t length;
    std::vector<SkPoint> drawn;
  } cases[] = {// Drawn bent, at the default standard length.
               {0, {{0, 0}, {200, 100}, {400, 60}, {600, 200}}},
               // Drawn upright at a standard length of 10000: the first bond
               // snaps to 90°, so each straight-on turn starts from an
               // upright bond and a sideways step or a thousandth more
               // length shows.
               {10000, {{0, 0}, {0, 240}, {10, 480}, {0, 720}}}};
  for (const Case& c : cases) {
    SetStdBondLength(c.length * kFixedOne);
    SketchHolder s(NewSketch(16));
    // CH3-C≡C-CH3.
    auto a = AddAtoms(s, c.drawn);
    AddBondObj(s, 1, a[0], a[1]);
    AddBondObj(s, 3, a[1], a[2]);
    AddBondObj(s, 1, a[2], a[3]);
    ASSERT_EQ(LayoutMolecule(s, -1), 1);
    EXPECT_NEAR(AngleAt(P(s, a[0]), P(s, a[1]), P(s, a[2])), 180, 1.0) << c.length;
    EXPECT_NEAR(AngleAt(P(s, a[1]), P(s, a[2]), P(s, a[3])), 180, 1.0) << c.length;
    // Straight on is a turn like any other: the bonds keep the standard length.
    int32_t L = GetStdBondLengthInt();
    for (size_t i = 1; i < a.size(); ++i) EXPECT_NEAR(Dist(P(s, a[i - 1]), P(s, a[i])), L, 3) << i << " " << c.length;
    if (c.length == 0) continue;
    for (size_t i = 1; i < a.size(); ++i) {
      EXPECT_EQ(P(s, a[i]).x, P(s, a[0]).x) << i;
      EXPECT_EQ(std::abs(P(s, a[i]).y - P(s, a[i - 1]).y), L) << i;
    }
  }
  SetStdBondLength(0);
}

TEST(CleanLayout, QuaternaryChainCarbonSpreadsAt90Degrees) {
  SketchHolder s(NewSketch(16));
  // C1-C2(C)(C)C: the centre reached from C1 over a chain bond.
  auto a = AddAtoms(s, {{0, 0}, {240, 0}, {240, -240}, {480, 0}, {240, 240}});
  for (int i = 2; i <= 4; ++i) AddBondObj(s, 1, a[1], a[i]);
  AddBondObj(s, 1, a[0], a[1]);
  ASSERT_EQ(LayoutMolecule(s, -1), 1);
  for (int i = 2; i <= 4; ++i) {
    double angle = AngleAt(P(s, a[0]), P(s, a[1]), P(s, a[i]));
    EXPECT_TRUE(std::fabs(angle - 90) < 1.5 || std::fabs(angle - 180) < 1.5) << i << " " << angle;
  }
  EXPECT_NEAR(AngleAt(P(s, a[2]), P(s, a[1]), P(s, a[4])), 180, 1.5);
}

// A lone bond is a first child: its drawn angle to the x axis is snapped,
// and the bond is laid along the angle table's cosine and sine (times 1000,
// truncated): with a standard length of 1000 the bond's two offsets are the
// table's entries themselves.
TEST(CleanLayout, DrawnAnglesSnapToTheTable) {
  struct Case {
    double drawn, expected;
    int32_t cos1000, sin1000;  // |cos| and sin of the snapped angle in the table
  } cases[] = {{50, 360.0 / 7, 624, 782}, {100, 100, 174, 985}, {0, 15, 966, 259}, {44, 45, 707, 707},
               {88, 90, 0, 1000}, {120, 120, 500, 866}, {180, 165, 966, 259},
               // Either side of each step of the snapping table: every
               // cos² bound decides between its two neighbouring angles.
               {19, 15, 966, 259}, {20, 24, 914, 407}, {26, 24, 914, 407}, {27, 30, 866, 500},
               {32, 30, 866, 500}, {33, 36, 809, 588}, {37, 36, 809, 588}, {38, 40, 766, 643},
               {42, 40, 766, 643}, {47, 45, 707, 707}, {48, 360.0 / 7, 624, 782}, {55, 60, 500, 866},
               {64, 60, 500, 866}, {65, 72, 309, 951}, {74, 72, 309, 951}, {75, 80, 174, 985},
               {81, 80, 174, 985}, {82, 90, 0, 1000},
               // On the midpoints: 37.7° is drawn as 62 per cent, as far
               // from 65 as from 59 (a tie goes to the wider angle); 64.5°
               // as 18, one nearer 25 than 10; 47.3° as 45, one nearer 50
               // than 39.
               {37.7, 40, 766, 643}, {64.5, 60, 500, 866}, {47.3, 45, 707, 707}};
  for (int32_t length : {0, 1000}) {
    SetStdBondLength(length * kFixedOne);
    for (const Case& c : cases) {
      SketchHolder s(NewSketch(8));
      double r = c.drawn * M_PI / 180;
      auto a = AddAtoms(s, {{0, 0}, {static_cast<int32_t>(std::lround(300 * std::cos(r))),
                                     static_cast<int32_t>(std::lround(300 * std::sin(r)))}});
      AddBondObj(s, 1, a[0], a[1]);
      ASSERT_EQ(LayoutMolecule(s, -1), 1);
      SkPoint p = P(s, a[0]), q = P(s, a[1]);
      double angle = std::fabs(std::atan2(double(q.y - p.y), double(q.x - p.x)) * 180 / M_PI);
      EXPECT_NEAR(angle, c.expected, 0.7) << "drawn " << c.drawn << " length " << length;
      if (length == 1000) {
        EXPECT_EQ(std::abs(q.x - p.x), c.cos1000) << "drawn " << c.drawn;
        EXPECT_EQ(std::abs(q.y - p.y), c.sin1000) << "drawn " << c.drawn;
      }
    }
  }
  SetStdBondLength(0);
}

// A chain atom of n bonds spreads its branches at 360°/n, each placed from
// the one before, up to 16 bonds (22.5° steps past that). At a standard
// length of 10000 the turn between two branches shows the angle table's
// entry to a hundredth of a degree; a step of 1/1000 in it turns each
// branch by 0.02-0.05°.
TEST(CleanLayout, BranchesOfAManyBondedChainAtomTurnByEqualSteps) {
  struct Case {
    int32_t bonds;
    double step, tolerance;
  } cases[] = {{3, 120, 0.015},
               // The table's 841 and 541 for 360°/11 make 32.75°.
               {11, 32.75, 0.015},
               {13, 360.0 / 13, 0.015},
               {14, 360.0 / 14, 0.015},
               // 924 and 383 make 22.515°.
               {16, 22.515, 0.012}};
  SetStdBondLength(10000 * kFixedOne);
  for (const Case& c : cases) {
    SketchHolder s(NewSketch(40));
    // Atom 0 reaches the centre (atom 1) over a chain bond; the branches
    // are drawn anywhere.
    std::vector<SkPoint> pts{{0, 0}, {300, 0}};
    for (int32_t k = 1; k < c.bonds; ++k)
      pts.push_back({300 + static_cast<int32_t>(300 * std::cos(k * 0.4)), static_cast<int32_t>(300 * std::sin(k * 0.4))});
    auto a = AddAtoms(s, pts);
    AddBondObj(s, 1, a[0], a[1]);
    for (size_t k = 2; k < a.size(); ++k) AddBondObj(s, 1, a[1], a[k]);
    ASSERT_EQ(LayoutMolecule(s, -1), 1);
    SkPoint centre = P(s, a[1]);
    auto direction = [&](size_t k) {
      SkPoint p = P(s, a[k]);
      return std::atan2(double(p.y - centre.y), double(p.x - centre.x)) * 180 / M_PI;
    };
    int32_t steps = 0;
    for (size_t k = 3; k < a.size(); ++k) {
      double turn = std::fmod(direction(k) - direction(k - 1) + 720, 360);
      if (turn > 1.5 * c.step) continue;  // the step over the bond to atom 0
      EXPECT_NEAR(turn, c.step, c.tolerance) << c.bonds << " bonds, branch " << k;
      ++steps;
    }
    EXPECT_GE(steps, c.bonds - 3) << c.bonds << " bonds";
  }
  SetStdBondLength(0);
}

// Naphthalene drawn as two regular hexagons sharing atoms 0 and 1.
std::vector<int32_t> AddNaphthalene(Sketch* s) {
  auto a = AddAtoms(s, {{0, -120}, {0, 120}, {-208, 240}, {-416, 120}, {-416, -120}, {-208, -240},
                        {208, 240}, {416, 120}, {416, -120}, {208, -240}});
  int bonds[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {1, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 0}};
  for (auto& b : bonds) AddBondObj(s, 1, a[b[0]], a[b[1]]);
  return a;
}

TEST(CleanRings, NaphthaleneFusionAtomsWeighTwiceAndNothingIsCut) {
  SketchHolder s(NewSketch(32));
  AddNaphthalene(s);
  PerceiveRings(s, kPerceiveRingClosures);
  CleanWork w;
  ASSERT_EQ(LoadCleanWork(w, s), 1);
  AnalyseCleanRings(w);
  EXPECT_EQ(w.priority[0], 120);
  EXPECT_EQ(w.priority[1], 120);
  for (int i = 2; i < 10; ++i) EXPECT_EQ(w.priority[i], 60) << i;
  for (int32_t b = 0; b < w.bondTotal; ++b) EXPECT_EQ(w.cutBond[b], 0) << b;
  EXPECT_EQ(w.slotCount[0], 2);
  EXPECT_EQ(w.slotCount[1], 2);
}

// A regular ring of n atoms around the centre, its first atom at angle
// start (degrees); the atoms in ring order.
std::vector<int32_t> AddRing(Sketch* s, int n, SkPoint centre, double start, int32_t first = -1) {
  const double side = 300, r = side / (2 * std::sin(M_PI / n));
  std::vector<int32_t> ring;
  for (int k = 0; k < n; ++k) {
    double a = (start + 360.0 * k / n) * M_PI / 180.0;
    if (k == 0 && first >= 0) {
      ring.push_back(first);
      continue;
    }
    ring.push_back(AddAtomObj(s, SkPoint{centre.x + static_cast<int32_t>(std::lround(r * std::cos(a))),
                                         centre.y - static_cast<int32_t>(std::lround(r * std::sin(a)))}));
  }
  for (int k = 0; k < n; ++k) AddBondObj(s, 1, ring[k], ring[(k + 1) % n]);
  return ring;
}

CleanWork AnalysedRings(Sketch* s) {
  PerceiveRings(s, kPerceiveRingClosures);
  CleanWork w;
  EXPECT_EQ(LoadCleanWork(w, s), 1);
  AnalyseCleanRings(w);
  return w;
}

// Each ring size has its weight: six-membered rings weigh most, seven and
// more almost nothing; every drawn ring up to eight atoms is registered.
TEST(CleanRings, RingWeightsBySize) {
  const struct {
    int n;
    int32_t weight;
  } cases[] = {{3, 30}, {4, 40}, {5, 50}, {6, 60}, {7, 7}, {8, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    SketchHolder s(NewSketch(32));
    AddRing(s, c.n, SkPoint{2000, 2000}, 90);
    CleanWork w = AnalysedRings(s);
    for (int i = 0; i < c.n; ++i) EXPECT_EQ(w.priority[i], c.weight) << i;
    for (int32_t b = 0; b < w.bondTotal; ++b) EXPECT_EQ(w.cutBond[b], 0) << b;
  }
}

// A spiro atom joins two hexagons: ring degree 4, both rings registered
// through it, and 120 + 120 degrees is no crowding.
TEST(CleanRings, ASpiroAtomIsNotCrowded) {
  SketchHolder s(NewSketch(32));
  const double side = 300, r = side / (2 * std::sin(M_PI / 6));
  std::vector<int32_t> left = AddRing(s, 6, SkPoint{2000, 2000}, 0);
  SkPoint spiro = P(s, left[0]);
  AddRing(s, 6, SkPoint{spiro.x + static_cast<int32_t>(r), spiro.y}, 180, left[0]);
  CleanWork w = AnalysedRings(s);
  EXPECT_EQ(w.ringDegree[0], 4);
  EXPECT_EQ(w.crowded[0], 0);
  EXPECT_EQ(w.priority[0], 120);
  for (int32_t b = 0; b < w.bondTotal; ++b) EXPECT_EQ(w.cutBond[b], 0) << b;
}

TEST(CleanRings, LargeRingIsCutAtItsLongestBondAndChainsHaveNoSlots) {
  SketchHolder s(NewSketch(64));
  // A 14-ring drawn as a polygon, one bond stretched.
  std::vector<SkPoint> pts;
  for (int i = 0; i < 14; ++i)
    pts.push_back({static_cast<int32_t>(900 * std::cos(2 * M_PI * i / 14)),
                   static_cast<int32_t>(900 * std::sin(2 * M_PI * i / 14))});
  pts[13].x += 150;
  auto a = AddAtoms(s, pts);
  for (int i = 0; i < 14; ++i) AddBondObj(s, 1, a[i], a[(i + 1) % 14]);
  auto chain = AddChain(s, 4, 3000, 0);
  PerceiveRings(s, kPerceiveRingClosures);
  CleanWork w;
  ASSERT_EQ(LoadCleanWork(w, s), 1);
  AnalyseCleanRings(w);
  int cuts = 0;
  for (int32_t b = 0; b < w.bondTotal; ++b) cuts += w.cutBond[b];
  EXPECT_EQ(cuts, 1);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(w.priority[i], 0) << i;
  for (int i = 14; i < 18; ++i) EXPECT_EQ(w.ringDegree[i], 0);
  // The cut bond is one of the two stretched ones at atom 13.
  int32_t cut = -1;
  for (int32_t b = 0; b < w.bondTotal; ++b)
    if (w.cutBond[b]) cut = b;
  EXPECT_TRUE(w.bondAtom1[cut] == 13 || w.bondAtom2[cut] == 13);
  // The layout still places the ring at standard bond lengths, apart from
  // the bond it does not follow.
  ASSERT_EQ(LayoutMolecule(s, -1), 1);
  int32_t L = GetStdBondLengthInt();
  for (int i = 0; i < 14; ++i) {
    int32_t b = w.BondBetween(i, (i + 1) % 14);
    if (b == cut) continue;
    EXPECT_NEAR(Dist(P(s, a[i]), P(s, a[(i + 1) % 14])), L, 4) << i;
  }
}

// The longest drawn bond is judged by max + 35 % of min of its offsets: a
// bond of (300, 300) counts 405, so it loses to a level one of 420 and
// wins over one of 400.
TEST(CleanRings, TheCutGoesToTheBondLongestByTheDrawnEstimate) {
  for (int32_t level : {420, 400}) {
    SketchHolder s(NewSketch(64));
    int32_t back = (level - 300) / 5;
    std::vector<SkPoint> steps = {{300, 300}, {0, 200},    {0, 200},    {0, 200},    {-level, 0},
                                  {0, -200},  {0, -200},   {0, -200},   {0, -200},   {back, -20},
                                  {back, -20}, {back, -20}, {back, -20}, {back, -20}};
    std::vector<SkPoint> pts;
    SkPoint at = {0, 0};
    for (SkPoint d : steps) {
      pts.push_back(at);
      at = {at.x + d.x, at.y + d.y};
    }
    ASSERT_EQ(at.x, 0);
    ASSERT_EQ(at.y, 0);
    auto a = AddAtoms(s, pts);
    for (int i = 0; i < 14; ++i) AddBondObj(s, 1, a[i], a[(i + 1) % 14]);
    PerceiveRings(s, kPerceiveRingClosures);
    CleanWork w;
    ASSERT_EQ(LoadCleanWork(w, s), 1);
    AnalyseCleanRings(w);
    int32_t flat = w.BondBetween(4, 5), diagonal = w.BondBetween(0, 1);
    ASSERT_GE(flat, 0);
    ASSERT_GE(diagonal, 0);
    EXPECT_EQ(w.cutBond[flat], level > 405 ? 1 : 0) << level;
    EXPECT_EQ(w.cutBond[diagonal], level > 405 ? 0 : 1) << level;
  }
}

// Two substituents drawn on the same spot snap to the same place; the
// second then moves by a fifth of the reference bond in x and a quarter in
// y, the reference being the ring neighbour it was placed from.
TEST(CleanLayout, ASiblingPlacedOnAnotherIsNudgedAlongTheReferenceBond) {
  SketchHolder s(NewSketch(64));
  std::vector<SkPoint> pts;
  for (int i = 0; i < 14; ++i)
    pts.push_back({static_cast<int32_t>(900 * std::cos(2 * M_PI * i / 14)),
                   static_cast<int32_t>(900 * std::sin(2 * M_PI * i / 14))});
  SkPoint out = {pts[5].x * 13 / 10, pts[5].y * 13 / 10};
  pts.push_back(out);
  pts.push_back(out);
  auto a = AddAtoms(s, pts);
  for (int i = 0; i < 14; ++i) AddBondObj(s, 1, a[i], a[(i + 1) % 14]);
  AddBondObj(s, 1, a[5], a[14]);
  AddBondObj(s, 1, a[5], a[15]);
  ASSERT_EQ(LayoutMolecule(s, -1), 1);
  SkPoint v1 = P(s, a[14]), v2 = P(s, a[15]), centre = P(s, a[5]);
  int32_t dx = v2.x - v1.x, dy = v2.y - v1.y;
  bool matched = false;
  for (int n : {4, 6}) {
    int32_t ex = P(s, a[n]).x - centre.x, ey = P(s, a[n]).y - centre.y;
    if (std::abs(dx - ex / 5) <= 1 && std::abs(dy - ey / 4) <= 1) matched = true;
  }
  EXPECT_TRUE(matched) << dx << " " << dy;
  EXPECT_GT(std::abs(dx) + std::abs(dy), 20) << "the two stay apart";
}

TEST(CleanLayout, NaphthaleneBecomesTwoRegularHexagons) {
  SketchHolder s(NewSketch(32));
  auto a = AddNaphthalene(s);
  // Disturb it.
  SkSetAtomPoint(s, a[3], {-500, 200});
  SkSetAtomPoint(s, a[8], {380, -60});
  ASSERT_EQ(LayoutMolecule(s, -1), 1);
  int32_t L = GetStdBondLengthInt();
  int bonds[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {1, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 0}};
  for (auto& b : bonds) EXPECT_NEAR(Dist(P(s, a[b[0]]), P(s, a[b[1]])), L, 4) << b[0] << "-" << b[1];
}

TEST(CleanLayout, FragmentsKeepTheirOffsetAndEmptyLevelsAnswerZero) {
  SketchHolder empty(NewSketch(4));
  EXPECT_EQ(LayoutMolecule(empty, -1), 0);
  EXPECT_EQ(LayoutMolecule(nullptr, -1), 0);
  SketchHolder s(NewSketch(16));
  auto f1 = AddChain(s, 2, 0, 0);
  auto f2 = AddChain(s, 2, 2000, 800);
  SkPoint r1 = P(s, f1[0]), r2 = P(s, f2[0]);
  ASSERT_EQ(LayoutMolecule(s, -1), 1);
  SkPoint n1 = P(s, f1[0]), n2 = P(s, f2[0]);
  EXPECT_EQ(n2.x - n1.x, r2.x - r1.x);
  EXPECT_EQ(n2.y - n1.y, r2.y - r1.y);
}

TEST(CleanLayout, FarApartAtomsDoNotOverflow) {
  SketchHolder s(NewSketch(16));
  auto a = AddAtoms(s, {{-2000000000, 0}, {2000000000, 5}, {0, 2000000000}});
  AddBondObj(s, 1, a[0], a[1]);
  AddBondObj(s, 1, a[1], a[2]);
  EXPECT_EQ(LayoutMolecule(s, -1), 1);
  int32_t L = GetStdBondLengthInt();
  EXPECT_NEAR(Dist(P(s, a[0]), P(s, a[1])), L, 3);
}

TEST(CleanMolecule, LaysOutSelectedMolGroupsOnly) {
  SketchHolder root(NewSketch(8));
  Sketch* c1 = NewSketch(16);
  Sketch* c2 = NewSketch(16);
  auto a1 = AddAtoms(c1, {{0, 0}, {100, 30}, {400, 0}});
  AddBondObj(c1, 1, a1[0], a1[1]);
  AddBondObj(c1, 1, a1[1], a1[2]);
  auto a2 = AddAtoms(c2, {{0, 0}, {100, 30}});
  AddBondObj(c2, 1, a2[0], a2[1]);
  int32_t g1 = AddContainerObj(root, c1, kObjMolGroup);
  int32_t g2 = AddContainerObj(root, c2, kObjMolGroup);
  ASSERT_GE(g1, 0);
  ASSERT_GE(g2, 0);
  root->items[g1].flags |= kItemSelected;
  root->items[g2].flags &= ~kItemSelected;
  SkPoint untouched = P(c2, a2[1]);
  EXPECT_EQ(CleanMolecule(root), 1);
  int32_t L = GetStdBondLengthInt();
  EXPECT_NEAR(Dist(P(c1, a1[0]), P(c1, a1[1])), L, 3);
  EXPECT_EQ(P(c2, a2[1]).x, untouched.x);
  EXPECT_EQ(P(c2, a2[1]).y, untouched.y);
  // A locked group is left alone.
  root->items[g2].flags |= kItemSelected | kItemLocked;
  root->items[g1].flags &= ~kItemSelected;
  EXPECT_EQ(CleanMolecule(root), 0);
}

struct AtomPoints {
  std::vector<SkPoint> points;
  int32_t bonds = 0;
};

AtomPoints Snapshot(Sketch* s) {
  AtomPoints out;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    if (s->items[i].type == kObjAtom) out.points.push_back(P(s, i));
    if (s->items[i].type == kObjBond) ++out.bonds;
  }
  return out;
}

// Every structure keeps its atoms, bonds and centre; two runs on the same
// input agree; most bonds come out at the standard length.
TEST(CleanLayout, NciStructuresKeepCountsCentreAndAreRepeatable) {
  auto records = nci::ReadRecords();
  ASSERT_EQ(records.size(), 200u);
  int32_t L = GetStdBondLengthInt();
  int64_t bonds = 0, standard = 0;
  for (size_t r = 0; r < records.size(); ++r) {
    SCOPED_TRACE(r + 1);
    SketchHolder s1(nci::ReadRecord(records[r]));
    SketchHolder s2(nci::ReadRecord(records[r]));
    ASSERT_NE(s1.s, nullptr);
    AtomPoints before = Snapshot(s1);
    std::vector<int32_t> atoms;
    for (int32_t i = 0; i < s1->itemCount; ++i)
      if (s1->items[i].type == kObjAtom && !(s1->items[i].flags & kItemDeleted)) atoms.push_back(i);
    SkPoint c0 = AtomCentre(s1, atoms);
    ASSERT_EQ(CleanMolLayoutSketch(s1), 1);
    ASSERT_EQ(CleanMolLayoutSketch(s2), 1);
    AtomPoints after = Snapshot(s1), again = Snapshot(s2);
    ASSERT_EQ(after.points.size(), before.points.size());
    EXPECT_EQ(after.bonds, before.bonds);
    SkPoint c1 = AtomCentre(s1, atoms);
    EXPECT_LE(std::abs(c1.x - c0.x), 1);
    EXPECT_LE(std::abs(c1.y - c0.y), 1);
    for (size_t k = 0; k < after.points.size(); ++k) {
      EXPECT_EQ(after.points[k].x, again.points[k].x);
      EXPECT_EQ(after.points[k].y, again.points[k].y);
    }
    for (int32_t i = 0; i < s1->itemCount; ++i) {
      if (s1->items[i].type != kObjBond || (s1->items[i].flags & kItemDeleted)) continue;
      SkBond* b = SkRec<SkBond>(s1, i);
      ++bonds;
      if (std::fabs(Dist(P(s1, b->atom1), P(s1, b->atom2)) - L) <= 0.05 * L) ++standard;
    }
  }
  // Bonds the placement does not follow (ring closures of irregular ring
  // systems) may come out longer or shorter.
  EXPECT_GT(standard * 100 / bonds, 90) << standard << " of " << bonds;
}

}  // namespace
