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
  int add(uint16_t code) {
    codes.push_back(code);
    return static_cast<int>(codes.size());
  }
  void bond(int a, int b, int type = 1) { bonds.push_back({a, b, type}); }
  // A chain of n carbons hanging from `from`; the last atom's number.
  int chain(int from, int n) {
    for (int i = 0; i < n; ++i) {
      int c = add(C);
      if (from) bond(from, c);
      from = c;
    }
    return from;
  }
  // A ring of n carbons with its first atom bonded to `from` (or spiro
  // on it when `spiro`); the first ring atom's number.
  int ring(int from, int n, bool spiro = false, int type = 1) {
    int first = spiro ? from : add(C);
    if (!spiro && from) bond(from, first);
    int prev = first;
    for (int i = 1; i < n; ++i) {
      int c = add(C);
      bond(prev, c, type == 2 ? (i % 2 ? 2 : 1) : type);
      prev = c;
    }
    bond(prev, first, type == 2 ? 1 : type);
    return first;
  }
};

// Atoms in the order a line-notation reader numbers them, from a plain
// SMILES subset: C N O, "=" and "#", branches, ring-closure digits.
Mol FromSmiles(const char* text) {
  Mol m;
  std::vector<int> branches;
  int open[10] = {};
  int prev = 0, type = 1;
  for (const char* c = text; *c; ++c) {
    switch (*c) {
      case '(': branches.push_back(prev); break;
      case ')': prev = branches.back(); branches.pop_back(); break;
      case '=': type = 2; break;
      case '#': type = 4; break;
      default:
        if (*c >= '0' && *c <= '9') {
          int d = *c - '0';
          if (open[d]) {
            m.bond(open[d], prev, type);
            open[d] = 0;
          } else {
            open[d] = prev;
          }
        } else {
          int a = m.add(*c == 'N' ? N : *c == 'O' ? O : C);
          if (prev) m.bond(prev, a, type);
          prev = a;
        }
        type = 1;
    }
  }
  return m;
}

Mol TristearinAsWritten() {
  return FromSmiles("CCCCCCCCCCCCCCCCCC(=O)OCC(COC(=O)CCCCCCCCCCCCCCCCC)OC(=O)CCCCCCCCCCCCCCCCC");
}

Mol Tristearin() {
  Mol m;
  int g1 = m.chain(0, 3) - 2;
  for (int i = 0; i < 3; ++i) {
    int o = m.add(O);
    m.bond(g1 + i, o);
    int carbonyl = m.add(C);
    m.bond(o, carbonyl);
    int oxo = m.add(O);
    m.bond(carbonyl, oxo, 2);
    m.chain(carbonyl, 17);
  }
  return m;
}

Mol OctadecylCyclohexane() {
  Mol m;
  int r = m.ring(0, 6);
  m.chain(r, 18);
  return m;
}

Mol Hexaamminecobalt() {
  Mol m;
  int co = m.add(Co);
  for (int i = 0; i < 6; ++i) m.bond(co, m.add(N));
  return m;
}

Mol Spiro45Decane() {
  Mol m;
  int s = m.ring(0, 5);
  m.ring(s, 6, true);
  return m;
}

// Bicyclo[2.2.2]octane with a benzene ring fused on one of its bridges.
Mol BenzoBicyclooctane() {
  Mol m;
  for (int i = 0; i < 8; ++i) m.add(C);
  for (TestBond t : std::vector<TestBond>{{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1},
                                          {1, 7, 1}, {7, 8, 1}, {8, 4, 1}}) {
    m.bonds.push_back(t);
  }
  int prev = 2;
  for (int i = 0; i < 4; ++i) {
    int c = m.add(C);
    m.bond(prev, c);
    prev = c;
  }
  m.bond(prev, 3);
  return m;
}

Mol SpiroAsWritten() { return FromSmiles("C1CCC2(CC1)CCCC2"); }
Mol BenzoBicyclooctaneAsWritten() { return FromSmiles("C1CC2CCC1C1=CC=CC=C12"); }
Mol PhenylCyclohexadecaneAsWritten() { return FromSmiles("C1CCCCCCCC(CCCCCCC1)C1=CC=CC=C1"); }

Mol FusedNineRings() { return FromSmiles("C1CCCCCCCC2CCCCCCCC12"); }
Mol FusedSixteenRings() { return FromSmiles("C1CCCCCCCCCCCCCC2CCCCCCCCCCCCCC12"); }

Mol PhenylCyclohexadecane() {
  Mol m;
  int r = m.ring(0, 16);
  m.ring(r, 6, false, 2);
  return m;
}

// Two sixteen-membered rings joined by a bond.
Mol Bicyclohexadecyl() {
  Mol m;
  int r = m.ring(0, 16);
  m.ring(r, 16);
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
  Mol (*make)();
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
  Lay(c.make());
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
    ::testing::Values(Case{"Tristearin", Tristearin}, Case{"TristearinAsWritten", TristearinAsWritten}, Case{"OctadecylCyclohexane", OctadecylCyclohexane},
                      Case{"Hexaamminecobalt", Hexaamminecobalt}, Case{"Spiro45Decane", Spiro45Decane},
                      Case{"SpiroAsWritten", SpiroAsWritten},
                      Case{"BenzoBicyclooctaneAsWritten", BenzoBicyclooctaneAsWritten, {1, 2}},
                      Case{"PhenylCyclohexadecaneAsWritten", PhenylCyclohexadecaneAsWritten},
                      Case{"FusedNineRings", FusedNineRings}, Case{"FusedSixteenRings", FusedSixteenRings},
                      Case{"BenzoBicyclooctane", BenzoBicyclooctane, {7, 8}},
                      Case{"PhenylCyclohexadecane", PhenylCyclohexadecane},
                      Case{"Bicyclohexadecyl", Bicyclohexadecyl}),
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
