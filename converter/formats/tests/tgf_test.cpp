#include "converter/formats/tgf.h"

#include <string>
#include <vector>

#include "converter/formats/conversion_driver.h"
#include "converter/formats/format_table.h"
#include "converter/store/element_table.h"
#include "test_env.h"

namespace {

std::vector<std::string> g_log;
void KeepLogNote(const char* line) { g_log.push_back(line); }

class TgfTest : public FormatsTest {
 protected:
  void SetUp() override {
    FormatsTest::SetUp();
    g_log.clear();
    FySetLogNote(KeepLogNote);
  }
  void TearDown() override {
    FySetLogNote(nullptr);
    FormatsTest::TearDown();
  }
  int ReadText(const std::string& text) {
    g_log.clear();
    MemBuffer b(text);
    if (!QvxBufferIsTGF(b.get())) return -1;
    return QvxReadTGF(b.get(), 1);
  }
  // The log's lines of the last read, one per line.
  static std::string Log() {
    std::string all;
    for (const std::string& line : g_log) all += line + "\n";
    return all;
  }
};

TEST_F(TgfTest, TestTakesTheFirstTokenInAnyCase) {
  struct Case {
    std::string text;
    int is;
  } cases[] = {{"$VERSION: 1\n", 1}, {"\n\n  $Version: 1\n", 1}, {"$Obj: atom\n", 0},
               {"\"$version:\"\n", 0}, {"", 0}, {std::string("\x01$version:", 10), 0}};
  for (const Case& c : cases) {
    MemBuffer b(c.text);
    EXPECT_EQ(QvxBufferIsTGF(b.get()), c.is) << c.text;
  }
}

TEST_F(TgfTest, AtomsBondsAndDroppedObjects) {
  std::string text =
      "$Version: 1\n$Obj: atom\n$Atom_coords: 0 0\n"
      "$Obj: atom\n$Atom_coords: 180 0\n$Atom_type: 8\n$Atom_chg: 15\n"
      "$Obj: atom\n$Atom_type: 120\n"
      "$Obj: bond\n$Bond_atoms: 0 1\n$Bond_type: double\n$Bond_stereo_type: up\n"
      "$Obj: bond\n$Bond_atoms: 0 9\n$Endsketch:\n";
  ASSERT_EQ(ReadText(text), 1);
  ASSERT_EQ(QvxAtomCount(1), 2);
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, kCodeO);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 2)), -1);
  ASSERT_EQ(QvxBondCount(1), 1);
  EXPECT_EQ(QvxBond(1, 1)->bond_type & 0x1F, 2);
  EXPECT_EQ(QvxBond(1, 1)->bond_stereo, 3);
  EXPECT_EQ(QvxAtom(1, 2)->x - QvxAtom(1, 1)->x, 10000);
  // The log names the atom left out and the bond that named it.
  EXPECT_EQ(Log(),
            "        TGF atom left out: object 2 has atom type 120, which names no element\n"
            "        TGF bond left out: it joins objects 0 and 9, which are no two atoms of its sketch\n");
  // A token keeps its first 79 characters: a coordinate's 80th digit is lost.
  ASSERT_EQ(ReadText("$Version: 1\n$Obj: atom\n$Atom_coords: " + std::string(76, '0') + "1800 0\n$Endsketch:\n"), 1);
  EXPECT_EQ(QvxAtom(1, 1)->x, 10000);
}

TEST_F(TgfTest, PseudoAtomsRAndXTravelAs106And107) {
  std::string text =
      "$Version: 1\n$Obj: atom\n$Atom_type: 106\n$Obj: atom\n$Atom_coords: 180 0\n$Atom_type: 107\n"
      "$Obj: bond\n$Bond_atoms: 0 1\n$Endsketch:\n";
  ASSERT_EQ(ReadText(text), 1);
  ASSERT_EQ(QvxAtomCount(1), 2);
  EXPECT_EQ(QvxAtom(1, 1)->atom_code, kCodeR);
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, kCodeX);
  EXPECT_TRUE(QvxTGFCarriesAtom(QvxAtom(1, 1)));
  ASSERT_EQ(QvxWriteTGF(1, File("rx.tgf").c_str()), 0);
  std::string written = Read(File("rx.tgf"));
  EXPECT_NE(written.find("$Atom_type: 106\n"), std::string::npos) << written;
  EXPECT_NE(written.find("$Atom_type: 107\n"), std::string::npos) << written;
  // Converted to a molfile, they are the atoms R and X.
  FyConfigSetInt("INPUT", FY_TGF);
  FyConfigSetInt("OUTPUT", FY_MOL);
  FyResetConversionStateForTest();
  std::string output;
  ASSERT_EQ(FyConvertOneFile(Write("rx_in.tgf", text).c_str(), &output), 1);
  std::string mol = Read(output);
  EXPECT_NE(mol.find(" R   0"), std::string::npos) << mol;
  EXPECT_NE(mol.find(" X   0"), std::string::npos) << mol;
  // A residue, the pseudo atom M and a label-only atom have no TGF type.
  AtomRec other{};
  for (uint16_t code : {uint16_t{0x8000 | 108}, uint16_t{0x8000 | 202}, uint16_t{0}}) {
    other.atom_code = code;
    EXPECT_FALSE(QvxTGFCarriesAtom(&other)) << code;
  }
}

// Bond words and atom records the first test does not use; a second
// bond names the third atom of the level by its object number.
TEST_F(TgfTest, BondWordsMassDifferenceAndObjectNumbers) {
  struct Case {
    const char* words;
    uint16_t type, stereo;
  } cases[] = {{"$Bond_type: triple\n", kBondTriple, 0},
               {"$Bond_type: aromatic\n", kBondAromSingle, 0},
               {"$BOND_TYPE: DOUBLE\n$Bond_stereo_type: down\n", kBondDouble, 4},
               {"$Bond_stereo_type: either\n", kBondSingle, 6},
               {"$Bond_type: quadruple\n", kBondSingle, 0},
               {"$Bond_stereo_type: sideways\n", kBondSingle, 0}};
  for (const Case& c : cases) {
    std::string text = std::string("$Version: 1\n$Obj: atom\n$Obj: atom\n$Atom_coords: 180 0\n") +
                       "$Obj: bond\n$Bond_atoms: 0 1\n" + c.words + "$Endsketch:\n";
    ASSERT_EQ(ReadText(text), 1) << c.words;
    ASSERT_EQ(QvxBondCount(1), 1) << c.words;
    EXPECT_EQ(QvxBond(1, 1)->bond_type, c.type) << c.words;
    EXPECT_EQ(QvxBond(1, 1)->bond_stereo, c.stereo) << c.words;
  }
  // A word the reader does not know is read as no type or stereo, and the
  // log says so.
  ASSERT_EQ(ReadText("$Version: 1\n$Obj: atom\n$Obj: atom\n$Obj: bond\n$Bond_atoms: 0 1\n"
                     "$Bond_type: quadruple\n$Bond_stereo_type: sideways\n$Endsketch:\n"),
            1);
  EXPECT_EQ(Log(),
            "        TGF bond type \"quadruple\" unknown, read as single: bond 1\n"
            "        TGF bond stereo \"sideways\" unknown, read as none: bond 1\n");
  // Mass difference 20 on carbon: 12 + 20 - 19 = 13.
  ASSERT_EQ(ReadText("$Version: 1\n$Obj: atom\n$Atom_msdif: 20\n$Endsketch:\n"), 1);
  EXPECT_EQ(QvxAtom(1, 1)->mass, 13);
  std::string text =
      "$Version: 1\n$Obj: atom\n$Obj: atom\n$Atom_coords: 180 0\n$Obj: atom\n$Atom_coords: 360 0\n$Atom_type: 7\n"
      "$Obj: bond\n$Bond_atoms: 1 2\n$Endsketch:\n";
  ASSERT_EQ(ReadText(text), 1);
  ASSERT_EQ(QvxBondCount(1), 1);
  const BondRec* b = QvxBond(1, 1);
  EXPECT_EQ(QvxAtom(1, b->atom1)->atom_code, kCodeC);
  EXPECT_EQ(QvxAtom(1, b->atom2)->atom_code, kCodeN);
}

// A word broken by a changed byte or a joined line ("b~nd", "at,m",
// "bond~$Bond_atoms:") is damage, refused, not an object or bond of
// another kind; an object of a type the reader does not read is named in
// the log.
TEST_F(TgfTest, BrokenWordsAreRefusedAndOtherObjectsNamed) {
  const std::string atoms = "$Version: 1\n$Obj: atom\n$Obj: atom\n$Atom_coords: 180 0\n";
  const char* broken[] = {"$Obj: b~nd\n$Bond_atoms: 0 1\n",       "$Obj: at,m\n",
                          "$Obj: bond~$Bond_atoms: 0 1\n",         "$Obj: bond\n$Bond_atoms: 0 1\n$Bond_type: d~uble\n",
                          "$Obj: bond\n$Bond_atoms: 0 1\n$Bond_stereo_type: u,p\n"};
  for (const char* b : broken) {
    EXPECT_EQ(ReadText(atoms + b + "$Endsketch:\n"), 0) << b;
  }
  ASSERT_EQ(ReadText(atoms + "$Obj: text\n$Obj: bond\n$Bond_atoms: 0 1\n$Endsketch:\n"), 1);
  EXPECT_EQ(QvxBondCount(1), 1);
  EXPECT_EQ(Log(), "        TGF object of type \"text\" not read (neither atom nor bond): object 2\n");
}

TEST_F(TgfTest, SgroupEndsTheSweeps) {
  std::string text =
      "$Version: 1\n$Obj: atom\n$Obj: atom\n$Atom_coords: 180 0\n$Obj: bond\n$Bond_atoms: 0 1\n"
      "$Obj: sgroup\n$Obj: atom\n$Obj: bond\n$Bond_atoms: 0 2\n$Endsketch:\n";
  ASSERT_EQ(ReadText(text), 1);
  EXPECT_EQ(QvxAtomCount(1), 2);
  EXPECT_EQ(QvxBondCount(1), 1);
}

// "$Totobjs:" counts every object of the file, those after an sgroup too:
// the sgroup ends the sweeps, not the count. A file that holds fewer
// objects than it announces, or that ends before its "$Endsketch:" after
// the sgroup, is still refused.
TEST_F(TgfTest, TotobjsCountsTheObjectsAfterAnSgroup) {
  const std::string before =
      "$Obj: atom\n$Atom_coords: 0 0\n$Obj: atom\n$Atom_coords: 180 0\n$Atom_type: 8\n"
      "$Obj: bond\n$Bond_atoms: 0 1\n$Obj: sgroup\n";
  const std::string after = "$Obj: atom\n$Atom_coords: 360 0\n$Obj: bond\n$Bond_atoms: 1 2\n";
  struct Case {
    const char* what;
    std::string text;
    int read;
  };
  const Case cases[] = {
      {"all objects counted", "$Version: 1\n$Totobjs: 6\n" + before + after + "$Endsketch:\n", 1},
      {"only those before the sgroup", "$Version: 1\n$Totobjs: 4\n" + before + after + "$Endsketch:\n", 1},
      {"more than the file holds", "$Version: 1\n$Totobjs: 7\n" + before + after + "$Endsketch:\n", 0},
      {"cut after the sgroup", "$Version: 1\n$Totobjs: 6\n" + before + after, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ReadText(c.text), c.read);
    if (!c.read) continue;
    EXPECT_EQ(QvxAtomCount(1), 2);
    EXPECT_EQ(QvxBondCount(1), 1);
    EXPECT_EQ(QvxAtom(1, 2)->atom_code, kCodeO);
  }
}

// An alias atom with no atom of its group after it stays as a label-only
// atom (code 0) carrying its text, of which the first 39 characters are kept.
TEST_F(TgfTest, QuotedAliasTextIsReadWhole) {
  struct Case {
    const char* alias;
    const char* label;
  } cases[] = {
      {"\"Ph Me\"", "Ph Me"},
      {"CH2CH2CH2CH2CH2CH2CH2CH2CH2CH2CH2CH2CH2CH2", "CH2CH2CH2CH2CH2CH2CH2CH2CH2CH2CH2CH2CH2"},
  };
  for (const Case& c : cases) {
    std::string text = std::string("$Version: 1\n$Obj: atom\n$Atom_type: 272\n$Atom_alias: ") + c.alias +
                       "\n$Endsketch:\n";
    ASSERT_EQ(ReadText(text), 1) << c.alias;
    ASSERT_EQ(QvxAtomCount(1), 1) << c.alias;
    EXPECT_EQ(QvxAtom(1, 1)->atom_code, 0) << c.alias;
    ASSERT_EQ(QvxGroupCount(1), 1) << c.alias;
    EXPECT_STREQ(QvxGroup(1, 1)->label, c.label) << c.alias;
  }
}

TEST_F(TgfTest, NoAtomAndCutOffInput) {
  EXPECT_EQ(ReadText("$Version: 1\n$Endsketch:\n"), 0);
  // Cut off before the closing "$Endsketch:": not read.
  std::string text = "$Version: 1\n$Obj: atom\n$Atom_coords: 3";
  EXPECT_EQ(ReadText(text), 0);
  EXPECT_EQ(ReadText("$Version: 1\n$Obj: atom\n$Atom_alias: \"never closed"), 0);
  EXPECT_EQ(ReadText(text + " 4\n$Endsketch:\n"), 1);
  // Fewer objects than "$Totobjs:" announces.
  EXPECT_EQ(ReadText("$Version: 1\n$Totobjs: 2\n$Obj: atom\n$Endsketch:\n"), 0);
}

TEST_F(TgfTest, WriteAndReadBackKeepsZ) {
  ASSERT_TRUE(QvxMem(1, 1, 3, 2));
  MolHeader* h = QvxHeader(1);
  int32_t xyz[3][3] = {{0, 0, 0}, {10000, 0, 5000}, {15000, 8660, -2500}};
  uint16_t codes[3] = {kCodeC, kCodeN, kCodeH};
  for (int i = 0; i < 3; ++i) {
    AtomRec* a = QvxAtom(1, i + 1);
    std::memset(a, 0, sizeof *a);
    a->atom_code = codes[i];
    a->x = xyz[i][0];
    a->y = xyz[i][1];
    a->z = xyz[i][2];
  }
  QvxAtom(1, 3)->mass = 2;
  QvxSetCharge(QvxAtom(1, 2), 1);
  h->atom_count = 3;
  for (int i = 0; i < 2; ++i) {
    BondRec* b = QvxBond(1, i + 1);
    std::memset(b, 0, sizeof *b);
    b->atom1 = static_cast<uint16_t>(i + 1);
    b->atom2 = static_cast<uint16_t>(i + 2);
    b->bond_type = i == 0 ? kBondAromSingle : kBondSingle;
  }
  h->bond_count = 2;
  ASSERT_EQ(QvxWriteTGF(1, File("t.tgf").c_str()), 0);
  std::string text = Read(File("t.tgf"));
  EXPECT_EQ(text.find("$Version: 1\n$Totobjs: 5\n"), 0u);
  EXPECT_NE(text.find("$Atom_coords: 180.00000 "), std::string::npos);
  // Five decimals for x, y and z; the lowest y stands at 180 after the flip.
  EXPECT_NE(text.find("$Atom_coords: 360.00000 335.88000\n$Atom_zcoord: 90.00000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("$Atom_type: 104\n"), std::string::npos);  // deuterium
  EXPECT_NE(text.find("$Atom_chg: 17\n"), std::string::npos);
  EXPECT_NE(text.find("$Bond_type: single\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 12), "$Endsketch:\n");
  QvxMemFree(1);
  FILE* f = std::fopen(File("t.tgf").c_str(), "rb");
  FileBuffer* b = HbRegisterFileBuffer(f, 1);
  ASSERT_EQ(QvxReadTGF(b, 1), 1);
  HbUnregister(b);
  std::fclose(f);
  ASSERT_EQ(QvxAtomCount(1), 3);
  // z comes back with the scale it was written with (to a file unit).
  EXPECT_NEAR(QvxAtom(1, 2)->z, 5000, 10000 / 180 + 1);
  EXPECT_NEAR(QvxAtom(1, 3)->z, -2500, 10000 / 180 + 1);
}

}  // namespace

namespace {
TEST_F(TgfTest, NestingDeeperThanFortyIsRefused) {
  std::string deep = "$Version: 1\n";
  for (int i = 0; i < 41; ++i) deep += "$Begsketch:\n";
  deep += "$Obj: atom\n";
  for (int i = 0; i < 42; ++i) deep += "$Endsketch:\n";
  EXPECT_EQ(ReadText(deep), 0);
  std::string ok = "$Version: 1\n";
  for (int i = 0; i < 40; ++i) ok += "$Begsketch:\n";
  ok += "$Obj: atom\n";
  for (int i = 0; i < 41; ++i) ok += "$Endsketch:\n";
  EXPECT_EQ(ReadText(ok), 1);
}
}  // namespace
