/*
 * Checks how hydrogens move between explicit atoms and the count stored on their heavy atom, and
 * the slot edits that go with it: deleting, hiding, reordering and renumbering atoms. Tests build
 * slot 1 from atom codes and bonds, run one operation and then check atom order, bond ends and
 * counts together, because removing an atom shifts the numbers that bonds refer to.
 */
#include "converter/perception/hydrogens.h"

#include <gtest/gtest.h>

#include "converter/perception/connections.h"
#include "converter/store/mol_store.h"
#include "mol_builder.h"

namespace {

constexpr uint16_t C = 0x8006, H = 0x8001, N = 0x8007, O = 0x8008;

// The upper four bits of the hydrogens field hold the implicit count, so it cannot exceed 15; the
// lower four bits are separate and must survive changes to the count.
int ImplicitCount(int atom) { return QvxAtom(1, atom)->hydrogens >> 4; }

TEST(Hydrogens, MethaneWithFourExplicitHydrogens) {
  // The third bond is written from the hydrogen's end, so removal has to find the heavy atom on
  // either side of a bond.
  BuildMol(1, {C, H, H, H, H}, {{1, 2, 1}, {1, 3, 1}, {4, 1, 1}, {1, 5, 1}});
  QvxRemoveHydrogens(1);
  EXPECT_EQ(QvxAtomCount(1), 1);
  EXPECT_EQ(QvxBondCount(1), 0);
  EXPECT_EQ(QvxAtom(1, 1)->atom_code, C);
  EXPECT_EQ(ImplicitCount(1), 4);
}

TEST(Hydrogens, KeepSwitchMakesRemovalANoOp) {
  BuildMol(1, {C, H}, {{1, 2, 1}});
  QvxSetKeepHydrogens(1);
  QvxRemoveHydrogens(1);
  EXPECT_EQ(QvxAtomCount(1), 2);
  // The switch outlives the call, so it must be turned off again or removal would stay disabled
  // for the tests that follow.
  QvxSetKeepHydrogens(0);
  QvxRemoveHydrogens(1);
  EXPECT_EQ(QvxAtomCount(1), 1);
}

// Hydrogens of mass 2 and 3 stay as atoms, but get codes 0x8068 and 0x8069 and their mass is
// cleared. Only the plain hydrogen, atom 1, goes, so the carbon becomes atom 1 with one implicit
// hydrogen, while the oxygen still has its isotope as a neighbour and counts none.
TEST(Hydrogens, IsotopesStayAndOrderIsKept) {
  BuildMol(1, {H, C, H, O, H}, {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}, {4, 5, 1}});
  QvxAtom(1, 3)->mass = 2;
  QvxAtom(1, 5)->mass = 3;
  QvxRemoveHydrogens(1);
  ASSERT_EQ(QvxAtomCount(1), 4);
  EXPECT_EQ(QvxAtom(1, 1)->atom_code, C);
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, 0x8068);
  EXPECT_EQ(QvxAtom(1, 2)->mass, 0);
  EXPECT_EQ(QvxAtom(1, 3)->atom_code, O);
  EXPECT_EQ(QvxAtom(1, 4)->atom_code, 0x8069);
  EXPECT_EQ(ImplicitCount(1), 1);
  EXPECT_EQ(ImplicitCount(3), 0);
  EXPECT_EQ(QvxBondCount(1), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_LE(QvxBond(1, i)->atom1, 4);
    EXPECT_LE(QvxBond(1, i)->atom2, 4);
  }
}

TEST(Hydrogens, SixteenthHydrogenStaysExplicit) {
  std::vector<uint16_t> codes{0x805C};  // uranium: room for many bonds
  std::vector<TestBond> bonds;
  for (int i = 0; i < 17; ++i) {
    codes.push_back(H);
    bonds.push_back({1, i + 2, 1});
  }
  BuildMol(1, codes, bonds);
  QvxRemoveHydrogens(1);
  // Of 17 hydrogens, 15 fill the four-bit count; the other two remain as atoms with their bonds,
  // which makes three atoms in all.
  EXPECT_EQ(ImplicitCount(1), 15);
  EXPECT_EQ(QvxAtomCount(1), 3);
  EXPECT_EQ(QvxBondCount(1), 2);
}

TEST(Hydrogens, AtomsWithoutElementSurviveRemoval) {
  // Code 0 is a dummy or label-only atom: removing a hydrogen next to it
  // must keep it, in whichever place it stands.
  struct Case {
    std::vector<uint16_t> codes;
  } cases[] = {{{C, H, 0}}, {{0, H, C}}, {{0, H, 0}}, {{0, 0, H, C}}};
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.codes.size());
    // The hydrogen is atom n - 1 in each case, so the second bond disappears with it and the first
    // must survive with renumbered ends. For example {0, 0, H, C} ends as {C, 0, 0}.
    BuildMol(1, c.codes, {{1, n, 1}, {n - 1, n, 1}});
    // Atoms with an element come first, label-only ones after them.
    std::vector<uint16_t> heavy;
    for (uint16_t code : c.codes) {
      if (code != H && code != 0) heavy.push_back(code);
    }
    for (uint16_t code : c.codes) {
      if (code == 0) heavy.push_back(code);
    }
    QvxRemoveHydrogens(1);
    ASSERT_EQ(QvxAtomCount(1), n - 1) << n;
    for (int i = 1; i <= n - 1; ++i) EXPECT_EQ(QvxAtom(1, i)->atom_code, heavy[i - 1]) << i;
    EXPECT_EQ(QvxBondCount(1), 1);
    EXPECT_LE(QvxBond(1, 1)->atom1, n - 1);
    EXPECT_LE(QvxBond(1, 1)->atom2, n - 1);
  }
}

TEST(Hydrogens, OnlyHydrogensLeaveAnEmptySlot) {
  BuildMol(1, {H, H, H}, {{1, 2, 1}});
  QvxRemoveHydrogens(1);
  EXPECT_EQ(QvxAtomCount(1), 0);
  EXPECT_EQ(QvxBondCount(1), 0);
}

TEST(Hydrogens, AddExplicitHydrogensReversesRemoval) {
  BuildMol(1, {C, O}, {{1, 2, 1}});
  // 0x34 is three implicit hydrogens with 4 in the low bits; expansion clears the 3 and leaves
  // 0x04. With the one on the oxygen, four atoms and four bonds are appended, parent by parent.
  // The carbon's hydrogens take keys 10 + 1 to 10 + 3 and start at its position.
  QvxAtom(1, 1)->hydrogens = 0x34;
  QvxAtom(1, 1)->atom_key = 10;
  QvxAtom(1, 2)->hydrogens = 0x10;
  SetXY(1, 1, 500, 600);
  ASSERT_EQ(QvxAddExplicitHydrogens(1), 1);
  EXPECT_EQ(QvxAtomCount(1), 6);
  EXPECT_EQ(QvxBondCount(1), 5);
  EXPECT_EQ(QvxAtom(1, 1)->hydrogens, 0x04);
  EXPECT_EQ(QvxAtom(1, 3)->atom_code, H);
  EXPECT_EQ(QvxAtom(1, 3)->atom_key, 11);
  EXPECT_EQ(QvxAtom(1, 5)->atom_key, 13);
  EXPECT_EQ(QvxAtom(1, 3)->x, 500);
  EXPECT_EQ(QvxBond(1, 2)->atom1, 1);
  EXPECT_EQ(QvxBond(1, 5)->atom1, 2);
}

// Free valence is counted in half bonds and does not go below 0. Benzene carbon has 8, its two
// aromatic bonds use 6, and the remaining 2 allow one hydrogen. The implicit count also takes in
// the charge: N+ with three single bonds has 0 free but still gains one hydrogen. A free valence
// of 15 means that no rule applies, and the implicit count is then 0.
TEST(Hydrogens, FreeValenceAndImplicitHydrogens) {
  struct Case {
    uint16_t code;
    std::vector<int> bond_types;
    int charge;
    int free_valence, implicit;
  } cases[] = {
      {C, {8, 16}, 0, 2, 1},          // benzene carbon
      {C, {8, 16, 8}, 0, 0, 0},       // fused carbon: clamped
      {N, {}, 1, 6, 4},               // ammonium
      {N, {1, 1, 1}, 1, 0, 1},        // N+ with three bonds
      {N, {1, 1, 1, 1}, 1, 0, 0},     // quaternary N+: the charge pays the fourth bond
      {N, {2, 1, 1}, 1, 0, 0},        // nitro N+
      {N, {8, 16, 1}, 1, 0, 0},       // N-substituted pyridinium
      {N, {8, 16}, 1, 0, 1},          // pyridinium NH+
      {N, {1, 1, 1, 1, 1}, 1, 0, 0},  // beyond even the charge: no hydrogen
      {0x8005, {1, 1, 1, 1}, -1, 0, 0},  // borate B-
      {O, {1, 1}, -1, 0, -1},         // O- over its valence keeps its count
      {O, {1}, -1, 2, 0},             // O-
      {0x8005, {}, -1, 6, 4},         // B-: signed valence negative
      {0x8003, {}, 1, 2, 0},          // Li+
      {0x800A, {1}, 0, 15, 0},        // neon: no rule
      {0x807B, {1, 1}, 0, 15, 0},     // residue
      {C, {4}, 0, 2, 1},              // acetylene carbon
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> codes{c.code};
    std::vector<TestBond> bonds;
    for (int t : c.bond_types) {
      codes.push_back(C);
      bonds.push_back({1, static_cast<int>(codes.size()), t});
    }
    BuildMol(1, codes, bonds);
    QvxSetCharge(QvxAtom(1, 1), c.charge);
    EXPECT_EQ(QvxFreeValence(1, 1), c.free_valence) << std::hex << c.code;
    EXPECT_EQ(QvxImplicitHydrogens(1, 1), c.implicit) << std::hex << c.code;
  }
}

TEST(Hydrogens, AromaticFiveRingNitrogenLosesItsHydrogen) {
  // Pyrrole drawn with alternating bonds: the NH counts one hydrogen until
  // the ring is aromatic, then none (a known difference to other tools).
  BuildMol(1, {N, C, C, C, C}, {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 1, 1}});
  // Two single bonds use 4 of nitrogen's 6 half bonds, leaving room for one hydrogen; counted as
  // aromatic, they use all 6.
  EXPECT_EQ(QvxImplicitHydrogens(1, 1), 1);
  QvxBuildConnections(1);
  Findring(1);
  QvxPerceiveAromatic(1);
  EXPECT_EQ(QvxImplicitHydrogens(1, 1), 0);
}

TEST(Hydrogens, FragmentsAndLargeSlots) {
  BuildMol(1, {C, C, O, N, C}, {{1, 2, 1}, {4, 5, 1}});
  // Fragments are numbered in the order of their first atoms: 1-2, then the lone oxygen, then 4-5.
  // Bonds carry the number too.
  EXPECT_EQ(QvxNumberFragments(1), 3);
  EXPECT_EQ(QvxAtom(1, 2)->fragment, 1);
  EXPECT_EQ(QvxAtom(1, 3)->fragment, 2);
  EXPECT_EQ(QvxAtom(1, 5)->fragment, 3);
  EXPECT_EQ(QvxBond(1, 2)->fragment, 3);
  QvxSortByFragment(1);
  EXPECT_EQ(QvxAtom(1, 3)->atom_code, O);
  BuildMol(1, std::vector<uint16_t>(1001, C), {});
  // These 1001 unbonded carbons would be 1001 fragments, but a slot this large is treated as a
  // single one.
  EXPECT_EQ(QvxNumberFragments(1), 1);
  EXPECT_EQ(QvxAtom(1, 1001)->fragment, 1);
}

TEST(Hydrogens, DeleteAtomKeepsTheOthersAndTheirOrder) {
  BuildMol(1, {C, N, O, C}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {1, 4, 2}});
  QvxAtom(1, 3)->atom_code = 0;  // a label-only atom must survive
  // Both bonds of atom 2 go with it. Atoms 3 and 4 move down to 2 and 3 but keep their keys, so
  // bond 3-4 becomes bond 1 between atoms 2 and 3, and the double bond becomes bond 2.
  QvxDeleteAtom(1, 2);
  ASSERT_EQ(QvxAtomCount(1), 3);
  EXPECT_EQ(QvxAtom(1, 1)->atom_code, C);
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, 0);
  EXPECT_EQ(QvxAtom(1, 2)->atom_key, 3);
  EXPECT_EQ(QvxAtom(1, 3)->atom_key, 4);
  ASSERT_EQ(QvxBondCount(1), 2);
  EXPECT_EQ(QvxFindBond(1, 2, 3), 1);
  EXPECT_EQ(QvxBond(1, 2)->bond_type, 2);
  BuildMol(1, {C, N, O}, {{1, 2, 1}, {2, 3, 1}});
  QvxDeleteAtom(1, 3);
  EXPECT_EQ(QvxBondCount(1), 1);
}

TEST(Hydrogens, GroupSideAndHiddenLast) {
  BuildMol(1, {C, C, O, C, N}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {1, 5, 1}});
  // Marking spreads from atom 2 away from atom 1, so the branch to the nitrogen stays visible.
  // Moving hidden atoms last then gives the order 1, 2, 5, 3, 4, and the bonds must follow both in
  // number and in their ends.
  QvxMarkGroupSide(1, 2, 1);
  EXPECT_EQ(QvxAtom(1, 1)->hidden, 0);
  EXPECT_EQ(QvxAtom(1, 2)->hidden, 0);  // the label atom keeps its bit
  EXPECT_EQ(QvxAtom(1, 3)->hidden, 1);
  EXPECT_EQ(QvxAtom(1, 4)->hidden, 1);
  EXPECT_EQ(QvxBond(1, 1)->hidden, 0);
  EXPECT_EQ(QvxBond(1, 2)->hidden, 1);
  QvxMoveHiddenLast(1);
  EXPECT_EQ(QvxAtom(1, 3)->atom_code, N);
  EXPECT_EQ(QvxBond(1, 2)->atom2, 3);  // bond 1-5 now joins atoms 1 and 3
}

TEST(Hydrogens, LabelSides) {
  BuildMol(1, {O, C, C}, {{1, 2, 1}, {1, 3, 1}});
  SetXY(1, 1, 0, 0);
  SetXY(1, 2, 10000, 0);
  SetXY(1, 3, 10000, 5000);
  EXPECT_EQ(QvxLabelLeftOfNeighbours(1, 1), 1);
  // The result is a code rather than a yes or no: -2 here, where no neighbour is lower than the
  // label, and -1 once it stands above both.
  EXPECT_EQ(QvxLabelBelowNeighbours(1, 1), -2);
  SetXY(1, 1, 20000, 6000);
  EXPECT_EQ(QvxLabelLeftOfNeighbours(1, 1), 0);
  EXPECT_EQ(QvxLabelBelowNeighbours(1, 1), -1);
  BuildMol(1, {O}, {});
  SetXY(1, 1, -5, 0);
  EXPECT_EQ(QvxLabelLeftOfNeighbours(1, 1), 1);
}

TEST(Hydrogens, NeighbourQueriesAndCumulatedDoubleBonds) {
  BuildMol(1, {C, C, C}, {{1, 2, 2}, {3, 2, 2}});
  int list[8];
  EXPECT_EQ(QvxAtomBonds(1, 2, list, 8), 2);
  EXPECT_EQ(QvxAtomNeighbours(1, 2, list, 8), 2);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(list[1], 3);
  // The last argument caps the list: one neighbour is written and counted although the atom has
  // two.
  EXPECT_EQ(QvxAtomNeighbours(1, 2, list, 1), 1);
  EXPECT_EQ(QvxHasCumulatedDoubleBonds(1, 2), 1);
  EXPECT_EQ(QvxHasCumulatedDoubleBonds(1, 1), 0);
  // The new number comes before the old one. Only bond ends are checked, so 7 need not be an atom
  // of this three-atom slot.
  QvxReplaceAtomNumber(1, 7, 2);
  EXPECT_EQ(QvxBond(1, 2)->atom2, 7);
}

}  // namespace
