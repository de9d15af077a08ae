#include <filesystem>
#include <string>
#include <utility>

#include "converter/formats/biocad.h"
#include "converter/formats/format_detect.h"
#include "converter/formats/format_table.h"
#include "converter/formats/molfile.h"
#include "converter/formats/pcmodel.h"
#include "converter/formats/read_failure.h"
#include "converter/formats/smiles.h"
#include "converter/perception/connections.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "rdkit_check.h"
#include "test_env.h"

namespace {

class PcmodelBiocadTest : public FormatsTest {
 protected:
  int ReadWith(int (*test)(FileBuffer*), int (*read)(FileBuffer*, int16_t), const std::string& text) {
    MemBuffer b(text);
    if (!test(b.get())) return -1;
    return read(b.get(), 1);
  }
  int ReadPcm(const std::string& t) { return ReadWith(QvxBufferIsPCModel, QvxReadPCModel, t); }
  int ReadTpl(const std::string& t) { return ReadWith(QvxBufferIsBioCAD, QvxReadBioCAD, t); }
};

TEST_F(PcmodelBiocadTest, PcmodelBondsChargesAndTypes) {
  std::string text =
      "{PCM x\nNA 3\n"
      "AT 1,2:0,0,0 B 2,2 3,1 C -0.1\n"
      "AT 2,7:1.2,0,0 B 1,2\n"
      "AT 3,6:-1,1,0 C 0.25\n"
      "}\n";
  ASSERT_EQ(ReadPcm(text), 1);
  ASSERT_EQ(QvxAtomCount(1), 3);
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, kCodeO);
  EXPECT_EQ(QvxAtom(1, 2)->x, 12000);
  EXPECT_EQ(QvxBondCount(1), 2);
  EXPECT_EQ(QvxBond(1, 1)->bond_type, kBondDouble);
  EXPECT_FLOAT_EQ(QvxAtom(1, 1)->partial_charge, -0.1f);
  EXPECT_FLOAT_EQ(QvxAtom(1, 3)->partial_charge, 0.25f);
  // More partners than the counting pass allowed for: the bond store grows.
  std::string many = "{PCM\nAT 1,1:0,0,0 B 2,1 3,1 4,1 5,1 6,1 7,1\n";
  for (int i = 2; i <= 7; ++i) many += "AT " + std::to_string(i) + ",1:0,0,0\n";
  ASSERT_EQ(ReadPcm(many), 1);
  EXPECT_EQ(QvxBondCount(1), 6);
  EXPECT_EQ(ReadPcm("{PCM\nAT 1,1:0,0,0 B 9,1\n"), 0);
  EXPECT_EQ(ReadPcm("{PCM\nNA 0\n}\n"), 0);
  // A changed byte: a coordinate or type that is no number, an atom line
  // lost to a joined line end (fewer than NA), the two listings of a bond
  // with other orders. Each is damage, not another molecule.
  for (const char* damaged : {"{PCM x\nNA 2\nAT 1,2:0,0~5,0 B 2,1\nAT 2,7:1.2,0,0 B 1,1\n}\n",
                              "{PCM x\nNA 2\nAT 1,2~:0,0,0 B 2,1\nAT 2,7:1.2,0,0 B 1,1\n}\n",
                              "{PCM x\nNA 3\nAT 1,2:0,0,0 B 2,1\nAT 2,7:1.2,0,0 B 1,1\n}\n",
                              "{PCM x\nNA 2\nAT 1,2:0,0,0 B 2,2\nAT 2,7:1.2,0,0 B 1,1\n}\n"}) {
    EXPECT_EQ(ReadPcm(damaged), 0) << damaged;
    EXPECT_EQ(fyfmt::LastReadFailure(), fyfmt::ReadFailure::kDamaged) << damaged;
  }
  // Cut inside its last atom line: cut short.
  EXPECT_EQ(ReadPcm("{PCM x\nNA 2\nAT 1,2:0,0,0 B 2,1\nAT 2,7:1.2,0,0 B 1,"), 0);
  EXPECT_EQ(fyfmt::LastReadFailure(), fyfmt::ReadFailure::kCutShort);
}

TEST_F(PcmodelBiocadTest, PcmodelWriterTypes) {
  struct Case {
    const char* smiles;
    std::vector<int> types;
  } cases[] = {
      {"CC=O", {1, 2, 7}}, {"c1ccccc1", {40, 40, 40, 40, 40, 40}}, {"CC#N", {1, 4, 10}},
      {"[2H]C", {5, 1}},   {"[Na+].[Cl-]", {58, 12}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(QvxReadSmiles(c.smiles, 1), 1);
    QvxBuildNeighbours(1);
    std::vector<int> got;
    for (int i = 1; i <= QvxAtomCount(1); ++i) got.push_back(QvxPCModelAtomType(QvxAtom(1, i)));
    EXPECT_EQ(got, c.types) << c.smiles;
  }
  ASSERT_EQ(QvxReadSmiles("CC(=O)O", 1), 1);
  QvxAtom(1, 3)->partial_charge = 0.5f;
  QvxAtom(1, 1)->z = -10;
  std::string path = File("a.pcm");
  ASSERT_EQ(QvxWritePCModel(1, path.c_str()), 0);
  std::string text = Read(path);
  // Every field of an atom line in its width and precision.
  EXPECT_EQ(text.find("{PCM " + path + "\nNA 4\nAT   1, 1: -0.8660,-0.7500,-0.0010 B 2,1 \nAT   2, 2: 0.0000,-0.2500,0.0000 B 1,1 3,2 4,1 \n"), 0u) << text;
  EXPECT_NE(text.find(" C 0.500 \n"), std::string::npos);
  EXPECT_EQ(FyGuessFileFormat(path.c_str()), FY_PCM);
  ASSERT_EQ(ReadPcm(text), 1);
  EXPECT_EQ(QvxBondCount(1), 3);
}

TEST_F(PcmodelBiocadTest, TplBondOrdersAndCounts) {
  std::string body =
      "5 4\n"
      "1 C 0 0.1 0 0 0\n2 C 0 0 100 0 0\n3 N -1 0 200 0 0\n4 Xx 0 0 300 0 0\n5 O 0 0 400 0 0\n"
      "1 1.2 1 2\n2 1.25 2 3\n3 1.8 3 4\n4 2.6 4 5\nFLATS 1\n";
  ASSERT_EQ(ReadTpl("BioCAD title\nNAME x\n" + body), 1);
  ASSERT_EQ(QvxAtomCount(1), 5);
  EXPECT_EQ(QvxAtom(1, 4)->atom_code, kCodeC);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 3)), -1);
  EXPECT_EQ(QvxAtom(1, 3)->x, 20000);
  EXPECT_EQ(QvxBond(1, 1)->bond_type, kBondSingle);
  EXPECT_EQ(QvxBond(1, 3)->bond_type, kBondDouble);
  EXPECT_EQ(QvxBond(1, 4)->bond_type, kBondTriple);
  // Orders above 1.2 are aromatic: a ring of them comes back as benzene
  // (three double bonds in its Kekule form), a ring of 1.2 as cyclohexane.
  for (auto [order, doubles] : {std::pair{"1.25", 3}, std::pair{"1.2", 0}}) {
    std::string ring = "BioCAD\n6 6\n";
    const int x[6] = {0, 87, 87, 0, -87, -87}, y[6] = {100, 50, -50, -100, -50, 50};
    for (int i = 0; i < 6; ++i) {
      ring += std::to_string(i + 1) + " C 0 0 " + std::to_string(x[i]) + " " + std::to_string(y[i]) + " 0\n";
    }
    for (int i = 0; i < 6; ++i) {
      ring += std::to_string(i + 1) + " " + order + " " + std::to_string(i + 1) + " " + std::to_string((i + 1) % 6 + 1) +
              "\n";
    }
    ASSERT_EQ(ReadTpl(ring), 1) << order;
    int found = 0;
    for (int i = 1; i <= QvxBondCount(1); ++i) {
      found += (QvxBond(1, i)->bond_type & (kBondDouble | kBondAromDouble)) != 0;
    }
    EXPECT_EQ(found, doubles) << order;
  }
  // A title of digits is the counts line; the file then runs out of lines.
  EXPECT_EQ(ReadTpl("BioCAD\n123\n" + body), 0);
  EXPECT_EQ(ReadTpl("BioCAD\n2 1\n1 C 0 0 0 0 0\n2 C 0 0 0 0 0\n1 1.0 1 3\n"), 0);
  EXPECT_EQ(ReadTpl("not biocad\n1 0\n1 C\n"), -1);
}

// A bad last bond line is a cut only when the data ends inside it.
TEST_F(PcmodelBiocadTest, TplLastBondLineCutOrDamaged) {
  struct Case {
    const char* last;
    fyfmt::ReadFailure why;
  } cases[] = {
      {"1 1.0 1 1\n", fyfmt::ReadFailure::kDamaged},   // a whole line joining atom 1 to itself
      {"1 1.0 1 3\n", fyfmt::ReadFailure::kDamaged},   // a whole line naming a missing atom
      {"1 1.0 1", fyfmt::ReadFailure::kCutShort},       // its second atom missing
      {"1 1.0 1 \n", fyfmt::ReadFailure::kCutShort},   // the same with a line end
      {"1 1.0 1 1", fyfmt::ReadFailure::kCutShort},     // no line end: "1 1.0 1 12" cut
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadTpl(std::string("BioCAD\n2 1\n1 C 0 0 0 0 0\n2 C 0 0 100 0 0\n") + c.last), 0) << c.last;
    EXPECT_EQ(fyfmt::LastReadFailure(), c.why) << c.last;
  }
  EXPECT_EQ(ReadTpl("BioCAD\n2 1\n1 C 0 0 0 0 0\n2 C 0 0 100 0 0\n1 1.0 1 2"), 1);
}

TEST_F(PcmodelBiocadTest, TplWriterAddsHydrogensAndTheFlatBlock) {
  ASSERT_EQ(QvxReadSmiles("CC=O", 1), 1);
  QvxBond(1, 1)->bond_stereo = 3;
  std::string path = File("a.tpl");
  ASSERT_EQ(QvxWriteBioCAD(1, path.c_str()), 0);
  EXPECT_EQ(QvxAtomCount(1), 7);
  std::string text = Read(path);
  EXPECT_EQ(text.find("BioCAD from Fylgar ;VERSION 1.0\n" + path + " ;NAME a\nNAME CONF1\n7 6\n"), 0u)
      << text;
  EXPECT_NE(text.find("FLATS 1\nNAME FLAT1\n"), std::string::npos);
  EXPECT_NE(text.find("BOND 1   2   4\n"), std::string::npos);
  EXPECT_NE(text.find("2.000 "), std::string::npos);
  EXPECT_EQ(FyGuessFileFormat(path.c_str()), FY_TPL);
  ASSERT_EQ(ReadTpl(text), 1);
  EXPECT_EQ(QvxAtomCount(1), 3);
  EXPECT_EQ(QvxBondCount(1), 2);
}

// The flat block's mark code of a bond by its picture; a plain bond (code
// 1) gets no line. Hydrogens sit 1000 units off their atom diagonally.
TEST_F(PcmodelBiocadTest, TplFlatBlockMarkCodesAndHydrogenPlaces) {
  struct Case {
    uint16_t stereo;
    const char* line;
  } cases[] = {{1, "BOND 1   2   2\n"}, {3, "BOND 1   2   4\n"},  {4, "BOND 1   2   7\n"},
               {6, "BOND 1   2   9\n"}, {7, "BOND 1   2   6\n"}, {10, "BOND 1   2   3\n"}};
  for (const Case& c : cases) {
    ASSERT_EQ(QvxReadSmiles("CC", 1), 1);
    QvxBond(1, 1)->bond_stereo = c.stereo;
    std::string path = File("m.tpl");
    ASSERT_EQ(QvxWriteBioCAD(1, path.c_str()), 0);
    EXPECT_NE(Read(path).find(c.line), std::string::npos) << c.stereo << "\n" << Read(path);
  }
  ASSERT_EQ(QvxReadSmiles("CC", 1), 1);
  ASSERT_EQ(QvxWriteBioCAD(1, File("m.tpl").c_str()), 0);
  EXPECT_EQ(Read(File("m.tpl")).find("BOND "), std::string::npos);
  // Ammonium written with its hydrogens: four places around the nitrogen
  // (before the molecule is centred, so relative to it).
  ASSERT_EQ(QvxReadSmiles("[NH4+]", 1), 1);
  QvxAtom(1, 1)->x = 50000;
  QvxAtom(1, 1)->y = 20000;
  ASSERT_EQ(QvxWriteBioCAD(1, File("n.tpl").c_str()), 0);
  ASSERT_EQ(QvxAtomCount(1), 5);
  const int dx[4] = {1000, 1000, -1000, -1000}, dy[4] = {1000, -1000, 1000, -1000};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(QvxAtom(1, k + 2)->x - QvxAtom(1, 1)->x, dx[k]) << k;
    EXPECT_EQ(QvxAtom(1, k + 2)->y - QvxAtom(1, 1)->y, dy[k]) << k;
  }
}

// The hydrogens written at a charged atom: a charge that lifts the valence
// gives room for one more partner, but a quaternary nitrogen has used it.
TEST_F(PcmodelBiocadTest, TplWriterHydrogensOnChargedAtoms) {
  struct Partner {
    const char* symbol;
    int order;
    int charge_code;
  };
  struct Case {
    const char* name;
    const char* symbol;
    int charge_code;  // molfile code: 3 is +1, 5 is -1
    std::vector<Partner> partners;
    int hydrogens;  // written at atom 1
  } cases[] = {
      {"quaternary N+", "N", 3, {{"C", 1, 0}, {"C", 1, 0}, {"C", 1, 0}, {"C", 1, 0}}, 0},
      {"ammonium", "N", 3, {}, 4},
      {"methylammonium", "N", 3, {{"C", 1, 0}}, 3},
      {"dimethylammonium", "N", 3, {{"C", 1, 0}, {"C", 1, 0}}, 2},
      {"trimethylammonium", "N", 3, {{"C", 1, 0}, {"C", 1, 0}, {"C", 1, 0}}, 1},
      {"nitro N+", "N", 3, {{"O", 2, 0}, {"O", 1, 5}, {"C", 1, 0}}, 0},
      {"methoxide", "O", 5, {{"C", 1, 0}}, 0},
      {"hydroxide", "O", 5, {}, 1},
      {"borate", "B", 5, {{"C", 1, 0}, {"C", 1, 0}, {"C", 1, 0}, {"C", 1, 0}}, 0},
      {"ethane", "C", 0, {{"C", 1, 0}}, 3},
  };
  for (const Case& c : cases) {
    std::vector<std::string> atoms{AtomLine(0, 0, c.symbol, c.charge_code)};
    std::vector<std::string> bonds;
    const double dx[4] = {1.5, -1.5, 0, 0}, dy[4] = {0, 0, 1.5, -1.5};
    for (size_t k = 0; k < c.partners.size(); ++k) {
      atoms.push_back(AtomLine(dx[k], dy[k], c.partners[k].symbol, c.partners[k].charge_code));
      bonds.push_back(BondLine(1, static_cast<int>(k) + 2, c.partners[k].order));
    }
    QvxSDRewind();
    ASSERT_EQ(ReadWith(QvxBufferIsMolfile, QvxReadMolfile, Molfile("m", atoms, bonds)), 1) << c.name;
    std::string path = File("c.tpl");
    ASSERT_EQ(QvxWriteBioCAD(1, path.c_str()), 0) << c.name;
    QvxSetKeepHydrogens(1);
    int read = ReadTpl(Read(path));
    QvxSetKeepHydrogens(0);
    ASSERT_EQ(read, 1) << c.name;
    int found = 0;
    for (int i = 1; i <= QvxBondCount(1); ++i) {
      BondRec* b = QvxBond(1, i);
      int other = b->atom1 == 1 ? b->atom2 : b->atom2 == 1 ? b->atom1 : 0;
      if (other && QvxAtom(1, other)->atom_code == kCodeH) ++found;
    }
    EXPECT_EQ(found, c.hydrogens) << c.name;
  }
}

// Hydrogens an atom holds as a count are written as atoms too: those of a
// SMILES bracket, and those the reader folded in from hydrogen atoms.
TEST_F(PcmodelBiocadTest, TplWriterWritesCountedHydrogens) {
  struct Case {
    const char* smiles;
    int atom;
    int hydrogens;
  } cases[] = {
      {"[NH4+]", 1, 4},     {"C[NH3+]", 2, 3},  {"[CH3]C", 1, 3}, {"[OH-]", 1, 1},
      {"[nH]1cccc1", 1, 1}, {"OC[C@H](N)C", 3, 1}, {"[H]OC([H])([H])[H]", 2, 3},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(QvxReadSmiles(c.smiles, 1), 1) << c.smiles;
    int heavy = 0;
    for (int i = 1; i <= QvxAtomCount(1); ++i) heavy += QvxAtom(1, i)->atom_code != kCodeH;
    std::string path = File("h.tpl");
    ASSERT_EQ(QvxWriteBioCAD(1, path.c_str()), 0) << c.smiles;
    QvxSetKeepHydrogens(1);
    int read = ReadTpl(Read(path));
    QvxSetKeepHydrogens(0);
    ASSERT_EQ(read, 1) << c.smiles;
    int found = 0;
    for (int i = 1; i <= QvxBondCount(1); ++i) {
      BondRec* b = QvxBond(1, i);
      int other = b->atom1 == c.atom ? b->atom2 : b->atom2 == c.atom ? b->atom1 : 0;
      if (other && QvxAtom(1, other)->atom_code == kCodeH) ++found;
    }
    EXPECT_EQ(found, c.hydrogens) << c.smiles;
    EXPECT_GT(QvxAtomCount(1), heavy) << c.smiles;
  }
}

// An element after radium comes back as itself, whichever way the reader
// before kept it: by its symbol as the label (molfile) or by its two
// letters (SMILES).
TEST_F(PcmodelBiocadTest, TplKeepsElementsBeyondTheTable) {
  const std::string molfile =
      "thorium\n\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 Th  0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    1.5000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "  1  2  2  0\nM  END\n";
  for (int from = 0; from < 2; ++from) {
    if (from == 0) {
      MemBuffer b(molfile);
      ASSERT_EQ(QvxReadMolfile(b.get(), 1), 1);
    } else {
      ASSERT_EQ(QvxReadSmiles("[Th]=O", 1), 1);
    }
    std::string path = File("th.tpl");
    ASSERT_EQ(QvxWriteBioCAD(1, path.c_str()), 0);
    std::string text = Read(path);
    EXPECT_NE(text.find("   Th  "), std::string::npos) << text;
    ASSERT_EQ(ReadTpl(text), 1);
    ASSERT_EQ(QvxAtomCount(1), 2);
    std::string symbols;
    for (int a = 1; a <= 2; ++a) {
      char symbol[4];
      ASSERT_EQ(QvxElementSymbol(QvxAtom(1, a), symbol), 1);
      symbols += std::string(symbol) + " ";
    }
    EXPECT_TRUE(symbols == "Th O " || symbols == "O Th ") << symbols << " from " << from;
  }
}

// The 200 NCI structures written as TPL read in RDKit (MolFromTPLFile) to
// the same heavy-atom graphs. The writer adds the store's implicit
// hydrogens, so a hydrogen too many at a charged atom shows as a valence
// error there.
TEST_F(PcmodelBiocadTest, TplFilesReadInRdkit) {
  std::string sd = Read(std::string(FORMATS_TEST_DATA) + "/nci-200.sdf");
  std::string unnamed;
  for (size_t start = 0; start < sd.size();) {
    size_t end = sd.find("$$$$\n", start);
    if (end == std::string::npos) end = sd.size();
    std::string record = sd.substr(start, end - start);
    unnamed += "\n" + record.substr(record.find('\n') + 1) + "$$$$\n";
    start = end + 5;
  }
  Write("nci.sdf", unnamed);
  FyConfigSetInt("INPUT", FY_SD);
  FyConfigSetInt("OUTPUT", FY_TPL);
  std::string out;
  ASSERT_EQ(FyConvertOneFile(File("nci.sdf").c_str(), &out), 1) << FyState().status;
  std::vector<std::string> tpl;
  for (int n = 1; n <= 200; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "SD%04d.TPL", n);
    tpl.push_back(File(name));
  }
  std::string report;
  int rc = GraphCompare({File("nci.sdf")}, tpl, true, &report);
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << report;
}

}  // namespace

namespace {

// Every format that names elements by their symbols carries an element
// after radium there and back; the TGF writer writes element numbers only
// and the PCMODEL and MM2 types know no such element, so they stay out.
class HeavyElementTest : public FormatsTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(HeavyElementTest, ThoriumComesBackAsThorium) {
  Write("th.mol",
        "thorium\n\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
        "    0.0000    0.0000    0.0000 Th  0  0  0  0  0  0  0  0  0  0  0  0\n"
        "    1.5000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
        "   -1.5000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
        "  1  2  2  0\n  1  3  2  0\nM  END\n");
  FyConfigSetInt("INPUT", FY_MOL);
  FyConfigSetInt("OUTPUT", GetParam());
  std::string written;
  ASSERT_EQ(FyConvertOneFile(File("th.mol").c_str(), &written), 1) << FyState().status;
  std::filesystem::remove(File("th.mol"));
  std::string out;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    std::string name = entry.path().filename().string();
    if (name != "FY.CFG" && name != "fy.log") out = entry.path().string();
  }
  ASSERT_FALSE(out.empty());
  FyConfigSetInt("INPUT", GetParam());
  FyConfigSetInt("OUTPUT", FY_MOL);
  ASSERT_EQ(FyConvertOneFile(out.c_str(), &written), 1) << FyState().status;
  std::string mol;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    std::string ext = entry.path().extension().string();
    if (ext == ".MOL" || ext == ".mol") mol = Read(entry.path().string());
  }
  EXPECT_NE(mol.find(" Th  0"), std::string::npos) << mol;
}

INSTANTIATE_TEST_SUITE_P(SymbolFormats, HeavyElementTest,
                         ::testing::Values(FY_SKC, FY_CDR, FY_CDP, FY_HIN, FY_SMI, FY_ALC, FY_SY2, FY_SLN,
                                           FY_CHP, FY_SCF, FY_TPL, FY_MPG));

}  // namespace
