// Pieces of the common-skeleton search: descriptor lists reduced to the
// values both sides hold, the neighbour combinations of a root, skeleton
// atom values, and a high-degree atom mapped end to end.
#include "reaction/rxmap32/element_values.h"
#include "reaction/rxmap32/reaction_sides.h"
#include "reaction/rxmap32/skeleton_data.h"
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace rxtest;

namespace {

// ISOCMB sorts both lists in place, then zeroes at its sorted position each value the other side
// lacks: the 5 becomes the 0 at index 0 of e, the 11 the 0 at index 3 of p. Counts are not
// balanced, so both 7s stay although p holds a single 7.
TEST(DescriptorLists, IsoCombinationKeepsOnlyCommonValues) {
  int32_t ne = 4, np = 4;
  uint32_t e[4] = {5, 7, 7, 9}, p[4] = {9, 7, 11, 9};
  int16_t se[4] = {}, sp[4] = {};
  rxmap::ISOCMB(ne, e, se, np, p, sp, 8);
  EXPECT_EQ(std::vector<uint32_t>(e, e + 4), (std::vector<uint32_t>{0, 7, 7, 9}));
  EXPECT_EQ(std::vector<uint32_t>(p, p + 4), (std::vector<uint32_t>{7, 9, 9, 0}));
  // sp is read by original index and gives the sorted position: the 7 from index 1 lands at 0. The
  // two 9s may take 1 and 2 in either order.
  EXPECT_EQ(sp[1], 0);
  EXPECT_EQ(sp[2], 3);
  EXPECT_TRUE((sp[0] == 1 && sp[3] == 2) || (sp[0] == 2 && sp[3] == 1));
  // The original entry j is found through its sort position.
  EXPECT_EQ(e[se[0]], 0u);
  EXPECT_EQ(e[se[3]], 9u);
}

// Compared as signed numbers, 0x90000000 would be negative and sort before 5. fndDesc gives the
// 0-based position in the sorted list, or -1 when the value is absent.
TEST(DescriptorLists, SortAndSearchAreUnsigned) {
  uint32_t d[3] = {2, 3, 1};
  int16_t s[3] = {};
  rxmap::srtDesc(3, d, s);
  EXPECT_EQ(std::vector<uint32_t>(d, d + 3), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(s[2], 0);
  uint32_t big[3] = {0x90000000u, 5u, 0xFFFFFFF0u};
  int16_t sb[3] = {};
  rxmap::srtDesc(3, big, sb);
  EXPECT_EQ(big[0], 5u);
  EXPECT_EQ(rxmap::fndDesc(0xFFFFFFF0u, big, 3), 2);
  EXPECT_EQ(rxmap::fndDesc(6u, big, 3), -1);
}

// Subsets are stored flat, two numbers each, so 6 pairs fill 12 entries. Asking for 5 numbers out
// of 1..4 gives a count of 0.
TEST(SkeletonPreparation, SubsetsInLexicographicOrder) {
  std::vector<int16_t> out;
  EXPECT_EQ(rxmap::kSubsets(2, 3, 6, out), 6);
  EXPECT_EQ(out, (std::vector<int16_t>{3, 4, 3, 5, 3, 6, 4, 5, 4, 6, 5, 6}));
  out.clear();
  EXPECT_EQ(rxmap::kSubsets(5, 1, 4, out), 0);
}

// Rows of the value table are indexed by atomic number less one, hence 5 for carbon. Mass 12 falls
// halfway between the row's ends, while hydrogen of mass 1 sits at the low end of row 0.
TEST(SkeletonPreparation, AtomValuesFollowTheIsotope) {
  double r1 = rxmap::lowValue(5), r6 = rxmap::highValue(5);
  EXPECT_DOUBLE_EQ(rxmap::skeletonAtomValue(6, 12), r6 - 0.5 * (r6 - r1));
  EXPECT_GT(rxmap::skeletonAtomValue(6, 13), rxmap::skeletonAtomValue(6, 12));
  EXPECT_NEAR(rxmap::skeletonAtomValue(1, 1), 0.4357, 1e-12);
}

// A centre atom 1 bonded to atoms 2..k+1 (rows in both directions).
std::unique_ptr<rxmap::GGSAtomData> star(int k) {
  auto g = std::make_unique<rxmap::GGSAtomData>();
  int n = k + 1;
  g->natoms = static_cast<int16_t>(n);
  size_t cap = static_cast<size_t>(n) + 2;
  for (auto* v : {&g->attyp, &g->bfirst, &g->blast, &g->orgps, &g->VLDAT}) v->assign(cap, 0);
  for (auto& b : g->blist) b.assign(static_cast<size_t>(2 * k) + 2, 0);
  g->value.assign(cap, 0.3);
  g->roots.resize(cap);
  // The rows of one atom must be contiguous, because bfirst and blast give an inclusive range.
  // With k = 4 the centre owns rows 1 to 4 and atoms 2 to 5 own rows 5 to 8, so nbonds is 8 for
  // four bonds.
  int row = 0;
  g->bfirst[1] = 1;
  for (int a = 2; a <= n; ++a) {
    ++row;
    g->blist[0][static_cast<size_t>(row)] = 1;
    g->blist[1][static_cast<size_t>(row)] = static_cast<int16_t>(a);
  }
  g->blast[1] = static_cast<int16_t>(row);
  for (int a = 2; a <= n; ++a) {
    ++row;
    g->blist[0][static_cast<size_t>(row)] = static_cast<int16_t>(a);
    g->blist[1][static_cast<size_t>(row)] = 1;
    g->bfirst[static_cast<size_t>(a)] = g->blast[static_cast<size_t>(a)] = static_cast<int16_t>(row);
  }
  g->nbonds = static_cast<int16_t>(row);
  for (int a = 1; a <= n; ++a) {
    g->orgps[static_cast<size_t>(a)] = static_cast<int16_t>(a);
    g->roots[static_cast<size_t>(a - 1)].atom = static_cast<int16_t>(a);
  }
  g->VLCNT = static_cast<int16_t>(n);
  return g;
}

// Slot t of frsAd and lstad bounds, inclusively, the combinations of 4 - t rows in members: one of
// all four, then 4 of three, 6 of two and 4 single ones.
TEST(SkeletonPreparation, RootMembersRunFromAllRowsToSingleRows) {
  auto g = star(4);
  std::vector<int16_t> assigned(8, 0), high(8, 0);
  int16_t flag = 0;
  ASSERT_EQ(rxmap::gtbnds(*g, assigned.data(), high.data(), 1, flag), 0);
  const rxmap::GGSRoot& c = g->roots[0];
  ASSERT_EQ(c.adjCount, 4);
  const int sizes[4] = {1, 4, 6, 4};
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(c.lstad[t] - c.frsAd[t] + 1, sizes[t]) << t;
    EXPECT_EQ(g->members[static_cast<size_t>(c.frsAd[t])].k, 4 - t);
  }
  // Equal atom values: d = (0.3 + 0.75 * 0.3 * k) / k, its fraction when above 1.
  const rxmap::AdjMember& single = g->members[static_cast<size_t>(c.lstad[3])];
  double d = 0.3 + 0.75 * 0.3;
  EXPECT_EQ(single.descr, static_cast<uint32_t>(static_cast<int64_t>(d * rxmap::kDescriptorScale)));
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(g->roots[1].adjCount, 1);
}

// With one neighbour of the same value, d is 1.75 times that value: 0.8 gives 1.4 and keeps 0.4,
// while 1.2 gives 2.1 and keeps 0.1, so the whole integer part goes, not just 1.
TEST(SkeletonPreparation, DescriptorsAboveOneKeepTheirFraction) {
  const struct {
    double value;
    double d;
  } cases[] = {{0.5, 0.875}, {0.8, 0.4}, {1.2, 0.1}};  // value + 0.75 * value, above 1 its fraction
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    auto g = star(1);
    g->value.assign(g->value.size(), c.value);
    std::vector<int16_t> assigned(4, 0), high(4, 0);
    int16_t flag = 0;
    ASSERT_EQ(rxmap::gtbnds(*g, assigned.data(), high.data(), 1, flag), 0);
    const rxmap::AdjMember& m = g->members[static_cast<size_t>(g->roots[0].frsAd[0])];
    EXPECT_NEAR(m.descr / 1073741800.0, c.d, 1e-8);
  }
}

TEST(SkeletonPreparation, MappedAtomsLeaveTheSkeleton) {
  // Atoms 1..6 of a ten-atom chain carry marks of a committed step: the
  // skeleton is atoms 7..10, renumbered from 1, without the row 6-7.
  TestReaction r(chain(10), {chain(10)});
  // The mapping run fills the educt work record whose marks are overwritten below, so it has to
  // come first.
  ASSERT_EQ(r.map(), 0);
  rxmap::RxWorkRecord& w = rxmap::eductSide().work[0];
  for (int a = 1; a <= 10; ++a) w.atomMark[a] = static_cast<int16_t>(a <= 6 ? a : 0);
  ASSERT_EQ(rxmap::PRPSKE(0), 0);
  const rxmap::GGSAtomData& g = rxmap::ggsEduct();
  ASSERT_EQ(g.VLCNT, 4);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(g.orgps[static_cast<size_t>(n)], 6 + n) << n;
  // Three bonds remain, 7-8, 8-9 and 9-10, each stored in both directions; atom 7 keeps one row,
  // to atom 8, now number 2.
  EXPECT_EQ(g.nbonds, 6);
  EXPECT_EQ(g.bfirst[1], 1);
  EXPECT_EQ(g.blast[1], 1);
  EXPECT_EQ(g.blist[1][1], 2);
}

// Four rows still give combinations. A fifth leaves the root without any, raises flag and marks
// the atom in high, which is indexed by atom number. The fourth argument is the pass.
TEST(SkeletonPreparation, FiveRowsMakeAHighDegreeRootWithoutMembers) {
  auto g = star(5);
  std::vector<int16_t> assigned(9, 0), high(9, 0);
  int16_t flag = 0;
  ASSERT_EQ(rxmap::gtbnds(*g, assigned.data(), high.data(), 1, flag), 0);
  EXPECT_EQ(g->roots[0].adjCount, 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(high[1], 1);
  // Later passes leave the marks alone.
  flag = 0;
  high[1] = 0;
  ASSERT_EQ(rxmap::gtbnds(*g, assigned.data(), high.data(), 2, flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(high[1], 0);
}

// Phosphorus pentachloride with water to phosphoryl chloride: the
// phosphorus has five rows, so the fixed-pair loop runs and ends.
TEST(SkeletonSearch, HighDegreeAtomIsMappedThroughTheFixedPairLoop) {
  TestMolecule pcl5;
  pcl5.elements = {15, 17, 17, 17, 17, 17};
  pcl5.hydrogens = {0, 0, 0, 0, 0, 0};
  pcl5.bonds = {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}, {1, 6, 1}};
  TestMolecule h2o;
  h2o.elements = {8};
  h2o.hydrogens = {2};
  TestMolecule pocl3;
  pocl3.elements = {15, 8, 17, 17, 17};
  pocl3.hydrogens = {0, 0, 0, 0, 0};
  pocl3.bonds = {{1, 2, 2}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}};
  TestReaction r(pocl3, {pcl5, h2o});
  ASSERT_EQ(r.map(), 0);
  // maps holds 300 entries per molecule, the product first and then the educts, with atoms counted
  // from 1. Equal numbers tie a product atom to its educt atom.
  int16_t pMap = r.maps[300 * 0 + 1];
  EXPECT_GT(pMap, 0);
  EXPECT_EQ(r.maps[300 * 1 + 1], pMap);
  // The atom of five rows offers no neighbour combinations, so trees end at
  // it: the fixed block is the phosphorus with one chlorine.
  int mappedCl = 0;
  for (int a = 3; a <= 5; ++a) mappedCl += r.maps[a] > 0;
  EXPECT_EQ(mappedCl, 1);
  EXPECT_EQ(r.maps[2], 0);
}

}  // namespace

namespace {

// The limit starts at 120 / msizge in whole numbers, capped at 31. Below msizge 20 it competes
// with SOLFRE, a part of the tree count set by FREE, which is msizge over the atom count, and the
// larger one wins.
TEST(SkeletonResults, BlockLimitsFollowTheFreeShare) {
  struct Case {
    int roots, atoms, trees, msizge, limit;
  };
  // For 20 atoms and msizge 13, FREE is 0.65 and 1 - sqrt(0.65) is 0.194; of 100 trees that is 19,
  // above 120 / 13 = 9. With no roots and no atoms the limit is the cap.
  const Case cases[] = {
      {10, 10, 5, 7, 17},   // FREE 0.7: FREFAC 0.163, SOLFRE 0
      {10, 10, 60, 2, 31},  // 120 / 2 = 60, capped at 31
      {50, 50, 28, 5, 27},  // FREE 0.1: SOLFRE 27 beats 120 / 5 = 24
      {40, 40, 3, 20, 6},   // 20 or more: 120 / 20
      {70, 70, 3, 61, 1},
      {0, 0, 3, 5, 31},
      {150, 150, 20, 19, 19},  // FREE 0.127: SOLFRE 19 beats 120 / 19 = 6
      {150, 150, 20, 20, 6},   // from 20 on the free share plays no part
      {20, 20, 100, 13, 19},   // FREE 0.65: 1 - root, SOLFRE 19
      {10, 10, 100, 6, 22},    // FREE exactly 0.6 takes the root: SOLFRE 22
  };
  for (const Case& c : cases)
    EXPECT_EQ(rxmap::skeletonBlockLimit(c.roots, c.atoms, c.trees, c.msizge), c.limit) << c.msizge;
}

// Each string marks the chosen levels with 1; the first argument is how many, the second the
// length. The order follows the positions of the ones, so 1100 comes first.
TEST(ConnectionTrees, LevelPatternsInLexicographicOrder) {
  EXPECT_EQ(rxmap::levelPatternsForTest(2, 4),
            (std::vector<std::string>{"1100", "1010", "1001", "0110", "0101", "0011"}));
  EXPECT_EQ(rxmap::levelPatternsForTest(3, 3), (std::vector<std::string>{"111"}));
  EXPECT_EQ(rxmap::levelPatternsForTest(3, 7).size(), 35u);
}

// The tolerance is 6 less the sphere number, with a floor of 1 reached at sphere 5.
TEST(SphereSearch, ToleranceShrinksWithTheSphere) {
  const int16_t expected[] = {5, 4, 3, 2, 1, 1, 1};
  for (int sphere = 1; sphere <= 7; ++sphere)
    EXPECT_EQ(rxmap::growthTolerance(sphere), expected[sphere - 1]) << sphere;
}

// A TreLast of 0 or below matches nothing, not even its equal. The descriptor difference wraps at
// 32 bits: 2147483647 and -2147483647 lie 2 apart, while in wider arithmetic they would be
// 4294967294 apart and fail.
TEST(SphereSearch, TreesMatchBySizeAndDescriptorsWithinTwo) {
  struct Case {
    const char* what;
    int16_t eductLast, productLast;
    int32_t eductDescr, productDescr;
    bool match;
  } cases[] = {
      {"equal", 3, 3, 1000, 1000, true},
      {"descriptors 2 apart", 3, 3, 1000, 1002, true},
      {"descriptors 2 apart the other way", 3, 3, 1002, 1000, true},
      {"descriptors 3 apart", 3, 3, 1000, 1003, false},
      {"sizes differ", 3, 4, 1000, 1000, false},
      {"empty tree", 0, 0, 1000, 1000, false},
      {"retired tree", -3, -3, 1000, 1000, false},
      {"descriptors across the 32-bit wrap", 3, 3, 2147483647, -2147483647, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rxmap::GGSTree e, p;
    e.TreLast = c.eductLast;
    p.TreLast = c.productLast;
    e.TreDescr = c.eductDescr;
    p.TreDescr = c.productDescr;
    EXPECT_EQ(rxmap::treesMatch(e, p), c.match);
  }
}

// v is the highest tree index and turns run from 1 to v + 1, so each tree from 0 to v comes up
// once: last, first, second to last, second, until they meet.
TEST(SphereSearch, SolutionTurnsOfferTreesFromBothEndsInwards) {
  auto turns = [](int v) {
    std::vector<int> out;
    for (int m = 1; m <= v + 1; ++m) out.push_back(rxmap::solutionTurnTree(v, m));
    return out;
  };
  EXPECT_EQ(turns(4), (std::vector<int>{4, 0, 3, 1, 2}));
  EXPECT_EQ(turns(3), (std::vector<int>{3, 0, 2, 1}));
  EXPECT_EQ(turns(0), (std::vector<int>{0}));
}

}  // namespace
