// The numbers that decide ring and aromaticity perception, each shown by a
// small molecule that turns with it: the last element that may sit in an
// aromatic ring, the ring sizes that keep an atom in the ring search, the
// odd rings that are aromatic through a radical, and sulphur's lone pairs.
#include "reaction/rxtype32/readers/molecule_builder.h"
#include "reaction/rxtype32/ring_aromaticity.h"
#include "reaction/rxtype32/work_areas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace rxtype;

namespace {

struct Bond {
  int a, b, order;
};

struct Molecule {
  const char* what;
  std::vector<int> elements;
  std::vector<Bond> bonds;
  std::vector<int> charges;   // empty: all 0
  std::vector<int> radicals;  // empty: all 0
  int aromaticRows;           // rows of the record marked aromatic afterwards
};

class PerceptionLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    setupWorkAreas();
    mol = &workAreas().mols[0];
  }
  // Perceives `m` in a fresh record and counts its aromatic rows.
  int perceive(const Molecule& m) {
    auto work = std::make_unique<MolWork>();
    std::memset(work.get(), 0, sizeof *work);
    int n = static_cast<int>(m.elements.size());
    for (int a = 1; a <= n; ++a) {
      size_t i = static_cast<size_t>(a - 1);
      work->element[a] = static_cast<int16_t>(m.elements[i]);
      if (!m.charges.empty()) work->charge[a] = static_cast<int16_t>(m.charges[i]);
      if (!m.radicals.empty()) work->radical[a] = static_cast<int16_t>(m.radicals[i]);
    }
    int b = 0;
    for (const Bond& bond : m.bonds) {
      ++b;
      work->bondA[b] = static_cast<int16_t>(bond.a);
      work->bondB[b] = static_cast<int16_t>(bond.b);
      work->bondOrder[b] = static_cast<int16_t>(bond.order);
    }
    clearMolecule(mol);
    EXPECT_EQ(fillMolecule(mol, n, b, *work), 1);
    ringBonds.assign(601, 0);
    perceiveMolecule(mol, ringBonds.data());
    int count = 0;
    for (int r = 1; r <= mol->nbonds; ++r) count += mol->aro_bond[r] != 0;
    return count;
  }
  void check(const std::vector<Molecule>& cases) {
    for (const Molecule& m : cases) EXPECT_EQ(perceive(m), m.aromaticRows) << m.what;
  }
  RxMolRecord* mol = nullptr;
  std::vector<int32_t> ringBonds;  // of the last perceived molecule
};

// Bonds of a ring over atoms 1..orders.size(), bond k joining k and k + 1.
std::vector<Bond> ring(const std::vector<int>& orders) {
  std::vector<Bond> out;
  int n = static_cast<int>(orders.size());
  for (int k = 1; k <= n; ++k) out.push_back({k, k % n + 1, orders[static_cast<size_t>(k - 1)]});
  return out;
}

std::vector<Bond> operator+(std::vector<Bond> a, const std::vector<Bond>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Argon (18) is the last element an aromatic ring may hold; potassium (19)
// in the same place keeps the ring from being aromatic. Each ring atom has
// one double bond inside the ring, so it gives its electron whatever it is.
TEST_F(PerceptionLimits, ElementsUpToArgonMayBeAromatic) {
  check({
      {"argon in a benzene ring", {18, 6, 6, 6, 6, 6}, ring({2, 1, 2, 1, 2, 1}), {}, {}, 12},
      {"potassium in a benzene ring", {19, 6, 6, 6, 6, 6}, ring({2, 1, 2, 1, 2, 1}), {}, {}, 0},
  });
}

// A record holds 299 atoms, and a molecule that fills it is perceived:
// benzene as atoms 294 to 299, after 293 lone carbons.
TEST_F(PerceptionLimits, AMoleculeOf299AtomsIsPerceived) {
  std::vector<Bond> benzene;
  for (const Bond& b : ring({2, 1, 2, 1, 2, 1})) benzene.push_back({b.a + 293, b.b + 293, b.order});
  check({{"benzene at the end of 299 atoms", std::vector<int>(299, 6), benzene, {}, {}, 12}});
}

// An atom that lies on no ring of 3 to 8 atoms leaves the search after its
// own search. A second ring fused to benzene at the single bond 2-3 is
// aromatic only through the extension pass, where atoms 2 and 3 give the
// electron they share with benzene: its other atoms are two C=C and
// carbocations (no electron, no tentative charge as a charge is present).
// With eight atoms the ring keeps its atoms and becomes aromatic in the
// direction the extension walks first (its seven own bonds, one row each:
// walked back, the cations now count as aromatic atoms and the count is 8);
// with nine atoms they have left the search before the extension pass and
// the ring stays not aromatic.
// A three-ring keeps its atoms: every start atom finds it, so each ring row
// counts three times.
TEST_F(PerceptionLimits, RingsUpToEightAtomsKeepTheirAtomsInTheSearch) {
  std::vector<Bond> benzene = ring({2, 1, 2, 1, 2, 1});
  Molecule eight{"benzene with a fused eight-ring",
                 {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
                 benzene + std::vector<Bond>{{3, 7, 1}, {7, 8, 2}, {8, 9, 1}, {9, 10, 1},
                                             {10, 11, 2}, {11, 12, 1}, {12, 2, 1}},
                 {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1},
                 {},
                 12 + 7};
  Molecule nine{"benzene with a fused nine-ring",
                {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
                benzene + std::vector<Bond>{{3, 7, 1}, {7, 8, 2}, {8, 9, 1}, {9, 10, 1}, {10, 11, 2},
                                            {11, 12, 1}, {12, 13, 1}, {13, 2, 1}},
                {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1},
                {},
                12};
  check({eight, nine});

  EXPECT_EQ(perceive({"cyclopropane", {6, 6, 6}, ring({1, 1, 1}), {}, {}, 0}), 0);
  for (int r = 1; r <= mol->nbonds; ++r) EXPECT_EQ(ringBonds[static_cast<size_t>(r)], 3) << r;
}

// Three- and seven-rings with a radical atom and as many electrons as atoms
// are aromatic. A charge on another ring atom keeps the radical atom from
// taking the tentative charge, so its electron counts.
TEST_F(PerceptionLimits, OddRingsWithARadicalAndOneElectronPerAtom) {
  check({
      {"cyclopropenyl radical beside a cation", {6, 6, 6}, ring({1, 2, 1}), {0, 1, 0}, {1, 0, 0}, 6},
      {"cycloheptatrienyl radical beside a cation",
       {6, 6, 6, 6, 6, 6, 6},
       ring({1, 2, 1, 2, 1, 2, 1}),
       {0, 1, 0, 0, 0, 0, 0},
       {1, 0, 0, 0, 0, 0, 0},
       14},
      // Five electrons on five atoms: only three and seven count.
      {"cyclopentadienyl radical beside a cation", {6, 6, 6, 6, 6}, ring({1, 2, 1, 2, 1}), {0, 1, 0, 0, 0},
       {1, 0, 0, 0, 0}, 0},
      // Three electrons on seven atoms: the count must equal the size.
      {"seven-ring of a radical, one C=C and four cations",
       {6, 6, 6, 6, 6, 6, 6},
       ring({1, 2, 1, 1, 1, 1, 1}),
       {0, 0, 0, 1, 1, 1, 1},
       {1, 0, 0, 0, 0, 0, 0},
       0},
  });
}

// Sulphur has four lone-pair electrons: with one bond more than its normal
// two it still gives a pair to a five-ring (4 - 2 > 1), with two more it
// does not (4 - 4).
TEST_F(PerceptionLimits, SulphurGivesAPairUntilItCarriesTwoExtraBonds) {
  check({
      {"thiophene", {16, 6, 6, 6, 6}, ring({1, 2, 1, 2, 1}), {}, {}, 10},
      {"S-methylthiophenium", {16, 6, 6, 6, 6, 6}, ring({1, 2, 1, 2, 1}) + std::vector<Bond>{{1, 6, 1}},
       {1, 0, 0, 0, 0, 0}, {}, 10},
      {"thiophene S-oxide", {16, 6, 6, 6, 6, 8}, ring({1, 2, 1, 2, 1}) + std::vector<Bond>{{1, 6, 2}}, {}, {},
       0},
  });
}

}  // namespace
