#include "converter/formats/smiles.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "converter/formats/format_detect.h"
#include "converter/formats/format_table.h"
#include "converter/formats/molfile.h"
#include "converter/formats/read_failure.h"
#include "converter/perception/connections.h"
#include "converter/perception/layout_check.h"
#include "converter/store/element_table.h"
#include "test_env.h"

namespace {

class SmilesTest : public FormatsTest {
 protected:
  std::string WriteBack(int multi = 0) {
    std::string path = File(multi ? "out.smm" : "out.smi");
    EXPECT_EQ(QvxWriteSmiles(1, path.c_str(), multi), 0);
    return Read(path);
  }
  // Bond types by atom pair, whatever the order of the bond's ends.
  int BondType(int a, int b) {
    for (int i = 1; i <= QvxBondCount(1); ++i) {
      const BondRec* r = QvxBond(1, i);
      if ((r->atom1 == a && r->atom2 == b) || (r->atom1 == b && r->atom2 == a)) return r->bond_type;
    }
    return -1;
  }
  // A slot built by hand: atoms by element number, bonds as (a, b, type).
  void Build(const std::vector<int>& elements, const std::vector<std::vector<int>>& bonds) {
    ASSERT_TRUE(QvxMem(1, 1, static_cast<int32_t>(elements.size()), static_cast<int32_t>(bonds.size())));
    MolHeader* h = QvxHeader(1);
    h->atom_count = static_cast<uint16_t>(elements.size());
    h->bond_count = static_cast<uint16_t>(bonds.size());
    for (size_t i = 0; i < elements.size(); ++i) {
      *QvxAtom(1, static_cast<int32_t>(i + 1)) = AtomRec{};
      QvxAtom(1, static_cast<int32_t>(i + 1))->atom_code = static_cast<uint16_t>(0x8000 | elements[i]);
    }
    for (size_t i = 0; i < bonds.size(); ++i) {
      BondRec* b = QvxBond(1, static_cast<int32_t>(i + 1));
      *b = BondRec{};
      b->atom1 = static_cast<uint16_t>(bonds[i][0]);
      b->atom2 = static_cast<uint16_t>(bonds[i][1]);
      b->bond_type = static_cast<uint16_t>(bonds[i][2]);
    }
    QvxBuildConnections(1);
    Findring(1);
  }
};

TEST_F(SmilesTest, FormatTestCountsLinesAndRefusesWhatIsNotSmiles) {
  struct Case {
    const char* text;
    int result;
  } cases[] = {
      {"CCO", 1},
      {"CCO\nc1ccccc1\nCC(=O)O\n", 3},
      {"CCO ethanol\n\n", 1},
      {"CC@C", 0},
      {"CHC", 0},
      {"C[C", 0},
      {"[NH4+].[Cl-]", 1},
      {"", 0},
      // A tab separates the name as a blank does.
      {"CCO\tethanol", 1},
      {"CCO\tethanol\nc1ccccc1\tbenzene\n", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(QvxPointerIsSmiles(c.text), c.result) << c.text;
}

TEST_F(SmilesTest, ReaderBuildsAtomsBondsRingsAndBranches) {
  struct Case {
    const char* text;
    int atoms, bonds;
  } cases[] = {
      {"CCO", 3, 2},
      {"C(C)(C)C", 4, 3},
      {"C)C", 2, 1},
      {"C.C", 2, 0},
      {"C1CCCCC12CCCC2", 10, 11},
      // A number closed and opened again at one atom: spiropentane, and a
      // metal closing two rings and opening two more with the same digits.
      {"C1CC11CC1", 5, 6},
      {"C2C3.[Fe]2323.C2.C3", 5, 5},
      // A digit after a bond symbol is a closure made with that bond.
      {"C=1CCCCC1", 6, 6},
      {"C/1=C/CCCCCC1", 8, 8},
      {"C=12CCCC1CCC2", 8, 9},
      {"CC=%01.C1", 3, 2},
      {"[NH4+]%01CC1", 3, 3},
      // A digit right after ')' starts an implied carbon.
      {"C(C)1CC1", 5, 5},
      {"C1C1", 2, 1},
      {"CC1CC1 name with 1 digit", 4, 4},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(QvxReadSmiles(c.text, 1), 1) << c.text;
    EXPECT_EQ(QvxAtomCount(1), c.atoms) << c.text;
    EXPECT_EQ(QvxBondCount(1), c.bonds) << c.text;
    for (int i = 1; i <= QvxBondCount(1); ++i) EXPECT_NE(QvxBond(1, i)->atom1, QvxBond(1, i)->atom2);
  }
  for (const char* bad : {"C(1CC1", "CC%1", "C[C", "CH", "=1CC1", "C(C.C)C"}) {
    EXPECT_EQ(QvxReadSmiles(bad, 1), 0) << bad;
  }
  // Cut short: a branch, a bond or a ring left open at the end would read
  // as another molecule.
  for (const char* cut : {"Cn1cnc2c1C(=O", "CC(", "CC=", "CC/", "C1CC", "[C]%12CC2"}) {
    EXPECT_EQ(QvxReadSmiles(cut, 1), 0) << cut;
    EXPECT_EQ(fyfmt::LastReadFailure(), fyfmt::ReadFailure::kCutShort) << cut;
  }
}

TEST_F(SmilesTest, PercentClosuresTenToFourteenMakeTheirBondsAndHigherOnesAreRefused) {
  struct Case {
    const char* text;
    int atoms, bonds, closing_type;  // type of the bond between atoms 1 and the last
  } cases[] = {
      {"[CH2]%10CCCC[CH2]%10", 6, 6, kBondSingle},
      {"C=%14CCCCC=%14", 6, 6, kBondDouble},
      {"[CH2]%11CC[CH2]%12CC-%11.[CH3]%12", 7, 7, -1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(QvxReadSmiles(c.text, 1), 1) << c.text;
    EXPECT_EQ(QvxAtomCount(1), c.atoms) << c.text;
    EXPECT_EQ(QvxBondCount(1), c.bonds) << c.text;
    if (c.closing_type > 0) {
      EXPECT_EQ(BondType(1, c.atoms), c.closing_type) << c.text;
    }
  }
  // The digits and %10 to %14 all open on one atom at once, each closed by
  // an atom of its own: fifteen bonds to the first atom.
  std::string opens = "C", closes;
  for (int d = 0; d < 15; ++d) {
    std::string number = d < 10 ? std::string(1, static_cast<char>('0' + d)) : "%" + std::to_string(d);
    opens += "-" + number;
    closes += ".C-" + number;
  }
  std::string text = opens + closes;
  ASSERT_EQ(QvxReadSmiles(text.c_str(), 1), 1) << text;
  EXPECT_EQ(QvxAtomCount(1), 16);
  ASSERT_EQ(QvxBondCount(1), 15);
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(BondType(1, i + 1), kBondSingle) << text << " atom " << i + 1;
  // A closure number the closure bits cannot hold would lose its bond.
  for (const char* bad : {"[CH2]%15CC[CH2]%15", "C=%99CC=%99", "[CH2]%000000000015CC[CH2]%15"}) {
    EXPECT_EQ(QvxReadSmiles(bad, 1), 0) << bad;
  }
  EXPECT_EQ(QvxPointerIsSmiles("[CH2]%15CC[CH2]%15"), 0);
}

TEST_F(SmilesTest, RingClosuresTakeTheirBondSymbolAndDirectionMarks) {
  // Cyclohexene with its double bond written on the opening, then on the
  // closing digit; the other ring bonds stay single.
  for (const char* text : {"C=1CCCCC1", "C1CCCCC=1"}) {
    ASSERT_EQ(QvxReadSmiles(text, 1), 1) << text;
    EXPECT_EQ(QvxAtomCount(1), 6) << text;
    EXPECT_EQ(BondType(1, 6), kBondDouble) << text;
    EXPECT_EQ(BondType(1, 2), kBondSingle) << text;
  }
  // A mark on the opening digit points from the opener to the closing
  // atom; the bond is stored from the closing atom, so / becomes \.
  ASSERT_EQ(QvxReadSmiles("C/1=C/CCCCCC\\1", 1), 1);
  EXPECT_EQ(QvxAtomCount(1), 8);
  EXPECT_EQ(BondType(1, 2), kBondDouble);
  for (int i = 1; i <= QvxBondCount(1); ++i) {
    const BondRec* b = QvxBond(1, i);
    if ((b->atom1 == 8 && b->atom2 == 1) || (b->atom1 == 1 && b->atom2 == 8)) {
      EXPECT_EQ(b->db_marks, 1);  // the closing end's own mark wins
    }
  }
}

TEST_F(SmilesTest, DoubleBondsKeepTheConfigurationTheirMarksGive) {
  // Two neighbours across a double bond (atoms in the order written) and
  // whether the SMILES makes them cis (RDKit's reading of it): marks
  // beside rings, on branches, on closure digits at either end, and marks
  // shared by two double bonds.
  struct Case {
    const char* text;
    int n1, d1, d2, n2;
    bool cis;
  } cases[] = {
      {"C/C=C/C", 1, 2, 3, 4, false},
      {"C/C=C\\C", 1, 2, 3, 4, true},
      {"C(/F)=C/F", 2, 1, 3, 4, true},
      {"C(\\F)=C/F", 2, 1, 3, 4, false},
      {"C/C=C/C1CC1", 1, 2, 3, 4, false},
      {"C/C=C\\C1CC1", 1, 2, 3, 4, true},
      {"C1CC1/C=C/C", 3, 4, 5, 6, false},
      {"C1CC1/C=C\\C", 3, 4, 5, 6, true},
      {"C/C=C/1.F1", 1, 2, 3, 4, false},
      {"C/C=C\\1.F1", 1, 2, 3, 4, true},
      {"F1.C/C=C/1", 2, 3, 4, 1, false},
      {"F/C=C/2.C12CCCC1", 1, 2, 3, 4, false},
      {"F/C=C/C1=CCCC1", 1, 2, 3, 4, false},
      {"OC(=O)/C=C/c1ccccc1", 2, 4, 5, 6, false},
      {"O/N=C/c1ccccc1", 1, 2, 3, 4, false},
      {"C(=C\\c1ccccc1)\\c1ccccc1", 9, 1, 2, 3, true},
      {"C1CCCCC1/C=C\\C1CCCCC1", 6, 7, 8, 9, true},
      {"F/C=C/C=C\\F", 1, 2, 3, 4, false},
      {"F/C=C/C=C\\F", 3, 4, 5, 6, true},
      // Trans double bonds in rings of eight to ten atoms, drawn twisted;
      // RDKit's own layout shows them cis.
      {"C\\1=C/CCCCCC1", 8, 1, 2, 3, false},
      {"C\\1=C/CCCCCCC1", 9, 1, 2, 3, false},
      {"C\\1=C/CCCCCCCC1", 10, 1, 2, 3, false},
      {"C/1=C/CCCCCC1", 8, 1, 2, 3, true},
  };
  auto side = [](int a, int b, int n) {
    const AtomRec *p = QvxAtom(1, a), *q = QvxAtom(1, b), *r = QvxAtom(1, n);
    double turn = (double(q->x) - p->x) * (double(r->y) - p->y) - (double(q->y) - p->y) * (double(r->x) - p->x);
    return turn > 0 ? 1 : turn < 0 ? -1 : 0;
  };
  for (const Case& c : cases) {
    ASSERT_EQ(QvxReadSmiles(c.text, 1), 1) << c.text;
    ASSERT_EQ(BondType(c.d1, c.d2), kBondDouble) << c.text;
    int s1 = side(c.d1, c.d2, c.n1), s2 = side(c.d1, c.d2, c.n2);
    ASSERT_NE(s1 * s2, 0) << c.text;
    EXPECT_EQ(s1 == s2, c.cis) << c.text;
    LayoutFaults f = QvxLayoutFaults(1);
    EXPECT_EQ(f.overlaps + f.crossings, 0) << c.text;
    // A twisted ring keeps every bond at the drawing's one bond length.
    double shortest = 1e9, longest = 0;
    for (int i = 1; i <= QvxBondCount(1); ++i) {
      const AtomRec *p = QvxAtom(1, QvxBond(1, i)->atom1), *q = QvxAtom(1, QvxBond(1, i)->atom2);
      double length = std::hypot(double(p->x) - q->x, double(p->y) - q->y);
      shortest = std::min(shortest, length);
      longest = std::max(longest, length);
    }
    EXPECT_LT(longest - shortest, 3) << c.text << ": " << shortest << " to " << longest;
  }
}

TEST_F(SmilesTest, BracketHydrogenCountsAreKeptAsWritten) {
  // Pyrazol-3-one with both ring nitrogens carrying H: neither loses it,
  // and the carbonyl keeps its double bond.
  ASSERT_EQ(QvxReadSmiles("O=c1cc[nH][nH]1", 1), 1);
  int hydrogens = 0;
  for (int a = 1; a <= QvxAtomCount(1); ++a) {
    if (QvxAtom(1, a)->atom_code == kCodeN) hydrogens += QvxAtom(1, a)->hydrogens >> 4;
  }
  EXPECT_EQ(hydrogens, 2);
  EXPECT_EQ(BondType(1, 2), kBondDouble);
  // The lower-case ring is not aromatic by perception's rule; the ring
  // gets its one double bond back from the reader, C3=C4.
  EXPECT_EQ(BondType(3, 4), kBondDouble);
  EXPECT_EQ(BondType(4, 5), kBondSingle);
  // Purine's H stays on the N that carries it (N9, not N7).
  ASSERT_EQ(QvxReadSmiles("c1ncc2nc[nH]c2n1", 1), 1);
  EXPECT_EQ(QvxAtom(1, 7)->hydrogens >> 4, 1);
  EXPECT_EQ(QvxAtom(1, 5)->hydrogens >> 4, 0);
}

TEST_F(SmilesTest, AromaticBondsStayAromaticOnlyInRings) {
  ASSERT_EQ(QvxReadSmiles("c1ccccc1c1ccccc1", 1), 1);
  int link = BondType(6, 7);
  EXPECT_EQ(link, kBondSingle);
  int aromatic = 0;
  for (int i = 1; i <= QvxBondCount(1); ++i) {
    aromatic += (QvxBond(1, i)->bond_type & (kBondAromSingle | kBondAromDouble)) != 0;
  }
  EXPECT_EQ(aromatic, 12);
}

TEST_F(SmilesTest, BracketAtomsKeepMassChargeParityAndHydrogenCount) {
  ASSERT_EQ(QvxReadSmiles("[13CH3+]", 1), 1);
  const AtomRec* a = QvxAtom(1, 1);
  EXPECT_EQ(a->atom_code, kCodeC);
  EXPECT_EQ(a->mass, 13);
  EXPECT_EQ(QvxGetCharge(a), 1);
  EXPECT_EQ(a->hydrogens >> 4, 3);
  ASSERT_EQ(QvxReadSmiles("[C@@H](F)(Cl)Br", 1), 1);
  EXPECT_EQ(QvxAtom(1, 1)->parity & 3, 1);
  ASSERT_EQ(QvxReadSmiles("[C@H](F)(Cl)Br", 1), 1);
  EXPECT_EQ(QvxAtom(1, 1)->parity & 3, 2);
  ASSERT_EQ(QvxReadSmiles("[O--]", 1), 1);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 1)), -2);
}

// Wedges and "@"/"@@" must mean the same hand as other programs read them
// (the expected strings are what RDKit reads from the drawings). A drawing
// with the y axis up: a wedge comes toward the viewer, a hash goes away.
// Looking from the first neighbour, "@" lists the rest anticlockwise.
double Handedness(int centre, const std::vector<int>& order) {
  double p[4][3];
  const AtomRec* c = QvxAtom(1, centre);
  for (int k = 0; k < 4; ++k) {
    const AtomRec* a = QvxAtom(1, order[k]);
    double z = 0;
    for (int i = 1; i <= QvxBondCount(1); ++i) {
      const BondRec* b = QvxBond(1, i);
      if (b->atom1 == centre && b->atom2 == order[k]) z = b->bond_stereo == 3 ? 1 : b->bond_stereo == 4 ? -1 : 0;
    }
    p[k][0] = a->x - c->x;
    p[k][1] = a->y - c->y;
    double len = std::sqrt(p[k][0] * p[k][0] + p[k][1] * p[k][1]);
    p[k][0] /= len;
    p[k][1] /= len;
    p[k][2] = z;
  }
  // Normal of the turn 1 -> 2 -> 3 against the line of sight from 0.
  double n[3] = {0, 0, 0};
  for (int k = 1; k <= 3; ++k) {
    const double* u = p[k];
    const double* v = p[k == 3 ? 1 : k + 1];
    n[0] += u[1] * v[2] - u[2] * v[1];
    n[1] += u[2] * v[0] - u[0] * v[2];
    n[2] += u[0] * v[1] - u[1] * v[0];
  }
  return -(n[0] * -p[0][0] + n[1] * -p[0][1] + n[2] * -p[0][2]);
}

TEST_F(SmilesTest, StereoMarksAndAtSignsAgreeWithOtherReaders) {
  // Read: the wedges drawn for "@" turn anticlockwise seen from the first
  // neighbour (positive), those for "@@" clockwise.
  struct Read {
    const char* smiles;
    int centre;
    std::vector<int> order;
    int sign;
  } reads[] = {
      {"F[C@](Cl)(Br)I", 2, {1, 3, 4, 5}, 1},
      {"F[C@@](Cl)(Br)I", 2, {1, 3, 4, 5}, -1},
      {"CC[C@](C)(O)N", 3, {2, 4, 5, 6}, 1},
  };
  for (const Read& r : reads) {
    ASSERT_EQ(QvxReadSmiles(r.smiles, 1), 1) << r.smiles;
    EXPECT_GT(Handedness(r.centre, r.order) * r.sign, 0) << r.smiles;
  }
  // Write: a drawn centre, F north, Cl east wedged, Br south, I west hashed.
  Build({6, 9, 17, 35, 53}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}});
  const int32_t xy[5][2] = {{0, 0}, {0, 10000}, {10000, 0}, {0, -10000}, {-10000, 0}};
  for (int i = 0; i < 5; ++i) {
    QvxAtom(1, i + 1)->x = xy[i][0];
    QvxAtom(1, i + 1)->y = xy[i][1];
  }
  QvxBond(1, 2)->bond_stereo = 3;
  QvxBond(1, 4)->bond_stereo = 4;
  EXPECT_EQ(WriteBack(), std::string("F[C@](Cl)(Br)I") + '\0');
}

TEST_F(SmilesTest, BracketHydrogenCountsMakeRadicalsAndHypervalentAtoms) {
  // The atom, its radical (2 doublet, 3 triplet) and the valence a molfile
  // gives it (0 none, 15 for a valence of 0), and the SMILES written back
  // (a lone atom without a '.' before it, which readers refuse).
  struct Case {
    const char* text;
    int atom, radical, valence;
    const char* written;
  } cases[] = {
      {"[CH3]", 1, 2, 3, "[CH3]"},
      {"[CH2]", 1, 3, 2, "[CH2]"},
      {"C[CH2]", 2, 2, 3, "C[CH2]"},
      {"[OH]", 1, 2, 1, "[OH]"},
      {"[SH4]", 1, 0, 4, "[SH4]"},
      {"[PH5]", 1, 0, 5, "[PH5]"},
      {"CC[C]", 3, 0, 1, "CC[C]"},
      {"[CH4]", 1, 0, 0, "C"},
      {"C[CH2]C", 2, 0, 0, "CCC"},
      {"[NH4+]", 1, 0, 0, "[NH4+]"},
      {"[CH3+]", 1, 0, 0, "[CH3+]"},
      {"O=[SH2]=O", 2, 0, 6, "O=[SH2]=O"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(QvxReadSmiles(c.text, 1), 1) << c.text;
    const AtomRec* a = QvxAtom(1, c.atom);
    EXPECT_EQ(QvxGetRadical(a), c.radical) << c.text;
    EXPECT_EQ(QvxMolfileValence(a), c.valence) << c.text;
    EXPECT_EQ(WriteBack(), std::string(c.written) + '\0') << c.text;
  }
}

TEST_F(SmilesTest, NameFollowsTheFirstBlank) {
  ASSERT_EQ(QvxReadSmiles("CCO ethanol", 1), 1);
  char name[kMolNameSize + 1] = {0};
  QvxGetName(1, name);
  EXPECT_STREQ(name, "ethanol");
  ASSERT_EQ(QvxReadSmiles("CCO", 1), 1);
  QvxGetName(1, name);
  EXPECT_STREQ(name, "");
}

TEST_F(SmilesTest, WriterFollowsItsWalk) {
  ASSERT_EQ(QvxReadSmiles("CCO", 1), 1);
  EXPECT_EQ(WriteBack(), std::string("CCO") + '\0');
  // Acetic acid numbered methyl, carboxyl, carbonyl O, hydroxyl O.
  Build({6, 6, 8, 8}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}});
  EXPECT_EQ(WriteBack(), std::string("CC(=O)O") + '\0');
  ASSERT_EQ(QvxReadSmiles("c1ccccc1", 1), 1);
  EXPECT_EQ(WriteBack(), std::string("c1ccccc1") + '\0');
  ASSERT_EQ(QvxReadSmiles("C", 1), 1);
  EXPECT_EQ(WriteBack(), std::string("C") + '\0');
  ASSERT_EQ(QvxReadSmiles("CCO.[Na+].CC", 1), 1);
  EXPECT_EQ(WriteBack(), std::string("CCO.CC.[Na+]") + '\0');
  ASSERT_EQ(QvxReadSmiles("[2H]C#N", 1), 1);
  EXPECT_EQ(WriteBack(), std::string("[2H]C#N") + '\0');
}

TEST_F(SmilesTest, WrittenMarksKeepTheirSenseWhenTheWalkRunsAgainstTheBond) {
  // The closure bond F-C is stored from F, its closing atom; the walk
  // reaches F from the carbon, so the stored mark is written turned.
  ASSERT_EQ(QvxReadSmiles("C/C=C/1.F1", 1), 1);
  EXPECT_EQ(WriteBack(), std::string("C/C=C/F") + '\0');
  ASSERT_EQ(QvxReadSmiles("C/C=C\\1.F1", 1), 1);
  EXPECT_EQ(WriteBack(), std::string("C/C=C\\F") + '\0');
}

TEST_F(SmilesTest, MultiModeAppendsOneLinePerMolecule) {
  ASSERT_EQ(QvxReadSmiles("CC(=O)Oc1ccccc1C(=O)O aspirin", 1), 1);
  WriteBack(1);
  ASSERT_EQ(QvxReadSmiles("CCO", 1), 1);
  std::string text = WriteBack(1);
  EXPECT_EQ(text.substr(text.find(' ')), " aspirin\nCCO\n");
}

TEST_F(SmilesTest, LargeRingsAndManyClosuresKeepEveryBond) {
  std::string ring = "C1" + std::string(22, 'C') + "C1";
  ASSERT_EQ(QvxReadSmiles(ring.c_str(), 1), 1);
  ASSERT_EQ(QvxBondCount(1), 24);
  std::string text = WriteBack();
  ASSERT_EQ(QvxReadSmiles(text.c_str(), 1), 1) << text;
  EXPECT_EQ(QvxAtomCount(1), 24);
  EXPECT_EQ(QvxBondCount(1), 24);
  // n spokes from a chain to its last atom: n closures open at once. Ten
  // are written (the tenth with the digit 0) and read back whole; eleven
  // are refused rather than written as a chain.
  for (int n : {10, 11}) {
    SCOPED_TRACE(n);
    std::vector<int> elements(2 * n + 1, 6);
    std::vector<std::vector<int>> bonds;
    for (int i = 1; i <= n; ++i) bonds.push_back({i, i + 1, 1});
    for (int i = 1; i <= n; ++i) bonds.push_back({i, n + 1 + i, 1});
    for (int i = n + 2; i <= 2 * n + 1; ++i) bonds.push_back({i, n + 1, 1});
    Build(elements, bonds);
    std::string path = File("many.smi");
    if (n == 11) {
      EXPECT_EQ(QvxWriteSmiles(1, path.c_str(), 0), -1);
      EXPECT_FALSE(Exists(path));
      continue;
    }
    std::string written = WriteBack();
    EXPECT_NE(written.find('0'), std::string::npos) << written;
    ASSERT_EQ(QvxReadSmiles(written.c_str(), 1), 1) << written;
    EXPECT_EQ(QvxAtomCount(1), 2 * n + 1);
    EXPECT_EQ(QvxBondCount(1), 3 * n);
  }
}

TEST_F(SmilesTest, ComponentWithoutStartAtomIsAWriteError) {
  std::vector<std::vector<int>> bonds;
  for (int a = 1; a <= 6; ++a) {
    for (int b = a + 1; b <= 6; ++b) bonds.push_back({a, b, 1});
  }
  Build({6, 6, 6, 6, 6, 6}, bonds);
  EXPECT_EQ(QvxWriteSmiles(1, File("k6.smi").c_str(), 0), -1);
}

TEST_F(SmilesTest, DriverReadsSingleAndMultiSmiles) {
  FyConfigSetInt("INPUT", FY_SMI);
  FyConfigSetInt("OUTPUT", FY_MOL);
  std::string name;
  EXPECT_EQ(FyConvertOneFile(Write("a.smi", "c1ccccc1O phenol\n").c_str(), &name), 1);
  EXPECT_EQ(FyConvertOneFile(Write("b.smi", "C[C").c_str(), &name), 0);
  EXPECT_EQ(FyState().status, "File is not in SMILES format: line 1, position 2, character '['.");
  // Branches deeper than the reader's stack pass the test but not the reader.
  std::string deep = "C";
  for (int i = 0; i < 101; ++i) deep += "(C";
  EXPECT_EQ(FyConvertOneFile(Write("c.smi", deep).c_str(), &name), 0);
  // The 101st open branch stands at position 202.
  EXPECT_EQ(FyState().status, "SMILES syntax error: line 1, position 202, character '('.");
  EXPECT_EQ(FyGuessFileFormat(File("a.smi").c_str()), FY_SMI);
  std::string in = Write("m.smi", "CCO ethanol\nCC\n" + deep + "\nCCC\n");
  EXPECT_EQ(FyGuessFileFormat(in.c_str()), FY_SMM);
  // The format is told from the first 4000 bytes: a second line that
  // starts in the 4000th byte makes the file multi-SMILES, one that
  // starts in the 4001st is not seen.
  for (size_t first : {3999u, 4000u}) {
    std::string two = Write("h.smi", std::string(first - 1, 'C') + "\nCC\n");
    EXPECT_EQ(FyGuessFileFormat(two.c_str()), first == 3999 ? FY_SMM : FY_SMI) << "second line at byte " << first + 1;
  }
  FyConfigSetInt("INPUT", FY_SMM);
  EXPECT_EQ(FyConvertOneFile(in.c_str(), &name), 0);
  // The bad third line fails alone: the fourth is converted after it.
  EXPECT_EQ(FyState().status,
            "Multi-SMILES File converted 3 molecules; 1 failed (SMILES syntax error: line 3, position 202, character "
            "'('.)");
  EXPECT_TRUE(Exists(File("ethanol.MOL")));
  EXPECT_TRUE(Exists(File("SMI0002.MOL")));
  EXPECT_FALSE(Exists(File("SMI0003.MOL")));
  EXPECT_TRUE(Exists(File("SMI0004.MOL")));
}

TEST_F(SmilesTest, LongLinesAreReadWholeAndTooManyAtomsAreNamed) {
  // A chain of 1,000 bracket atoms runs to 6,000 characters; one of 5,000
  // atoms is more than the perception takes, and says so.
  auto chain = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "[CH2]";
    return "[CH3]" + s + "[CH3]";
  };
  std::string in = Write("long.smi", "CCO\n" + chain(1000) + " long\n" + chain(5000) + " huge\nCC\n");
  FyConfigSetInt("INPUT", FY_SMM);
  FyConfigSetInt("OUTPUT", FY_MOL);
  std::string name;
  EXPECT_EQ(FyConvertOneFile(in.c_str(), &name), 0);
  EXPECT_EQ(FyState().status,
            "Multi-SMILES File converted 3 molecules; 1 failed (SMILES molecule too large (more than 1023 atoms).)");
  EXPECT_TRUE(Exists(File("long.MOL")));
  EXPECT_FALSE(Exists(File("huge.MOL")));
  EXPECT_TRUE(Exists(File("SMI0004.MOL")));
  // A file of one SMILES says the same.
  FyConfigSetInt("INPUT", FY_SMI);
  EXPECT_EQ(FyConvertOneFile(Write("huge.smi", chain(5000)).c_str(), &name), 0);
  EXPECT_EQ(FyState().status, "SMILES molecule too large (more than 1023 atoms).");
}

TEST_F(SmilesTest, SdFileBecomesOneMultiSmilesFile) {
  std::string in = Write("two.sdf", Ethanol("first") + "$$$$\n" + Ethanol("second") + "$$$$\n");
  FyConfigSetInt("INPUT", FY_SD);
  FyConfigSetInt("OUTPUT", FY_SMI);
  std::string name;
  EXPECT_EQ(FyConvertOneFile(in.c_str(), &name), 1);
  EXPECT_EQ(Read(File("first.SMI")), "CCO first\nCCO second\n");
}

}  // namespace
