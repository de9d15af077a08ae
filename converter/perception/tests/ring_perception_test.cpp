/*
 * Builds small molecules in slot 1 and checks what connection building, ring search and
 * aromaticity leave in the header, atom and bond records; one test checks the element counts
 * instead. Some tests stop after the ring search, to see its return value or the limits on ring
 * size, ring count and atom count. The slot is reused, so the checks on one molecule come before
 * the next BuildMol.
 */
#include <gtest/gtest.h>

#include <vector>

#include "converter/perception/connections.h"
#include "converter/store/mol_store.h"
#include "mol_builder.h"

namespace {

// The low byte is the atomic number: 0x8006 is element 6, carbon.
constexpr uint16_t C = 0x8006, N = 0x8007, O = 0x8008;

// Aromaticity is judged ring by ring, so the ring search has to come before it.
void Perceive(int16_t slot) {
  QvxBuildConnections(slot);
  Findring(slot);
  QvxPerceiveAromatic(slot);
}

TEST(Rings, KekuleBenzeneBecomesOneAromaticRing) {
  BuildMol(1, std::vector<uint16_t>(6, C), Ring(1, 6, {2, 1}));
  QvxBuildConnections(1);
  EXPECT_EQ(QvxAtom(1, 1)->degree, 2);
  EXPECT_EQ(QvxAtom(1, 1)->n_single, 1);
  EXPECT_EQ(QvxAtom(1, 1)->n_double, 1);
  // An entry holds the neighbour's number above the low six bits and the bond type in them: atom 2
  // over a double bond is 2 * 64 + 2 = 130.
  EXPECT_EQ(QvxAtom(1, 1)->neighbours[0], (2 << 6) | 2);
  ASSERT_EQ(Findring(1), 1);
  QvxPerceiveAromatic(1);
  MolHeader* h = QvxHeader(1);
  EXPECT_EQ(QvxMaxRingNumber(1), 1);
  EXPECT_EQ(h->smallest_ring, 6);
  EXPECT_EQ(h->ring_bond_count, 6);
  EXPECT_EQ(h->ring_atom_count, 6);
  for (int i = 1; i <= 6; ++i) {
    // Aromatic bonds still show their Kekule form: the odd bonds, built double, become 16 and the
    // even, single ones 8.
    EXPECT_EQ(QvxBond(1, i)->bond_type, i % 2 ? 16 : 8) << i;
    EXPECT_EQ(QvxBond(1, i)->bond_ring, 1);
    EXPECT_EQ(QvxBond(1, i)->rings[0], 1);
    // Bit 0x01 marks a ring atom and 0x10 an aromatic one.
    EXPECT_EQ(QvxAtom(1, i)->ring_flags, 0x11);
  }
  int bonds[21], atoms[20];
  EXPECT_EQ(QvxRingBonds(1, 1, bonds), 6);
  EXPECT_EQ(QvxRingAtoms(1, 1, atoms), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(atoms[i], i + 1);
}

TEST(Rings, NaphthaleneSharesItsFusionBond) {
  // Atoms 1-6 first ring, 5-6 shared, 7-10 the second ring.
  std::vector<TestBond> b = Ring(1, 6, {2, 1});
  b.push_back({6, 7, 1});
  b.push_back({7, 8, 2});
  b.push_back({8, 9, 1});
  b.push_back({9, 10, 2});
  b.push_back({10, 5, 1});
  BuildMol(1, std::vector<uint16_t>(10, C), b);
  Perceive(1);
  EXPECT_EQ(QvxMaxRingNumber(1), 2);
  BondRec* shared = QvxBond(1, QvxFindBond(1, 5, 6));
  // A bond lists the number of each ring it lies in and 0 marks a free place, so the fusion bond
  // fills two. Which ring comes first is left open.
  EXPECT_NE(shared->rings[0], 0);
  EXPECT_NE(shared->rings[1], 0);
  EXPECT_EQ(shared->rings[2], 0);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(QvxAtom(1, i)->ring_flags & 0x11, 0x11) << i;
  EXPECT_EQ(QvxRingBondCount(1, 1), 6);
  EXPECT_EQ(QvxRingBondCount(1, 2), 6);
}

TEST(Rings, SmallAndTooLargeRings) {
  BuildMol(1, std::vector<uint16_t>(3, C), Ring(1, 3, {1}));
  Perceive(1);
  EXPECT_EQ(QvxHeader(1)->smallest_ring, 3);
  // A ring of 21 atoms leaves no trace in the header or on the bonds, while the ring of 20 below
  // is still found.
  BuildMol(1, std::vector<uint16_t>(21, C), Ring(1, 21, {1}));
  QvxBuildConnections(1);
  Findring(1);
  EXPECT_EQ(QvxHeader(1)->smallest_ring, 0);
  EXPECT_EQ(QvxHeader(1)->ring_bond_count, 0);
  for (int i = 1; i <= 21; ++i) EXPECT_EQ(QvxBond(1, i)->bond_ring, 0);
  BuildMol(1, std::vector<uint16_t>(20, C), Ring(1, 20, {1}));
  QvxBuildConnections(1);
  Findring(1);
  EXPECT_EQ(QvxHeader(1)->smallest_ring, 20);
}

TEST(Rings, AcyclicChainHasNoRing) {
  BuildMol(1, std::vector<uint16_t>(4, C), {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}});
  QvxBuildConnections(1);
  EXPECT_EQ(Findring(1), 0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(QvxAtom(1, i)->ring_flags, 0);
}

// Two double bonds are enough for a ring of five, with or without a nitrogen, but not for a ring
// of six on its own.
TEST(Rings, FiveRingAromaticityByScore) {
  struct Case {
    std::vector<uint16_t> codes;
    std::vector<int> types;
    bool aromatic;
  } cases[] = {
      {{C, C, C, C, C}, {2, 1, 1, 1, 1}, false},  // one double bond
      {{C, C, C, C, C}, {2, 1, 2, 1, 1}, true},   // cyclopentadiene
      {{N, C, C, C, C}, {1, 2, 1, 2, 1}, true},   // pyrrole
      {{C, C, C, C, C, C}, {2, 1, 2, 1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    std::vector<TestBond> b;
    int n = static_cast<int>(c.codes.size());
    for (int i = 0; i < n; ++i) b.push_back({i + 1, (i + 1) % n + 1, c.types[i]});
    BuildMol(1, c.codes, b);
    Perceive(1);
    EXPECT_EQ(QvxRingIsAromatic(1, 1), c.aromatic ? 1 : 0) << n;
    EXPECT_EQ((QvxAtom(1, 1)->ring_flags & 0x10) != 0, c.aromatic) << n;
  }
}

TEST(Rings, FusedRingAromaticOnlyAfterItsNeighbour) {
  // A benzene ring fused to a ring with two double bonds of its own: the
  // second ring scores 16 alone and passes once the shared bond is aromatic.
  std::vector<TestBond> b = Ring(1, 6, {2, 1});
  for (TestBond t : std::vector<TestBond>{{5, 7, 1}, {7, 8, 2}, {8, 9, 1}, {9, 10, 2}, {10, 4, 1}}) {
    b.push_back(t);
  }
  BuildMol(1, std::vector<uint16_t>(10, C), b);
  Perceive(1);
  int aromatic_rings = 0;
  for (int r = 1; r <= QvxMaxRingNumber(1); ++r) aromatic_rings += QvxRingIsAromatic(1, r);
  EXPECT_EQ(aromatic_rings, 2);
  // The second ring is 4, 5, 7, 8, 9, 10. Atom 8 lies in it alone, so its flag cannot come from
  // the benzene ring.
  EXPECT_NE(QvxAtom(1, 8)->ring_flags & 0x10, 0);
  // The mask 24 covers both aromatic values, 8 and 16; bond 4-5 was built single, hence 8.
  EXPECT_EQ(QvxBond(1, QvxFindBond(1, 4, 5))->bond_type & 24, 8);
}

TEST(Rings, LargeMoleculesAreRefusedNotMisread) {
  const int n = 1100;
  std::vector<TestBond> b;
  for (int i = 1; i < n; ++i) b.push_back({i, i + 1, 1});
  b.push_back({n, n - 5, 1});  // a ring at atoms beyond 1023
  BuildMol(1, std::vector<uint16_t>(n, C), b);
  EXPECT_EQ(QvxBuildConnections(1), 0);
  EXPECT_EQ(Findring(1), 0);
  EXPECT_EQ(QvxPerceptionTooLarge(1), 1);
  for (int i = 1; i <= n; ++i) ASSERT_EQ(QvxAtom(1, i)->ring_flags, 0);
  // A small molecule in the same slot must not inherit the too-large mark.
  BuildMol(1, std::vector<uint16_t>(6, C), Ring(1, 6, {1}));
  QvxBuildConnections(1);
  Findring(1);
  EXPECT_EQ(QvxPerceptionTooLarge(1), 0);
  // 1,023 atoms still fit the ten bits of a neighbour entry.
  std::vector<TestBond> most;
  for (int i = 1; i < 1023; ++i) most.push_back({i, i + 1, 1});
  most.push_back({1023, 1018, 1});
  BuildMol(1, std::vector<uint16_t>(1023, C), most);
  EXPECT_NE(QvxBuildConnections(1), 0);
  EXPECT_NE(Findring(1), 0);
  EXPECT_EQ(QvxPerceptionTooLarge(1), 0);
  EXPECT_NE(QvxAtom(1, 1023)->ring_flags, 0);
}

TEST(Rings, MoreThan99RingsAreRefused) {
  // A ladder of 101 fused squares: 204 atoms, 101 rings.
  const int rungs = 102;
  std::vector<TestBond> b;
  // Each rung joins two atoms and two rails lead on to the next rung: 102 rungs and 202 rails are
  // 304 bonds, and 304 - 204 + 1 = 101 rings.
  for (int i = 0; i < rungs; ++i) {
    b.push_back({2 * i + 1, 2 * i + 2, 1});
    if (i + 1 < rungs) {
      b.push_back({2 * i + 1, 2 * i + 3, 1});
      b.push_back({2 * i + 2, 2 * i + 4, 1});
    }
  }
  BuildMol(1, std::vector<uint16_t>(2 * rungs, C), b);
  QvxBuildConnections(1);
  EXPECT_EQ(Findring(1), 0);
  EXPECT_EQ(QvxPerceptionTooLarge(1), 1);
  EXPECT_EQ(QvxMaxRingNumber(1), 0);
  // 99 rings are still perceived.
  std::vector<TestBond> c;
  for (int i = 0; i < 100; ++i) {
    c.push_back({2 * i + 1, 2 * i + 2, 1});
    if (i + 1 < 100) {
      c.push_back({2 * i + 1, 2 * i + 3, 1});
      c.push_back({2 * i + 2, 2 * i + 4, 1});
    }
  }
  BuildMol(1, std::vector<uint16_t>(200, C), c);
  QvxBuildConnections(1);
  EXPECT_EQ(Findring(1), 1);
  EXPECT_EQ(QvxMaxRingNumber(1), 99);
  EXPECT_EQ(QvxPerceptionTooLarge(1), 0);
}

TEST(Rings, BondsToMissingAtomsAreIgnored) {
  // Atom 9 is past the last atom and atom 0 does not exist, so only bonds 1-2 and 2-3 count and
  // atom 2 has degree 2.
  BuildMol(1, std::vector<uint16_t>(3, C), {{1, 2, 1}, {2, 9, 1}, {0, 3, 1}, {2, 3, 2}});
  EXPECT_EQ(QvxBuildConnections(1), 1);
  EXPECT_EQ(QvxAtom(1, 2)->degree, 2);
  EXPECT_EQ(Findring(1), 0);
  // The types of an atom's bonds are combined as bits: single 1 and double 2 give 3.
  EXPECT_EQ(QvxAtomBondTypes(1, 2), 3 | 1);
}

TEST(Rings, ElementCensus) {
  // Codes 0x8010, 0x8011 and 0x8001 are sulfur, chlorine and hydrogen. The counts below add up to
  // six for seven atoms, so only one of chlorine and hydrogen goes into count_other.
  BuildMol(1, {C, C, O, N, 0x8010, 0x8011, 0x8001}, {});
  QvxCountElements(1);
  MolHeader* h = QvxHeader(1);
  EXPECT_EQ(h->count_c, 2);
  EXPECT_EQ(h->count_o, 1);
  EXPECT_EQ(h->count_n, 1);
  EXPECT_EQ(h->count_s, 1);
  EXPECT_EQ(h->count_other, 1);
}

}  // namespace
