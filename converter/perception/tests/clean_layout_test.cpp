// Structures whose 2-D layout used to be unreadable (chains coiled into
// rings, ligands on their metal, a spiro ring over its partner, a bridge
// collapsed onto its rings, a large ring over its substituent): each must
// come out without overlapping atoms or crossing bonds, with bonds of the
// standard length and rings as regular polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "converter/perception/clean.h"
#include "converter/perception/connections.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/perception/layout_check.h"
#include "converter/store/mol_store.h"
#include "mol_builder.h"

namespace {

constexpr uint16_t C = 0x8006, N = 0x8007, O = 0x8008, Co = 0x801B;

struct Mol {
  std::vector<uint16_t> codes;
  std::vector<TestBond> bonds;
};

// Atoms in the order a line-notation reader numbers them, from a plain
// SMILES subset: C N O [Co], "=" and "#", branches, ring-closure digits.
Mol FromSmiles(const char* text) {
  Mol m;
  std::vector<int> branches;
  int open[10] = {};
  int prev = 0, type = 1;
  for (const char* c = text; *c; ++c) {
    if (*c == '(') {
      branches.push_back(prev);
    } else if (*c == ')') {
      prev = branches.back();
      branches.pop_back();
    } else if (*c == '=' || *c == '#') {
      type = *c == '=' ? 2 : 4;
    } else if (*c >= '0' && *c <= '9') {
      int d = *c - '0';
      if (open[d]) m.bonds.push_back({open[d], prev, type});
      open[d] = open[d] ? 0 : prev;
      type = 1;
    } else {
      m.codes.push_back(*c == 'N' ? N : *c == 'O' ? O : *c == '[' ? Co : C);
      if (*c == '[') c += 3;  // "[Co]"
      int a = static_cast<int>(m.codes.size());
      if (prev) m.bonds.push_back({prev, a, type});
      prev = a;
      type = 1;
    }
  }
  return m;
}

void Lay(const Mol& m) {
  BuildMol(1, m.codes, m.bonds);
  QvxBuildConnections(1);
  Findring(1);
  QvxPerceiveAromatic(1);
  ASSERT_EQ(QvxClean(1, 0), 1);
}

double Dist(int a, int b) {
  AtomRec* p = QvxAtom(1, a);
  AtomRec* q = QvxAtom(1, b);
  return std::hypot(static_cast<double>(p->x) - q->x, static_cast<double>(p->y) - q->y);
}

struct Case {
  const char* name;
  const char* smiles;
  // A bridge spans its ring as a shortened zig-zag: its atoms' bonds and
  // the rings through it are neither standard nor regular.
  std::vector<int> bridge = {};
};

bool InBridge(const std::vector<int>& bridge, int atom) {
  for (int b : bridge) {
    if (b == atom) return true;
  }
  return false;
}

class CleanLayout : public ::testing::TestWithParam<Case> {};

TEST_P(CleanLayout, NoOverlapNoCrossingStandardBondsRegularRings) {
  const Case& c = GetParam();
  Lay(FromSmiles(c.smiles));
  LayoutFaults f = QvxLayoutFaults(1);
  EXPECT_EQ(f.overlaps, 0);
  EXPECT_EQ(f.crossings, 0);
  for (int i = 1; i <= QvxBondCount(1); ++i) {
    BondRec* b = QvxBond(1, i);
    if (InBridge(c.bridge, b->atom1) || InBridge(c.bridge, b->atom2)) continue;
    EXPECT_NEAR(Dist(b->atom1, b->atom2), 10000, 500) << "bond " << b->atom1 << "-" << b->atom2;
  }
  for (int r = 1; r <= QvxMaxRingNumber(1); ++r) {
    int atoms[20];
    int n = QvxRingAtoms(1, r, atoms);
    if (n < 3) continue;
    bool bridged = false;
    for (int i = 0; i < n; ++i) bridged |= InBridge(c.bridge, atoms[i]);
    if (bridged) continue;
    double sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
      sx += QvxAtom(1, atoms[i])->x;
      sy += QvxAtom(1, atoms[i])->y;
    }
    double radius = QvxPolygonRadius(n);
    for (int i = 0; i < n; ++i) {
      AtomRec* a = QvxAtom(1, atoms[i]);
      EXPECT_NEAR(std::hypot(a->x - sx / n, a->y - sy / n), radius, 0.05 * radius) << "ring " << r << " atom " << atoms[i];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, CleanLayout,
    ::testing::Values(
        Case{"Tristearin", "CCCCCCCCCCCCCCCCCC(=O)OCC(COC(=O)CCCCCCCCCCCCCCCCC)OC(=O)CCCCCCCCCCCCCCCCC"},
        Case{"TristearinFromGlycerol",
             "C(OC(=O)CCCCCCCCCCCCCCCCC)C(OC(=O)CCCCCCCCCCCCCCCCC)COC(=O)CCCCCCCCCCCCCCCCC"},
        Case{"OctadecylCyclohexane", "C1CCCCC1CCCCCCCCCCCCCCCCCC"},
        Case{"Hexaamminecobalt", "N[Co](N)(N)(N)(N)N"},
        Case{"Spiro45Decane", "C1CCCC12CCCCC2"}, Case{"SpiroWrittenFromTheSixRing", "C1CCC2(CC1)CCCC2"},
        Case{"BenzoBicyclooctane", "C1CC2CCC1C1=CC=CC=C12", {1, 2}},
        Case{"BicyclooctaneWrittenFromTheBridge", "C12CCC(CC1)C1CCCCC21", {5, 6}},
        Case{"PhenylCyclohexadecane", "C1CCCCCCCC(CCCCCCC1)C1=CC=CC=C1"},
        Case{"CyclohexadecylCyclohexadecane", "C1CCCCCCCCCCCCCCC1C1CCCCCCCCCCCCCCC1"},
        Case{"FusedNineRings", "C1CCCCCCCC2CCCCCCCC12"},
        Case{"FusedSixteenRings", "C1CCCCCCCCCCCCCC2CCCCCCCCCCCCCC12"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Chains of 11 to 15 carbons as written, alone and with a methyl branch
// on each atom in turn: the zig-zag never folds back onto itself.
TEST(CleanLayoutChains, BranchedChainsStayOpen) {
  for (int n = 11; n <= 15; ++n) {
    for (int at = 0; at < n; ++at) {
      std::string smiles;
      for (int i = 1; i <= n; ++i) smiles += i == at ? "C(C)" : "C";
      Lay(FromSmiles(smiles.c_str()));
      LayoutFaults f = QvxLayoutFaults(1);
      EXPECT_EQ(f.overlaps + f.crossings, 0) << smiles;
    }
  }
}

}  // namespace
