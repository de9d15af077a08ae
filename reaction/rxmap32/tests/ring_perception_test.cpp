// Ring perception and the Kekule aromaticity test on work molecules.
#include "reaction/rxmap32/aromatic_rings.h"
#include "reaction/rxmap32/ring_perception.h"
#include "reaction/rxmap32/tests/test_molecules.h"

#include <gtest/gtest.h>

#include <memory>

using namespace rxtest;

namespace {

// A work molecule with its ring record, prepared like reaction preparation
// does: valences from the hydrogens and bond orders 1..3.
struct Perceived {
  RxMolRecord mol{};
  rxmap::RxRingRecord rings;
  // The ring record only points into these two vectors, so they must live as long as it does and
  // must not be resized. Entry 0 is unused, leaving room for atoms 1 to 300 and bond rows 1 to
  // 600.
  std::vector<uint8_t> aroAtom = std::vector<uint8_t>(301, 0);
  std::vector<uint8_t> aroBond = std::vector<uint8_t>(601, 0);

  // The order matters: valences and mark buffers must be in place before the ring calls, and
  // perceiveRings must precede aroRing, which sets its flags on the rings already found.
  explicit Perceived(const TestMolecule& t) {
    build(&mol, t);
    for (int a = 1; a <= mol.natoms; ++a) {
      int v = mol.nhydro[a];
      // An atom without bonds has bfirst 0, and the test r >= 1 keeps it out of the loop. Order 4
      // adds nothing to the valence: a Kekule benzene carbon gets 1 + 1 + 2 = 4, one written with
      // aromatic orders only its hydrogen count of 1.
      for (int r = mol.bfirst[a]; r >= 1 && r <= mol.blast[a]; ++r)
        if (mol.blist[2][r] <= 3) v += mol.blist[2][r];
      mol.val[a] = static_cast<int16_t>(v);
    }
    rings.aroAtom = aroAtom.data();
    rings.aroBond = aroBond.data();
    rxmap::perceiveRings(&mol, &rings);
    rxmap::aroRing(&mol, &rings);
  }
  ~Perceived() { freeRecord(&mol); }
  // Reads the stored value as a signed byte, so an excess below zero comes out negative.
  int excess(int a) const { return static_cast<int8_t>(mol.mbexcess[a]); }
};

// Bond index i joins atoms i + 1 and i + 2, and the modulo closes the last atom back to atom 1.
// Tests rely on this order when they change single bonds.
TestMolecule ringOf(int size, int element = 6) {
  TestMolecule t;
  t.elements.assign(static_cast<size_t>(size), element);
  t.hydrogens.assign(static_cast<size_t>(size), 2);
  for (int a = 1; a <= size; ++a) t.bonds.push_back({a, a % size + 1, 1});
  return t;
}

// Atoms 5 and 10 are shared by both rings. Their double bond counts for each, so either ring has
// three: 1-2, 3-4 and 5-10, or 6-7, 8-9 and 5-10.
TestMolecule naphthalene() {
  TestMolecule t;
  t.elements.assign(10, 6);
  t.hydrogens = {1, 1, 1, 1, 0, 1, 1, 1, 1, 0};
  t.bonds = {{1, 2, 2}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 10, 2}, {10, 1, 1},
             {5, 6, 1}, {6, 7, 2}, {7, 8, 1}, {8, 9, 2}, {9, 10, 1}};
  return t;
}

TEST(RingPerception, BenzeneIsOneGradeTwoRing) {
  Perceived p(benzeneKekule());
  EXPECT_EQ(p.rings.nRings, 1);
  EXPECT_EQ(p.rings.size[1], 6);
  EXPECT_EQ(p.rings.system[1], 1);
  EXPECT_EQ(p.rings.nGrade2, 1);
  EXPECT_EQ(p.rings.nGrade12, 1);
  // Rings are numbered from 1, but the atom list inside a ring starts at index 0.
  for (int j = 0; j < 6; ++j) EXPECT_EQ(p.rings.atoms[1][j], j + 1);
}

TEST(RingPerception, NaphthaleneKeepsTwoRingsAndNoEnvelope) {
  Perceived p(naphthalene());
  // The ten-atom outline around both rings is a closed path too, but must not appear as a third
  // ring. Sharing bond 5-10 puts the two rings into one system.
  EXPECT_EQ(p.rings.nRings, 2);
  EXPECT_EQ(p.rings.size[1], 6);
  EXPECT_EQ(p.rings.size[2], 6);
  EXPECT_EQ(p.rings.system[1], p.rings.system[2]);
  EXPECT_EQ(p.rings.nGrade2, 2);
}

TEST(RingPerception, SpiroRingsStayInTwoSystems) {
  TestMolecule t;
  t.elements.assign(9, 6);
  t.bonds = {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 1, 1},
             {1, 6, 1}, {6, 7, 1}, {7, 8, 1}, {8, 9, 1}, {9, 1, 1}};
  Perceived p(t);
  EXPECT_EQ(p.rings.nRings, 2);
  EXPECT_EQ(p.rings.size[1], 5);
  EXPECT_EQ(p.rings.size[2], 5);
  // The rings have only atom 1 in common and no bond, which is not enough to join their systems.
  EXPECT_NE(p.rings.system[1], p.rings.system[2]);
}

TEST(RingPerception, ChainsAndAcyclicMolecules) {
  Perceived acyclic(chain(6));
  EXPECT_EQ(acyclic.rings.nRings, 0);
  EXPECT_EQ(acyclic.rings.atoms[1][0], 0);
  TestMolecule substituted = ringOf(5);
  substituted.elements.insert(substituted.elements.end(), {6, 6});
  substituted.hydrogens.insert(substituted.hydrogens.end(), {2, 3});
  substituted.bonds.push_back({1, 6, 1});
  substituted.bonds.push_back({6, 7, 1});
  Perceived p(substituted);
  EXPECT_EQ(p.rings.nRings, 1);
  EXPECT_EQ(p.rings.size[1], 5);
  // A zero follows the last ring atom, and the side chain atoms 6 and 7 are not listed.
  EXPECT_EQ(p.rings.atoms[1][5], 0);
}

// A ring lists at most 30 atoms: a larger one keeps no size.
TEST(RingPerception, RingAtomListsHoldThirtyAtoms) {
  struct Case {
    int atoms, size;
  };
  // The ring of 31 is still counted, but has size -2 instead of a length. Index 29 is the
  // thirtieth and last list place: filled by a ring of 30, empty for 29 and 31.
  for (const Case& c : {Case{29, 29}, Case{30, 30}, Case{31, -2}}) {
    Perceived p(ringOf(c.atoms));
    ASSERT_EQ(p.rings.nRings, 1) << c.atoms;
    EXPECT_EQ(p.rings.size[1], c.size) << c.atoms;
    EXPECT_EQ(p.rings.atoms[1][29], c.atoms >= 30 ? 30 : 0) << c.atoms;
  }
}

// A ladder of n fused four-rings: more than 20 closures in the first phase
// leave the molecule without rings. A closure counts before its walk back,
// so the envelope that a ladder of 20 closes after its 20 rings (and would
// drop) already counts as the 21st.
TEST(RingPerception, TwentyRingsAtMost) {
  struct Case {
    int squares, rings;
  };
  for (const Case& c : {Case{18, 18}, Case{19, 19}, Case{20, 0}, Case{21, 0}}) {
    TestMolecule t;
    int n = c.squares + 1;  // rungs; atoms 1..n on one rail, n+1..2n on the other
    t.elements.assign(static_cast<size_t>(2 * n), 6);
    // Two rails of n - 1 bonds and n rungs on 2n atoms give n - 1 independent rings. For 18
    // squares: 55 bonds - 38 atoms + 1 = 18.
    for (int k = 1; k < n; ++k) {
      t.bonds.push_back({k, k + 1, 1});
      t.bonds.push_back({n + k, n + k + 1, 1});
    }
    for (int k = 1; k <= n; ++k) t.bonds.push_back({k, n + k, 1});
    Perceived p(t);
    EXPECT_EQ(p.rings.nRings, c.rings) << c.squares;
    if (c.rings > 0) {
      EXPECT_EQ(p.rings.size[1], 4) << c.squares;
    }
  }
}

TEST(AromaticRings, KekuleBenzeneMarksSixAtomsAndTwelveRows) {
  Perceived p(benzeneKekule());
  EXPECT_EQ(p.rings.aroFlag[1], 1);
  for (int a = 1; a <= 6; ++a) EXPECT_EQ(p.aroAtom[static_cast<size_t>(a)], 1);
  ASSERT_EQ(p.mol.nbonds, 12);
  // Each of the six bonds has a row per direction, and both rows must carry the mark.
  for (int r = 1; r <= 12; ++r) EXPECT_EQ(p.aroBond[static_cast<size_t>(r)], 1);
}

TEST(AromaticRings, AromaticBondOrdersGiveExcessSix) {
  TestMolecule t = benzeneKekule();
  // Without any double bond to count, the ring must be recognised through the excess of 6 that
  // order 4 leaves on each atom.
  for (Bond& b : t.bonds) b.order = 4;
  Perceived p(t);
  for (int a = 1; a <= 6; ++a) EXPECT_EQ(p.excess(a), 6);
  EXPECT_EQ(p.rings.aroFlag[1], 1);
}

TEST(AromaticRings, FiveRingsAndPartlySaturatedRingsAreNotAromatic) {
  TestMolecule pyrrole;
  pyrrole.elements = {7, 6, 6, 6, 6};
  pyrrole.hydrogens = {1, 1, 1, 1, 1};
  pyrrole.bonds = {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 1, 1}};
  Perceived five(pyrrole);
  // Two double bonds and an NH group do not pass this test, although pyrrole is aromatic in the
  // chemical sense.
  EXPECT_EQ(five.rings.aroFlag[1], 0);

  TestMolecule diene = ringOf(6);
  // Indexes 0 and 2 are the bonds 1-2 and 3-4; atoms 5 and 6 stay saturated, which breaks the
  // alternation.
  diene.bonds[0].order = 2;
  diene.bonds[2].order = 2;
  Perceived cyclohexadiene(diene);
  EXPECT_EQ(cyclohexadiene.rings.aroFlag[1], 0);
}

TEST(AromaticRings, QuinoneAndNaphthalene) {
  TestMolecule quinone;
  quinone.elements = {6, 6, 6, 6, 6, 6, 8, 8};
  quinone.hydrogens = {0, 1, 1, 0, 1, 1, 0, 0};
  quinone.bonds = {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 1}, {5, 6, 2}, {6, 1, 1},
                   {1, 7, 2}, {4, 8, 2}};
  Perceived q(quinone);
  // Only 2-3 and 5-6 are double bonds within the ring. Atoms 1 and 4 have theirs to the oxygens
  // outside, and these do not count for the ring.
  EXPECT_EQ(q.rings.aroFlag[1], 0);

  Perceived n(naphthalene());
  EXPECT_EQ(n.rings.aroFlag[1], 1);
  EXPECT_EQ(n.rings.aroFlag[2], 1);
}

TEST(AromaticRings, FusedRingSumOfNaphthalene) {
  Perceived p(naphthalene());
  // Starts at -1 so that a call which never writes the sum would show.
  int32_t sum = -1;
  rxmap::aroRing(&p.mol, &p.rings, 0, &sum, 0);
  EXPECT_EQ(sum, 2 * 550) << "two six-rings with two shared atoms each";
  Perceived b(benzeneKekule());
  // sum still holds 1100 here, so the 0 proves that the call resets it for a molecule without
  // fused rings.
  rxmap::aroRing(&b.mol, &b.rings, 0, &sum, 0);
  EXPECT_EQ(sum, 0);
}

TEST(AromaticRings, ModeOneKeepsOnlyRingsAlreadyAromatic) {
  Perceived p(naphthalene());
  // Ring 2 passes the Kekule test when perceived afresh. With its flag cleared, mode 1 must leave
  // it out: this mode can only narrow the earlier result.
  p.rings.aroFlag[2] = 0;
  rxmap::aroRing(&p.mol, &p.rings, 1, nullptr, 0);
  EXPECT_EQ(p.rings.aroFlag[1], 1);
  EXPECT_EQ(p.rings.aroFlag[2], 0);
}

}  // namespace
