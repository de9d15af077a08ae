#include "converter/formats/pdb.h"

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "converter/formats/format_detect.h"
#include "converter/formats/format_table.h"
#include "converter/store/element_table.h"
#include "rdkit_check.h"
#include "test_env.h"

namespace {

class PdbTest : public FormatsTest {
 protected:
  void SetUp() override {
    FormatsTest::SetUp();
    QvxFreeResiduesForTest();
    std::filesystem::copy_file(VOKA_PDBRES, File("pdbres.dat"));
  }
  void TearDown() override {
    QvxFreeResiduesForTest();
    FormatsTest::TearDown();
  }
  int ReadText(const std::string& text) {
    MemBuffer b(text);
    if (!QvxBufferIsPDB(b.get())) return -1;
    return QvxReadPDB(b.get(), 1);
  }
  static std::string Atom(int serial, const char* name, const char* residue, int number, double x = 0,
                          double y = 0, double z = 0) {
    char line[96];
    std::snprintf(line, sizeof line, "ATOM  %5d  %-3s %3s A%4d    %8.3f%8.3f%8.3f  1.00  0.00\n",
                  serial, name, residue, number, x, y, z);
    return line;
  }
  std::set<std::pair<std::string, std::string>> Bonds() {
    std::set<std::pair<std::string, std::string>> out;
    for (int i = 1; i <= QvxBondCount(1); ++i) {
      const BondRec* b = QvxBond(1, i);
      std::string a = std::to_string(b->atom1), c = std::to_string(b->atom2);
      out.insert({std::min(a, c), std::max(a, c)});
    }
    return out;
  }
};

TEST_F(PdbTest, DictionaryFindsEveryResidueAtomAndBond) {
  ASSERT_GT(QvxLoadResidues(), 0);
  int residues = 0;
  for (const fyfmt::ResidueAtom* a = fyfmt::ResidueAtoms(); std::strcmp(a->residue, "end"); ++a) {
    EXPECT_NE(QvxElementCode(a->symbol), 0) << a->residue << " " << a->name;
    EXPECT_LT(a->number, 100);
    if (a->number == 1) ++residues;
  }
  EXPECT_EQ(residues, 20);
  for (const fyfmt::ResidueBond* b = fyfmt::ResidueBonds(); std::strcmp(b->residue, "end"); ++b) {
    int found = 0;
    for (const fyfmt::ResidueAtom* a = fyfmt::ResidueAtoms(); std::strcmp(a->residue, "end"); ++a) {
      if (!std::strcmp(a->residue, b->residue) && (a->number == b->a || a->number == b->b)) ++found;
    }
    EXPECT_EQ(found, 2) << b->residue << " " << b->a << "-" << b->b;
    EXPECT_TRUE(b->type == 1 || b->type == 2) << b->residue;
  }
  std::string text = Read(VOKA_PDBRES);
  EXPECT_EQ(text.find("\n\n"), std::string::npos);
}

TEST_F(PdbTest, TestWantsHeaderOrCompndFirst) {
  EXPECT_EQ(ReadText("REMARK x\n" + Atom(1, "N", "GLY", 1)), -1);
  EXPECT_EQ(ReadText("COMPND x\n" + Atom(1, "N", "GLY", 1)), 1);
  EXPECT_EQ(ReadText("HEADER x\nHETATM    1  O   HOH A   1\n"), 0);
}

TEST_F(PdbTest, ResiduesGetDictionaryBondsInAnyAtomOrderAndPeptideBonds) {
  std::string gly = Atom(1, "N", "GLY", 1) + Atom(2, "CA", "GLY", 1) + Atom(3, "C", "GLY", 1) +
                    Atom(4, "O", "GLY", 1);
  std::string shuffled = Atom(1, "O", "GLY", 1) + Atom(2, "C", "GLY", 1) + Atom(3, "N", "GLY", 1) +
                         Atom(4, "CA", "GLY", 1);
  ASSERT_EQ(ReadText("HEADER\n" + gly), 1);
  EXPECT_EQ(QvxAtomCount(1), 4);
  EXPECT_EQ(QvxBondCount(1), 3);
  ASSERT_EQ(ReadText("HEADER\n" + shuffled), 1);
  EXPECT_EQ(QvxBondCount(1), 3);
  // Two residues: the first one's C bonds to the second one's N.
  std::string second = Atom(5, "N", "GLY", 2) + Atom(6, "CA", "GLY", 2) + Atom(7, "C", "GLY", 2) +
                       Atom(8, "O", "GLY", 2) + Atom(9, "OXT", "GLY", 2) + Atom(10, "H", "GLY", 2);
  ASSERT_EQ(ReadText("HEADER\n" + gly + second), 1);
  EXPECT_EQ(QvxAtomCount(1), 9);
  EXPECT_EQ(QvxBondCount(1), 3 + 1 + 4);
  EXPECT_TRUE(Bonds().count({"3", "5"}));
  // The same number twice is one residue; an unknown residue adds nothing.
  ASSERT_EQ(ReadText("HEADER\n" + gly + Atom(5, "N", "GLY", 1) + Atom(6, "CA", "XYZ", 3)), 1);
  EXPECT_EQ(QvxAtomCount(1), 5);
}

TEST_F(PdbTest, MissingDictionaryAndBadLinesFailCleanly) {
  std::filesystem::remove(File("pdbres.dat"));
  QvxFreeResiduesForTest();
  EXPECT_EQ(ReadText("HEADER\n" + Atom(1, "N", "GLY", 1)), 0);
  std::filesystem::copy_file(VOKA_PDBRES, File("pdbres.dat"));
  for (const char* bad : {"HEADER\nATOM \n", "HEADER\nATOM  1 N\n",
                          "HEADER\nATOM      1  N   GLY A   1    1e999 nan -inf\n"}) {
    EXPECT_GE(ReadText(bad), 0) << bad;
  }
}

// An atom line without its three coordinates would put its atom at a place
// the file never gave: the file is refused, cut short where that line ends
// it, damaged where more follows.
TEST_F(PdbTest, AtomLinesShortOfTheirCoordinatesAreRefused) {
  const std::string head = "HEADER\n" + Atom(1, "N", "GLY", 1, 1.5, 2.5, 3.5) + Atom(2, "CA", "GLY", 1, 2.5, 2.5, 3.5);
  // x, y and z stand in columns 31-38, 39-46 and 47-54.
  const std::string last = Atom(3, "O", "GLY", 1, -4.921, -17.25, 12.5);
  struct Case {
    size_t length;  // of the last atom line kept
    bool more;      // a further atom line follows it
    const char* status;
  } cases[] = {
      {34, false, "PDB file cut short: it ends inside an ATOM line."},  // inside x
      {43, false, "PDB file cut short: it ends inside an ATOM line."},  // inside y
      {47, false, "PDB file cut short: it ends inside an ATOM line."},  // in z's field, before its digits
      {46, true, "PDB file damaged: an ATOM line lacks one of its coordinates, or holds more than one line."},
  };
  FyConfigSetInt("INPUT", FY_PDB);
  FyConfigSetInt("OUTPUT", FY_MOL);
  for (const Case& c : cases) {
    std::string text = head + last.substr(0, c.length);
    if (c.more) text += "\n" + Atom(4, "C", "GLY", 1, 3.5, 2.5, 3.5);
    EXPECT_EQ(ReadText(text), 0) << text;
    std::string out;
    EXPECT_EQ(FyConvertOneFile(Write("cut.pdb", text).c_str(), &out), 0) << text;
    EXPECT_EQ(FyState().status, c.status) << text;
  }
  // The whole line reads, at its place.
  ASSERT_EQ(ReadText(head + last), 1);
  EXPECT_EQ(QvxAtomCount(1), 3);
}

// The residue number is the first field from column 23 on and x the first
// from column 31 on: a four-digit number without a chain letter and an x
// of eight characters begin in those very columns.
TEST_F(PdbTest, NumbersThatFillTheirWholeFieldAreRead) {
  auto gly = [](int first, int number, double x) {
    std::string text;
    const char* names[] = {"N", "CA", "C", "O"};
    for (int i = 0; i < 4; ++i) {
      std::string line = Atom(first + i, names[i], "GLY", number, x + i, 1.25, 2.5);
      line[21] = ' ';
      text += line;
    }
    return text;
  };
  struct Case {
    int number;
    double x;
  } cases[] = {{1000, 1.5}, {9998, 2.5}, {7, -100.25}, {1234, -999.5}};
  for (const Case& c : cases) {
    ASSERT_EQ(ReadText("HEADER\n" + gly(1, c.number, c.x) + gly(5, c.number + 1, c.x)), 1) << c.number;
    ASSERT_EQ(QvxAtomCount(1), 8) << c.number;
    // Two residues of three bonds each and the peptide bond between them.
    EXPECT_EQ(QvxBondCount(1), 7) << c.number;
    EXPECT_TRUE(Bonds().count({"3", "5"})) << c.number;
    const AtomRec* n = QvxAtom(1, 1);
    EXPECT_EQ(n->x, static_cast<int32_t>(c.x * 10000)) << c.x;
    EXPECT_EQ(n->y, 12500) << c.x;
    EXPECT_EQ(n->z, 25000) << c.x;
  }
}

// Beyond what the perception holds the file fails whole, never read in
// part, and the message names the limit.
TEST_F(PdbTest, LargeFilesFailAsTooLarge) {
  std::string text = "HEADER\n";
  for (int r = 1; r <= 300; ++r) {
    text += Atom(4 * r - 3, "N", "GLY", r, r * 3.8) + Atom(4 * r - 2, "CA", "GLY", r, r * 3.8 + 1) +
            Atom(4 * r - 1, "C", "GLY", r, r * 3.8 + 2) + Atom(4 * r, "O", "GLY", r, r * 3.8 + 2);
  }
  std::string in = Write("big.pdb", text);
  FyConfigSetInt("INPUT", FY_PDB);
  FyConfigSetInt("OUTPUT", FY_MOL);
  std::string out;
  EXPECT_EQ(FyConvertOneFile(in.c_str(), &out), 0);
  EXPECT_EQ(FyState().status, "PDB file too large (more than 1023 atoms).");
}

TEST_F(PdbTest, DetectionPutsPdbBeforeMolfiles) {
  std::string path = Write("p.pdb", "HEADER\n" + Atom(1, "N", "GLY", 1));
  EXPECT_EQ(FyGuessFileFormat(path.c_str()), FY_PDB);
}

TEST_F(PdbTest, RdkitPeptidesReadToTheirHeavyAtomGraphs) {
  std::vector<std::string> mols;
  for (const char* name : {"gly_ala", "phe_trp_his", "pro_tyr_cys", "all_twenty"}) {
    std::string in = std::string(FORMATS_TEST_DATA) + "/" + name + ".pdb";
    std::string out;
    FyConfigSetInt("INPUT", FY_AUTO);
    FyConfigSetInt("OUTPUT", FY_MOL);
    std::filesystem::copy_file(in, File(std::string(name) + ".pdb"));
    ASSERT_EQ(FyConvertOneFile(File(std::string(name) + ".pdb").c_str(), &out), 1) << FyState().status;
    mols.push_back(out);
  }
  std::string report;
  int rc = GraphCompare({std::string(FORMATS_TEST_DATA) + "/peptides.smi"}, mols, false, &report);
  ASSERT_NE(rc, 2) << report;
  EXPECT_EQ(rc, 0) << report;
}

}  // namespace
