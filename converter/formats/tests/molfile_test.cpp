#include "converter/formats/molfile.h"
#include "converter/formats/read_failure.h"

#include "converter/formats/format_table.h"
#include "converter/perception/alias_expansion.h"
#include "converter/store/element_table.h"
#include "test_env.h"

namespace {

class MolfileTest : public FormatsTest {
 protected:
  int Read(const std::string& text) {
    MemBuffer b(text);
    QvxSDRewind();
    return QvxReadMolfile(b.get(), 1);
  }
};

TEST_F(MolfileTest, TestsTellMolfilesFromSdFiles) {
  std::string mol = Ethanol();
  MemBuffer a(mol), b(mol + "$$$$\n"), c("just text\n");
  EXPECT_EQ(QvxBufferIsMolfile(a.get()), 1);
  EXPECT_EQ(QvxBufferIsSDfile(a.get()), 0);
  EXPECT_EQ(QvxBufferIsMolfile(b.get()), 1);
  EXPECT_EQ(QvxBufferIsSDfile(b.get()), 1);
  EXPECT_EQ(QvxBufferIsMolfile(c.get()), 0);
  std::string v3 = "x\n\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n$$$$\n";
  MemBuffer d(v3);
  EXPECT_EQ(QvxBufferIsMolfile(d.get()), 1);
  EXPECT_EQ(QvxBufferIsSDfile(d.get()), 0);
  MemBuffer tab(std::string("x\t\n\n\n") + "  1  0\n");
  EXPECT_EQ(QvxBufferIsMolfile(tab.get()), 0);
}

TEST_F(MolfileTest, AtomsChargesAndBonds) {
  std::string mol = Molfile(
      "ions", {AtomLine(0, 0, "CL"), AtomLine(1, 0, "Xx"), AtomLine(2, 0, "C", 4), AtomLine(3, 0, "N", 5),
               AtomLine(4, 0, "C"), AtomLine(5, 0, "C")},
      {BondLine(1, 2, 1), BondLine(3, 4, 7, 6), BondLine(4, 5, 4), BondLine(5, 6, 1, 6)});
  ASSERT_EQ(Read(mol), 1);
  ASSERT_EQ(QvxAtomCount(1), 6);
  // The hydrogen step keeps label-only atoms but moves them last.
  EXPECT_EQ(QvxAtom(1, 1)->atom_code, 0x8000 | 17);  // chlorine
  EXPECT_EQ(QvxAtom(1, 6)->atom_code, 0);
  EXPECT_STREQ(QvxAtom(1, 6)->label, "Xx");
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 2)), 0);
  EXPECT_EQ(QvxGetRadical(QvxAtom(1, 2)), 2);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 3)), -1);
  ASSERT_EQ(QvxBondCount(1), 4);
  EXPECT_EQ(QvxBond(1, 2)->bond_type, 1);  // type 7 reads as single
  EXPECT_EQ(QvxBond(1, 4)->bond_stereo, 4);
  char name[81];
  QvxGetName(1, name);
  EXPECT_STREQ(name, "ions");
}

TEST_F(MolfileTest, ChargeAndIsotopeLines) {
  std::string mol = Molfile("m", {AtomLine(0, 0, "N"), AtomLine(1.5, 0, "C"), AtomLine(3, 0, "O")},
                            {BondLine(1, 2, 1), BondLine(2, 3, 1)},
                            "M  CHG  2   1   1   3  -1\nM  ISO  1   2  13\nM  END\n");
  ASSERT_EQ(Read(mol), 1);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 1)), 1);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 3)), -1);
  EXPECT_EQ(QvxAtom(1, 2)->mass, 13);
  // A charge of an atom the record does not have, a count that is no
  // number or does not match the entries: a damaged line (line 8), not a
  // charge left out.
  for (const char* line : {"M  CHG  1   9   1\n", "M  CHG  ~   1   1\n", "M  CHG  2   1   1\n",
                           "M  CHG  1   1   1   3  -1\n"}) {
    ASSERT_EQ(Read(Molfile("m", {AtomLine(0, 0, "N"), AtomLine(1.5, 0, "C"), AtomLine(3, 0, "O")},
                           {BondLine(1, 2, 1), BondLine(2, 3, 1)}, std::string(line) + "M  END\n")),
              0)
        << line;
    EXPECT_EQ(fyfmt::DamagedLine(), 10) << line;
  }
}

TEST_F(MolfileTest, OneAtomRecordEndsAtMEnd) {
  ASSERT_EQ(Read(Molfile("one", {AtomLine(0, 0, "O")}, {}, "M  END\n  1  2  1  0\n")), 1);
  EXPECT_EQ(QvxAtomCount(1), 1);
  EXPECT_EQ(QvxBondCount(1), 0);
}

// A bond to an atom the record does not have is damage (a changed byte),
// refused with its line, not a bond left out of another molecule.
TEST_F(MolfileTest, BondToMissingAtomIsADamagedLine) {
  ASSERT_EQ(Read(Molfile("m", {AtomLine(0, 0, "C"), AtomLine(1.5, 0, "C")},
                         {BondLine(1, 2, 1), BondLine(2, 7, 1)})),
            0);
  EXPECT_EQ(fyfmt::DamagedLine(), 8);
}

TEST_F(MolfileTest, ExtendedTable) {
  std::string v3 =
      "ext\n\n\n  0  0  0     0  0            999 V3000\n"
      "M  V30 BEGIN CTAB\nM  V30 COUNTS 3 3 0 0 0\nM  V30 BEGIN ATOM\n"
      "M  V30 1 C 0 0 0 0 CHG=-1 MASS=13\nM  V30 2 C 1.5 0 0 0\nM  V30 3 O 2.25 1.3 0 0\n"
      "M  V30 END ATOM\nM  V30 BEGIN BOND\nM  V30 1 1 1 2 CFG=3\nM  V30 2 1 2 3\n"
      "M  V30 3 1 3 9\nM  V30 END BOND\nM  V30 END CTAB\nM  END\n";
  ASSERT_EQ(Read(v3), 1);
  ASSERT_EQ(QvxAtomCount(1), 3);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 1)), -1);
  EXPECT_EQ(QvxAtom(1, 1)->mass, 13);
  EXPECT_EQ(QvxAtom(1, 1)->atom_key, 1);
  // The bond to the missing atom 9 is dropped, never joined to atom 0.
  ASSERT_EQ(QvxBondCount(1), 2);
  EXPECT_EQ(QvxBond(1, 1)->bond_stereo, 4);
  for (int i = 1; i <= 2; ++i) EXPECT_NE(QvxBond(1, i)->atom2, 0);
}

TEST_F(MolfileTest, SdRecordsAreWalked) {
  std::string three = Ethanol("a") + "$$$$\n" + Ethanol("b") + "$$$$\n" + Ethanol("c") + "$$$$\n";
  MemBuffer b(three);
  ASSERT_EQ(QvxBufferIsSDfile(b.get()), 1);
  QvxSDRewind();
  int n = 0;
  do {
    ASSERT_EQ(QvxReadMolfile(b.get(), 1), 1);
    ++n;
  } while (QvxSDNextRecord(b.get()) == 1);
  EXPECT_EQ(n, 3);
  // Trailing blank lines after the last separator are no record.
  MemBuffer c(Ethanol("a") + "$$$$\n\n\n");
  QvxSDRewind();
  EXPECT_EQ(QvxSDNextRecord(c.get()), 0);
}

// Other programs write molecules of no atoms (an empty record of an SD
// file); they are molecules all the same, and their records are not lost.
TEST_F(MolfileTest, MoleculesOfNoAtomsAreRead) {
  std::string empty = Molfile("empty", {}, {});
  MemBuffer a(empty);
  ASSERT_EQ(QvxBufferIsMolfile(a.get()), 1);
  ASSERT_EQ(Read(empty), 1);
  EXPECT_EQ(QvxAtomCount(1), 0);
  EXPECT_EQ(QvxBondCount(1), 0);
  char name[81];
  QvxGetName(1, name);
  EXPECT_STREQ(name, "empty");
  std::string v3 =
      "none\n\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\nM  V30 COUNTS 0 0 0 0 0\n"
      "M  V30 END CTAB\nM  END\n";
  ASSERT_EQ(Read(v3), 1);
  EXPECT_EQ(QvxAtomCount(1), 0);
  // Still no molfile: a counts line of no atoms that no property line or
  // "M  END" follows, and an atom count that is no number.
  for (const char* bad : {"x\n\n\n  0  0  0  0\nsome text\n", "x\n\n\n  a  0\nM  END\n"}) {
    MemBuffer b(bad);
    EXPECT_EQ(QvxBufferIsMolfile(b.get()), 0) << bad;
  }
  // An SD file whose first record is empty is still an SD file, and every
  // record of it, the empty one too, reaches the output.
  std::string sd = empty + "$$$$\n" + Ethanol("b") + "$$$$\n" + Molfile("c", {}, {}) + "$$$$\n";
  MemBuffer s(sd);
  EXPECT_EQ(QvxBufferIsSDfile(s.get()), 1);
  std::string in = Write("three.sdf", sd);
  FyConfigSetInt("INPUT", FY_SD);
  FyConfigSetInt("OUTPUT", FY_SD);
  std::string out;
  ASSERT_EQ(FyConvertOneFile(in.c_str(), &out), 1) << FyState().status;
  EXPECT_EQ(FyState().status, "SD File converted 3 molecules.");
  std::string text = FormatsTest::Read(FyState().collection);
  EXPECT_EQ(text.rfind("empty\n", 0), 0u) << text;
  EXPECT_NE(text.find("$$$$\nc\n"), std::string::npos) << text;
  size_t records = 0;
  for (size_t at = text.find("$$$$\n"); at != std::string::npos; at = text.find("$$$$\n", at + 1)) ++records;
  EXPECT_EQ(records, 3u);
}

// The property block: without "V" in column 35 the counts line's number
// of property lines ends the record once that many "M  " lines were read;
// "S  SKP" skips lines; a "G  " line joins its text to a bond, and one that
// names no bond leaves the next line an ordinary property line.
TEST_F(MolfileTest, PropertyLinesFollowTheirCountSkipsAndGroups) {
  struct Case {
    const char* counts_tail;  // columns 31-39 of the counts line
    const char* props;
    int charge, mass, groups;
    const char* group_label;
  } cases[] = {
      {"  1      ", "M  ISO  1   2  13\nM  CHG  1   1   1\nM  END\n", 0, 13, 0, ""},
      {"  2      ", "M  ISO  1   2  13\nM  CHG  1   1   1\nM  END\n", 1, 13, 0, ""},
      {"  1      ", "X  note\nM  ISO  1   2  13\nM  CHG  1   1   1\nM  END\n", 0, 13, 0, ""},
      {"999 V2000", "S  SKP  1\nM  CHG  1   1   1\nM  ISO  1   2  13\nM  END\n", 0, 13, 0, ""},
      {"999 V2000", "G    1  3\nM  ISO  1   2  13\nM  END\n", 0, 13, 0, ""},
      {"999 V2000", "G    3  2\nOH\nM  ISO  1   2  13\nM  END\n", 0, 13, 1, "OH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.props);
    std::string mol = std::string("m\n  test\n\n  3  2  0  0  0  0  0  0  0  0") + c.counts_tail + "\n" +
                      AtomLine(0, 0, "N") + AtomLine(1.5, 0, "C") + AtomLine(2.25, 1.3, "O") + BondLine(1, 2, 1) +
                      BondLine(2, 3, 1) + c.props;
    ASSERT_EQ(Read(mol), 1);
    EXPECT_EQ(QvxGetCharge(QvxAtom(1, 1)), c.charge);
    EXPECT_EQ(QvxAtom(1, 2)->mass, c.mass);
    ASSERT_EQ(QvxGroupCount(1), c.groups);
    if (c.groups > 0) {
      EXPECT_STREQ(QvxGroup(1, 1)->label, c.group_label);
      EXPECT_EQ(QvxAtom(1, QvxGroup(1, 1)->atom)->atom_code, 0x8000 | 8);
    }
  }
}

TEST_F(MolfileTest, CutOffInputEnds) {
  std::string mol = Ethanol();
  for (size_t n = 0; n < mol.size(); n += 7) {
    MemBuffer b(mol.substr(0, n));
    QvxSDRewind();
    if (QvxBufferIsMolfile(b.get())) QvxReadMolfile(b.get(), 1);
    QvxSDNextRecord(b.get());
  }
  SUCCEED();
}

TEST_F(MolfileTest, AliasLabelKeptOrExpanded) {
  std::string mol = Molfile("m", {AtomLine(0, 0, "C"), AtomLine(1.5, 0, "C"), AtomLine(2.25, 1.3, "C")},
                            {BondLine(1, 2, 1), BondLine(2, 3, 1)}, "A    3\nOMe\nM  END\n");
  QvxSetExpandAliases(0);
  ASSERT_EQ(Read(mol), 1);
  EXPECT_STREQ(QvxAtom(1, 3)->label, "OMe");
  EXPECT_TRUE(QvxAtom(1, 3)->atom_flags & kAtomAlias);
  QvxSetExpandAliases(1);
  ASSERT_EQ(Read(mol), 1);
  QvxSetExpandAliases(0);
  EXPECT_EQ(QvxAtomCount(1), 4);
  for (int i = 1; i <= QvxAtomCount(1); ++i) EXPECT_FALSE(QvxAtom(1, i)->atom_flags & kAtomAlias);
}

class MolfileWriterTest : public FormatsTest {
 protected:
  void Chain(int n) {
    ASSERT_TRUE(QvxMem(1, 1, n, n));
    MolHeader* h = QvxHeader(1);
    for (int i = 1; i <= n; ++i) {
      AtomRec* a = QvxAtom(1, i);
      std::memset(a, 0, sizeof *a);
      a->atom_code = kCodeC;
      a->x = i * 10000;
    }
    h->atom_count = static_cast<uint16_t>(n);
    for (int i = 1; i < n; ++i) {
      BondRec* b = QvxBond(1, i);
      std::memset(b, 0, sizeof *b);
      b->atom1 = static_cast<uint16_t>(i);
      b->atom2 = static_cast<uint16_t>(i + 1);
      b->bond_type = (i % 2) ? kBondAromSingle : kBondAromDouble;
    }
    h->bond_count = static_cast<uint16_t>(n - 1);
  }
};

TEST_F(MolfileWriterTest, EndsWithMEndAndKekuleBonds) {
  Chain(4);
  QvxBond(1, 1)->bond_stereo = 4;
  ASSERT_EQ(QvxWriteMolfile(1, File("benzene.mol").c_str()), 0);
  std::string text = Read(File("benzene.mol"));
  EXPECT_EQ(text.rfind("M  END\n"), text.size() - 7);
  EXPECT_EQ(text.substr(0, 8), "benzene\n");  // empty name: the file's base name
  EXPECT_NE(text.find("  1  2  1  6  0  0  0\n"), std::string::npos);
  EXPECT_NE(text.find("  2  3  2  0  0  0  0\n"), std::string::npos);
}

TEST_F(MolfileWriterTest, NineChargesTakeTwoLines) {
  Chain(9);
  for (int i = 1; i <= 9; ++i) QvxSetCharge(QvxAtom(1, i), 1);
  ASSERT_EQ(QvxWriteMolfile(1, File("c.mol").c_str()), 0);
  std::string text = Read(File("c.mol"));
  EXPECT_NE(text.find("M  CHG  8   1   1"), std::string::npos);
  EXPECT_NE(text.find("\nM  CHG  1   9   1\n"), std::string::npos);
  EXPECT_NE(text.find("  0  0  0  0  0  0  0  0  2\n"), std::string::npos);
  EXPECT_NE(text.find(" C   0  3  0"), std::string::npos);
}

TEST_F(MolfileWriterTest, LargeMoleculesUseTheExtendedTable) {
  Chain(999);
  ASSERT_EQ(QvxWriteMolfile(1, File("a.mol").c_str()), 0);
  EXPECT_EQ(Read(File("a.mol")).find("V3000"), std::string::npos);
  QvxMemFree(1);
  Chain(1000);
  QvxBond(1, 1)->bond_stereo = 4;
  ASSERT_EQ(QvxWriteMolfile(1, File("b.mol").c_str()), 0);
  std::string text = Read(File("b.mol"));
  EXPECT_NE(text.find("999 V3000"), std::string::npos);
  EXPECT_NE(text.find("M  V30 1 1 1 2 CFG=3\n"), std::string::npos);
  EXPECT_EQ(text.rfind("M  END\n"), text.size() - 7);
}

TEST_F(MolfileWriterTest, MoreThan999BondsUseTheExtendedTable) {
  // A ring of 990 atoms with 20 chords: 1,010 bonds, which three columns
  // cannot hold.
  const int n = 990, chords = 20;
  ASSERT_TRUE(QvxMem(1, 1, n, n + chords));
  MolHeader* h = QvxHeader(1);
  for (int i = 1; i <= n; ++i) {
    AtomRec* a = QvxAtom(1, i);
    std::memset(a, 0, sizeof *a);
    a->atom_code = kCodeC;
    a->x = static_cast<int32_t>(3000000 * std::cos(i * 2 * M_PI / n));
    a->y = static_cast<int32_t>(3000000 * std::sin(i * 2 * M_PI / n));
  }
  h->atom_count = n;
  for (int i = 1; i <= n + chords; ++i) {
    BondRec* b = QvxBond(1, i);
    std::memset(b, 0, sizeof *b);
    b->atom1 = static_cast<uint16_t>(i <= n ? i : (i - n) * 40);
    b->atom2 = static_cast<uint16_t>(i < n ? i + 1 : i == n ? 1 : (i - n) * 40 + 20);
    b->bond_type = kBondSingle;
  }
  h->bond_count = n + chords;
  ASSERT_EQ(QvxWriteMolfile(1, File("ring.mol").c_str()), 0);
  std::string text = Read(File("ring.mol"));
  EXPECT_NE(text.find("M  V30 COUNTS 990 1010 "), std::string::npos);
  QvxMemFree(1);
  MemBuffer b(text);
  ASSERT_EQ(QvxReadMolfile(b.get(), 1), 1);
  EXPECT_EQ(QvxAtomCount(1), n);
  EXPECT_EQ(QvxBondCount(1), n + chords);
}

TEST_F(MolfileWriterTest, RadicalsAreWrittenBack) {
  // A methyl radical and a triplet carbene: both radicals survive a round
  // trip through the fixed-column and the extended table.
  std::string text = Molfile("radicals", {AtomLine(0, 0, "C"), AtomLine(1.5, 0, "C")},
                             {BondLine(1, 2, 1)}, "M  RAD  2   1   2   2   3\nM  END\n");
  MemBuffer in(text);
  ASSERT_EQ(QvxReadMolfile(in.get(), 1), 1);
  ASSERT_EQ(QvxWriteMolfile(1, File("r.mol").c_str()), 0);
  EXPECT_NE(Read(File("r.mol")).find("M  RAD  2   1   2   2   3\n"), std::string::npos);
  ASSERT_EQ(QvxWriteMolfileV3000(1, File("r3.mol").c_str()), 0);
  std::string v3 = Read(File("r3.mol"));
  EXPECT_NE(v3.find(" RAD=2"), std::string::npos);
  EXPECT_NE(v3.find(" RAD=3"), std::string::npos);
}

TEST_F(MolfileWriterTest, WriteFailuresAreReported) {
  Chain(3);
  EXPECT_EQ(QvxWriteMolfile(1, File("no/dir/x.mol").c_str()), -1);
  if (Exists("/dev/full")) {
    EXPECT_EQ(QvxWriteMolfile(1, "/dev/full"), -1);
  }
}

TEST_F(MolfileWriterTest, RoundTripKeepsChargesAndIsotopes) {
  Chain(3);
  QvxSetCharge(QvxAtom(1, 1), -2);
  QvxAtom(1, 2)->mass = 13;
  QvxSetName(1, "round");
  ASSERT_EQ(QvxWriteMolfile(1, File("r.mol").c_str()), 0);
  QvxMemFree(1);
  FILE* f = std::fopen(File("r.mol").c_str(), "rb");
  FileBuffer* b = HbRegisterFileBuffer(f, 1);
  ASSERT_EQ(QvxBufferIsMolfile(b), 1);
  ASSERT_EQ(QvxReadMolfile(b, 1), 1);
  HbUnregister(b);
  std::fclose(f);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 1)), -2);
  EXPECT_EQ(QvxAtom(1, 2)->mass, 13);
}

}  // namespace

namespace {
TEST_F(MolfileTest, ExtremeCoordinatesStayInRange) {
  // Very short bonds in a very wide drawing, and numbers beyond any field.
  std::string mol = Molfile("wide", {AtomLine(0, 0, "C"), AtomLine(0.0001, 0, "C"), AtomLine(99999, 0, "O")},
                            {BondLine(1, 2, 1), BondLine(2, 3, 1)});
  ASSERT_EQ(Read(mol), 1);
  for (int i = 1; i <= 3; ++i) EXPECT_LE(std::abs(QvxAtom(1, i)->x), 1000000000);
  std::string big = "big\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
                    "9999999999-999999999    0.0000 C   0  0\nM  END\n";
  ASSERT_EQ(Read(big), 1);
  EXPECT_LE(std::abs(QvxAtom(1, 1)->x), 1000000000);
}
}  // namespace
