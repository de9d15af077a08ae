// Random small reactions through the whole mapping under both centre
// conventions: every call ends with a code, map numbers stay inside the
// educt atoms, and flags take only their defined values.
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

#include <random>

using namespace rxtest;

namespace {

// Yields 1 to maxAtoms atoms, always connected, since each atom from 2 on is bonded to a
// lower-numbered one; a single atom gets no bonds. Valences are not checked, so chemically
// impossible atoms occur.
TestMolecule randomMolecule(std::mt19937& rng, int maxAtoms) {
  // Repeats are weights: carbon fills four of the ten entries, oxygen two.
  static const int elements[] = {6, 6, 6, 6, 7, 8, 8, 16, 17, 35};
  TestMolecule t;
  int n = std::uniform_int_distribution<int>(1, maxAtoms)(rng);
  for (int a = 0; a < n; ++a) {
    t.elements.push_back(elements[std::uniform_int_distribution<int>(0, 9)(rng)]);
    t.hydrogens.push_back(std::uniform_int_distribution<int>(0, 3)(rng));
  }
  // A tree plus a few ring closures, orders 1 to 4.
  for (int a = 2; a <= n; ++a)
    t.bonds.push_back({std::uniform_int_distribution<int>(1, a - 1)(rng), a,
                       std::uniform_int_distribution<int>(1, 4)(rng)});
  int closures = n > 4 ? std::uniform_int_distribution<int>(0, 2)(rng) : 0;
  for (int k = 0; k < closures; ++k) {
    int a = std::uniform_int_distribution<int>(1, n)(rng), b = std::uniform_int_distribution<int>(1, n)(rng);
    // Starting from a == b rejects an atom bonded to itself. A rejected draw is not repeated, so a
    // molecule may get fewer closures than drawn.
    bool exists = a == b;
    for (const Bond& bd : t.bonds) exists = exists || (bd.a == a && bd.b == b) || (bd.a == b && bd.b == a);
    if (!exists) t.bonds.push_back({a, b, 1});
  }
  return t;
}

TEST(MappingRobustness, RandomReactionsMapWithinBounds) {
  // The fixed seed lets a failing round be reproduced.
  std::mt19937 rng(20261213);
  for (int round = 0; round < 60; ++round) {
    int neduct = std::uniform_int_distribution<int>(1, 4)(rng);
    std::vector<TestMolecule> educts;
    for (int k = 0; k < neduct; ++k) educts.push_back(randomMolecule(rng, 14));
    TestMolecule product = randomMolecule(rng, 24);
    for (const char* option : {"PELVAREN_CENTER", "QEL_CENTER"}) {
      SCOPED_TRACE(std::to_string(round) + " " + option);
      setOptionCenter(option);
      TestReaction r(product, educts);
      int32_t code = r.map();
      EXPECT_TRUE(code == 0 || code == 1001 || code == 2099) << code;
      // The upper bound for map numbers, at most 4 x 14 = 56 atoms.
      int total = 0;
      for (const TestMolecule& e : educts) total += static_cast<int>(e.elements.size());
      for (size_t c = 0; c < r.mols.size(); ++c) {
        for (int a = 1; a <= r.mols[c].natoms; ++a) {
          // Each record has 300 map slots indexed by the 1-based atom number: atom 3 of record 1
          // is slot 303.
          int m = r.maps[300 * c + static_cast<size_t>(a)];
          EXPECT_GE(m, 0);
          EXPECT_LE(m, total);
          EXPECT_LE(r.flags[900 * c + static_cast<size_t>(a)], 1);
        }
        // Bond flags follow the 300 atom slots of a record's 900: row 2 of record 1 is slot 1202.
        for (int row = 1; row <= r.mols[c].nbonds; ++row) EXPECT_LE(r.flags[900 * c + 300 + static_cast<size_t>(row)], 3);
      }
    }
  }
  // The option outlasts a TestReaction, so the loop would otherwise leave QEL_CENTER set for later
  // tests.
  setOptionCenter("PELVAREN_CENTER");
}

}  // namespace
