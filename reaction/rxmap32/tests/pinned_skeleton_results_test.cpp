// The solution step of the skeleton search on hand-built skeletons: solution
// trees are laid out by hand on both sides, skeRes pairs them, and the
// solution table and the rewritten tree descriptors show the weights of the
// tree descriptors, the cut of large position values and the table's size.
#include "reaction/rxmap32/mapping_tables.h"
#include "reaction/rxmap32/skeleton_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

using namespace rxmap;

namespace {

struct HandTree {
  int16_t inner = 0;                       // TreFirst
  std::vector<std::pair<int, int>> atoms;  // (atom, parent) in list order
  int32_t descr = 7;                       // TreDescr before the step
};

struct HandRoot {
  int atom = 0;
  std::vector<HandTree> trees;
};

struct HandSkeleton {
  std::vector<int> elements;                 // atoms 1..n
  std::vector<int> hydrogens;                // empty: all 0
  std::vector<std::array<int, 3>> bonds;     // each bond once: a, b, order
  std::vector<double> values;                // atom values, atoms 1..n
  std::vector<HandRoot> roots;               // every tree is a solution tree
};

// Lays a hand-built skeleton out the way the skeleton preparation and the
// sphere search leave it: bond rows in both directions sorted by atom, work
// numbers equal to skeleton numbers, each tree atom marked with its joining row.
void layOut(GGSAtomData& g, const HandSkeleton& s) {
  int n = static_cast<int>(s.elements.size());
  g.natoms = static_cast<int16_t>(n);
  std::vector<std::array<int, 3>> rows;
  for (const auto& b : s.bonds) {
    rows.push_back(b);
    rows.push_back({b[1], b[0], b[2]});
  }
  std::sort(rows.begin(), rows.end());
  g.nbonds = static_cast<int16_t>(rows.size());
  size_t na = static_cast<size_t>(n) + 2, nb = rows.size() + 2;
  g.attyp.assign(na, 0);
  g.nhydro.assign(na, 0);
  g.npiel.assign(na, 0);
  g.val.assign(na, 0);
  g.bfirst.assign(na, 0);
  g.blast.assign(na, 0);
  for (auto& l : g.blist) l.assign(nb, 0);
  g.value.assign(na, 0.0);
  g.orgps.assign(na, 0);
  for (int a = 1; a <= n; ++a) {
    g.attyp[static_cast<size_t>(a)] = static_cast<int16_t>(s.elements[static_cast<size_t>(a - 1)]);
    if (!s.hydrogens.empty()) g.nhydro[static_cast<size_t>(a)] = static_cast<int16_t>(s.hydrogens[static_cast<size_t>(a - 1)]);
    g.value[static_cast<size_t>(a)] = s.values[static_cast<size_t>(a - 1)];
    g.orgps[static_cast<size_t>(a)] = static_cast<int16_t>(a);
  }
  auto rowOf = [&](int from, int to) {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i][0] == from && rows[i][1] == to) return static_cast<int16_t>(i + 1);
    ADD_FAILURE() << "no bond " << from << "-" << to;
    return static_cast<int16_t>(0);
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    int r = static_cast<int>(i) + 1, a = rows[i][0];
    for (int k = 0; k < 3; ++k) g.blist[k][static_cast<size_t>(r)] = static_cast<int16_t>(rows[i][static_cast<size_t>(k)]);
    if (g.bfirst[static_cast<size_t>(a)] == 0) g.bfirst[static_cast<size_t>(a)] = static_cast<int16_t>(r);
    g.blast[static_cast<size_t>(a)] = static_cast<int16_t>(r);
  }
  setViews(g);
  g.VLCNT = static_cast<int16_t>(s.roots.size());
  g.VLDAT.assign(s.roots.size() + 1, 0);
  g.roots.assign(s.roots.size(), GGSRoot{});
  g.solTreeCount = 0;
  for (size_t r = 0; r < s.roots.size(); ++r) {
    const HandRoot& hr = s.roots[r];
    GGSRoot& root = g.roots[r];
    root.atom = static_cast<int16_t>(hr.atom);
    g.VLDAT[r] = root.atom;
    for (size_t t = 0; t < hr.trees.size(); ++t) {
      const HandTree& ht = hr.trees[t];
      GGSTree tree;
      tree.TreFirst = ht.inner;
      tree.TreLast = static_cast<int16_t>(ht.atoms.size());
      tree.TreDescr = ht.descr;
      tree.atoms.assign(na, 0);
      tree.mark.assign(na, 0);
      tree.mark[static_cast<size_t>(hr.atom - 1)] = 1;
      for (size_t p = 0; p < ht.atoms.size(); ++p) {
        auto [a, parent] = ht.atoms[p];
        tree.atoms[p] = static_cast<int16_t>(a);
        tree.mark[static_cast<size_t>(a - 1)] = rowOf(parent, a);
      }
      root.trees.push_back(tree);
      g.solTree[g.solTreeCount][0] = static_cast<int16_t>(r);
      g.solTree[g.solTreeCount][1] = static_cast<int16_t>(t);
      ++g.solTreeCount;
    }
  }
}

class HandSkeletons : public ::testing::Test {
 protected:
  void SetUp() override {
    savedEduct_ = ggsEduct();
    savedProduct_ = ggsProduct();
    savedSphere_ = skeletonSearch().sphere;
    mappingState().currentTable = 0;
    currentSolutions().count = 0;
  }
  void TearDown() override {
    ggsEduct() = savedEduct_;
    ggsProduct() = savedProduct_;
    skeletonSearch().sphere = savedSphere_;
    currentSolutions().count = 0;
  }
  // Runs the solution step on the two skeletons at sphere 1 (weight base 2).
  int32_t solve(const HandSkeleton& educt, const HandSkeleton& product) {
    layOut(ggsEduct(), educt);
    layOut(ggsProduct(), product);
    skeletonSearch().sphere = 1;
    return skeRes();
  }

 private:
  GGSAtomData savedEduct_, savedProduct_;
  int32_t savedSphere_ = 0;
};

// Two carbons, 1 the root and 2 its one tree atom, with the given values and
// inner part.
HandSkeleton rootAndLeaf(double rootValue, double leafValue, int16_t inner) {
  HandSkeleton s;
  s.elements = {6, 6};
  s.bonds = {{1, 2, 1}};
  s.values = {rootValue, leafValue};
  HandTree t;
  t.inner = inner;
  t.atoms = {{2, 1}};
  s.roots = {{1, {t}}};
  return s;
}

// With one tree atom L of integer weight f (its value times 10000 in the
// inner part, times 9000 after it) and the root value v, at weight base 2:
// the tree descriptor is v x S with S = f² / 2, and L's position value is
// S + the tree descriptor (then divided by 4 above 2,000,000,000). The
// leaves of the two sides pair only on equal position values.
TEST_F(HandSkeletons, TreeDescriptorWeightsAndTheCutOfLargePositionValues) {
  struct Case {
    const char* name;
    double eductRoot, eductLeaf;
    int16_t eductInner;
    double productRoot, productLeaf;
    int16_t productInner;
    int32_t result;
    int32_t eductDescr, productDescr;  // rewritten by the step
  } cases[] = {
      // 0.5625 x 10000 = 0.625 x 9000 = 5625; S = 31640625 / 2 = 15820312.
      {"inner weight on one side equals the outer weight on the other", 1.0, 0.5625, 1, 1.0, 0.625, 0, 0,
       15820312, 15820312},
      // 6250 against 5625.
      {"an inner and an outer atom of one value differ", 1.0, 0.625, 1, 1.0, 0.625, 0, 1, 19531250,
       15820312},
      {"two outer atoms of one value agree", 1.0, 0.625, 0, 1.0, 0.625, 0, 0, 15820312, 15820312},
      // f = 40000: S = 800,000,000. Root values make the tree descriptors
      // 1,200,000,000 + 0 / 1 / 2 / 3 (v x S carries half a unit to spare).
      // 2,000,000,000 is kept and 2,000,000,002 becomes 500,000,000: no pair.
      {"2,000,000,000 is not cut", 1200000000.5 / 8e8, 40000.5 / 9000, 0, 1200000002.5 / 8e8,
       40000.5 / 9000, 0, 1, 1200000000, 1200000002},
      // 2,000,000,001 and 2,000,000,003 both become 500,000,000: a pair.
      {"above 2,000,000,000 values are divided by 4", 1200000001.5 / 8e8, 40000.5 / 9000, 0,
       1200000003.5 / 8e8, 40000.5 / 9000, 0, 0, 1200000001, 1200000003},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    currentSolutions().count = 0;
    EXPECT_EQ(solve(rootAndLeaf(c.eductRoot, c.eductLeaf, c.eductInner),
                    rootAndLeaf(c.productRoot, c.productLeaf, c.productInner)),
              c.result);
    EXPECT_EQ(ggsEduct().roots[0].trees[0].TreDescr, c.eductDescr);
    EXPECT_EQ(ggsProduct().roots[0].trees[0].TreDescr, c.productDescr);
    if (c.result == 0) {
      const RxSolutionTable& t = currentSolutions();
      ASSERT_EQ(t.count, 1);
      ASSERT_EQ(t.end[0], 2);
      EXPECT_EQ(t.educt[0], 2);
      EXPECT_EQ(t.product[0], 2);
      EXPECT_EQ(t.educt[1], 1);
      EXPECT_EQ(t.product[1], 1);
      EXPECT_EQ(mappingState().solutionCost, 0);
    } else {
      EXPECT_EQ(currentSolutions().count, 0);
      EXPECT_EQ(mappingState().solutionCost, 10000);
      EXPECT_EQ(mappingState().solutionSize, 0);
    }
  }
}

// One educt tree (a C-C bond) against 25 product trees of the same shape,
// each a separate C-C pair whose root carries k hydrogens more (k = 25 for
// the first tree down to 1 for the last): 25 distinct solutions of cost 5k.
// The table keeps 20 of them, the cheapest.
TEST_F(HandSkeletons, OfMoreThanTwentySolutionsTheTwentyCheapestAreKept) {
  HandSkeleton educt = rootAndLeaf(1.0, 0.625, 0);
  HandSkeleton product;
  const int pairs = 25;
  for (int k = 0; k < pairs; ++k) {
    int root = 2 * k + 1, leaf = 2 * k + 2;
    product.elements.insert(product.elements.end(), {6, 6});
    product.hydrogens.insert(product.hydrogens.end(), {pairs - k, 0});
    product.bonds.push_back({root, leaf, 1});
    product.values.insert(product.values.end(), {1.0, 0.625});
    HandTree t;
    t.atoms = {{leaf, root}};
    product.roots.push_back({root, {t}});
  }
  ASSERT_EQ(solve(educt, product), 0);
  const RxSolutionTable& t = currentSolutions();
  ASSERT_EQ(t.count, 20);
  std::multiset<int> costs, roots;
  for (int s = 0; s < t.count; ++s) {
    costs.insert(t.cost[s]);
    int start = s == 0 ? 0 : t.end[s - 1];
    EXPECT_EQ(t.end[s] - start, 2) << s;
    // The root pair closes each solution; its product root has 25 - k hydrogens.
    roots.insert(t.product[t.end[s] - 1]);
  }
  std::multiset<int> cheapest, cheapestRoots;
  for (int h = 1; h <= 20; ++h) {
    cheapest.insert(5 * h);
    cheapestRoots.insert(2 * (pairs - h) + 1);
  }
  EXPECT_EQ(costs, cheapest);
  EXPECT_EQ(roots, cheapestRoots);
  EXPECT_EQ(mappingState().solutionCost, 5);
  EXPECT_EQ(mappingState().solutionSize, 2);
}

}  // namespace
