/*
 * Tests that turn a text label such as "CO2Et" into atoms and bonds. Most go through Expand, which
 * rebuilds the two-atom molecule in slot 1 and runs prepare, group expansion and expansion in that
 * order, after which the test reads the slot. Others check the text steps alone, and the last one
 * lays out the result with QvxClean.
 */
#include "converter/perception/alias_expansion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "converter/perception/clean.h"
#include "converter/perception/connections.h"
#include "converter/store/mol_store.h"
#include "mol_builder.h"

namespace {

// Codes are 0x8000 plus the atomic number, so chlorine, 17, appears below as 0x8011.
constexpr uint16_t C = 0x8006, O = 0x8008, F = 0x8009, N = 0x8007;

// One carbon bonded to an atom that carries the label, label on the right.
int Expand(const char* label) {
  BuildMol(1, {C, C}, {{1, 2, 1}});
  SetXY(1, 1, 0, 0);
  SetXY(1, 2, 10000, 0);
  char marked[kAliasTextSize];
  QvxAliasPrepare(label, marked);
  EXPECT_EQ(QvxAliasExpandGroups(marked), 1);
  // The labelled atom is number 2 and its bond to atom 1 is bond 1, so added atoms start at 3 and
  // added bonds at 2. The result is not the number of added atoms: "Ph" gives 1 but adds five.
  return QvxExpandAlias(1, 2, marked);
}

TEST(AliasExpansion, PrepareMarksDigits) {
  char out[kAliasTextSize];
  EXPECT_EQ(QvxAliasPrepare("CO2 H", out), 5);
  // The space is dropped and byte 1 goes before the digit, giving five characters. The literal is
  // split because "\x012" would be read as one hex escape.
  EXPECT_EQ(std::string(out), std::string("CO\x01" "2H"));
}

TEST(AliasExpansion, GroupsAreWrittenOut) {
  char t[kAliasTextSize];
  QvxAliasPrepare("(CH2)3CH3", t);
  QvxAliasExpandGroups(t);
  char plain[kAliasTextSize];
  int n = 0;
  for (char* p = t; *p; ++p) {
    // Strips the byte 1 markers so that only the written-out text is compared.
    if (*p != 1) plain[n++] = *p;
  }
  plain[n] = 0;
  EXPECT_STREQ(plain, "CH2CH2CH2CH3");
  QvxAliasPrepare("(CH2)2OH", t);
  QvxAliasExpandGroups(t);
  n = 0;
  for (char* p = t; *p; ++p) {
    if (*p != 1) plain[n++] = *p;
  }
  plain[n] = 0;
  EXPECT_STREQ(plain, "CH2CH2OH");
  QvxAliasPrepare("(CH2)200", t);
  EXPECT_EQ(QvxAliasExpandGroups(t), 0);  // would not fit
}

TEST(AliasExpansion, MethoxyAppendsOneCarbon) {
  EXPECT_EQ(Expand("OMe"), 2);
  EXPECT_EQ(QvxAtomCount(1), 3);
  EXPECT_EQ(QvxBondCount(1), 2);
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, O);
  EXPECT_EQ(QvxAtom(1, 3)->atom_code, C);
  EXPECT_EQ(QvxAtom(1, 3)->hidden, 1);
  EXPECT_EQ(QvxBond(1, 2)->bond_type, 1);
  EXPECT_EQ(QvxBond(1, 2)->hidden, 1);
}

TEST(AliasExpansion, TrifluoromethylBranches) {
  EXPECT_EQ(Expand("CF3"), 4);
  for (int b = 2; b <= 4; ++b) {
    // All three fluorines hang from atom 2 rather than forming a chain.
    EXPECT_EQ(QvxBond(1, b)->atom1, 2) << b;
    EXPECT_EQ(QvxAtom(1, QvxBond(1, b)->atom2)->atom_code, F);
  }
}

TEST(AliasExpansion, CarboxylAndNitro) {
  EXPECT_EQ(Expand("COOH"), 3);
  EXPECT_EQ(QvxBond(1, 2)->bond_type, 2);
  EXPECT_EQ(QvxBond(1, 3)->bond_type, 1);
  // The count sits above the low four bits. The H of "COOH" is folded into the second oxygen, so
  // three atoms come back, not four.
  EXPECT_EQ(QvxAtom(1, 4)->hydrogens >> 4, 1);
  EXPECT_EQ(Expand("NO2"), 3);
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, N);
  EXPECT_EQ(QvxBond(1, 2)->bond_type, 2);
  EXPECT_EQ(QvxBond(1, 3)->bond_type, 2);
}

TEST(AliasExpansion, SingleElementChangesOnlyTheCode) {
  EXPECT_EQ(Expand("Cl"), 1);
  EXPECT_EQ(QvxAtomCount(1), 2);
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, 0x8011);
}

TEST(AliasExpansion, HydrogensFoldIntoTheirAtom) {
  QvxAliasParse("\x01" "3HC");
  EXPECT_EQ(QvxAliasOrder(0), 1);
  EXPECT_EQ(QvxAliasFlatten(), 1);
  // A leading hydrogen must not take over the labelled atom: atom 2 becomes the carbon and holds
  // the count 3.
  EXPECT_EQ(Expand("H3C"), 1);
  EXPECT_EQ(QvxAtom(1, 2)->hydrogens >> 4, 3);
  EXPECT_EQ(Expand("HO"), 1);
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, O);
  EXPECT_EQ(QvxAtom(1, 2)->hydrogens >> 4, 1);
}

TEST(AliasExpansion, PhenylBecomesAnAromaticRing) {
  for (const char* label : {"Ph", "Phenyl"}) {
    EXPECT_EQ(Expand(label), 1) << label;
    // ASSERT rather than EXPECT, because the loop below reads bonds up to 7. Atom 2 is itself a
    // ring member, so six ring atoms plus atom 1 make seven.
    ASSERT_EQ(QvxAtomCount(1), 7) << label;
    ASSERT_EQ(QvxBondCount(1), 7) << label;
    for (int b = 2; b <= 7; ++b) {
      BondRec* r = QvxBond(1, b);
      // Ring bonds alternate, 16 on even numbers and 8 on odd ones.
      EXPECT_EQ(r->bond_type, b % 2 ? 8 : 16) << b;
      EXPECT_EQ(r->hidden, 1);
      EXPECT_EQ(r->bond_ring, 1);
      EXPECT_EQ(r->rings[0], 1);
    }
    // The last bond closes the ring back on the labelled atom.
    EXPECT_EQ(QvxBond(1, 7)->atom2, 2);
  }
}

TEST(AliasExpansion, EthylAddsAHiddenCarbon) {
  EXPECT_EQ(Expand("Et"), 1);
  EXPECT_EQ(QvxAtomCount(1), 3);
  EXPECT_EQ(QvxAtom(1, 3)->hidden, 1);
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, C);
}

TEST(AliasExpansion, LongLabelsAreBounded) {
  std::string label;
  for (int i = 0; i < 100; ++i) label += "CH2";
  // Only the upper bound is checked here, not where the label is cut.
  EXPECT_LE(Expand(label.c_str()), kAliasTokens);
  EXPECT_LE(QvxAtomCount(1), 2 + kAliasTokens);
  // The atom list holds 60 entries, the labelled atom first: a count of 61
  // gives that atom and 59 more.
  EXPECT_EQ(Expand("C61"), 60);
  EXPECT_EQ(QvxAtomCount(1), 61);
}

}  // namespace

namespace {

TEST(AliasExpansion, CleanInModeOneLaysOutTheExpandedAtoms) {
  for (const char* label : {"CO2Et", "Ph", "CF3"}) {
    // Stops before the layout if the label gave nothing.
    ASSERT_GT(Expand(label), 0) << label;
    QvxBuildConnections(1);
    QvxClean(1, kCleanHiddenOnly);
    EXPECT_EQ(QvxAtom(1, 1)->x, 0) << label;   // visible atoms stay
    EXPECT_EQ(QvxAtom(1, 2)->x, 10000) << label;
    for (int i = 1; i <= QvxBondCount(1); ++i) {
      BondRec* b = QvxBond(1, i);
      // The clean must also reveal the bonds that expansion had hidden.
      EXPECT_EQ(b->hidden, 0);
      AtomRec* p = QvxAtom(1, b->atom1);
      AtomRec* q = QvxAtom(1, b->atom2);
      // New bonds take the 10000 spacing of the two built atoms, with a margin of 20.
      EXPECT_NEAR(std::hypot(static_cast<double>(p->x) - q->x, static_cast<double>(p->y) - q->y), 10000, 20)
          << label << " bond " << i;
    }
  }
}

}  // namespace
