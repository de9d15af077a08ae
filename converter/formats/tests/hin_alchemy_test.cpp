#include <string>

#include "converter/formats/alchemy.h"
#include "converter/formats/format_detect.h"
#include "converter/formats/format_table.h"
#include "converter/formats/hin.h"
#include "converter/formats/read_failure.h"
#include "converter/formats/smiles.h"
#include "converter/perception/connections.h"
#include "converter/store/element_table.h"
#include "test_env.h"

namespace {

class HinAlchemyTest : public FormatsTest {
 protected:
  int Read(int (*test)(FileBuffer*), int (*read)(FileBuffer*, int16_t), const std::string& text) {
    MemBuffer b(text);
    if (!test(b.get())) return -1;
    return read(b.get(), 1);
  }
  int ReadHin(const std::string& text) { return Read(QvxBufferIsHIN, QvxReadHIN, text); }
  int ReadAlc(const std::string& text) { return Read(QvxBufferIsAlchemy, QvxReadAlchemy, text); }
};

TEST_F(HinAlchemyTest, HinMoleculesShareTheSlotWithOffsetSerials) {
  std::string mol =
      "atom 1 - C ** - 0.0 0 0 0 1 2 s\n"
      "atom 2 - O ** - -0.7 1.4 0 0 1 1 s\n";
  std::string text = "; comment\nmol 1 a\n" + mol + "endmol 1\nmol 2 b\n" + mol + "endmol 2\n";
  ASSERT_EQ(ReadHin(text), 1);
  EXPECT_EQ(QvxAtomCount(1), 4);
  ASSERT_EQ(QvxBondCount(1), 2);
  EXPECT_EQ(QvxBond(1, 2)->atom1 + QvxBond(1, 2)->atom2, 7);
  EXPECT_FLOAT_EQ(QvxAtom(1, 2)->partial_charge, -0.7f);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 2)), 0);
  EXPECT_EQ(QvxAtom(1, 2)->x, 14000);
  // An empty line ends the data; upper-case ATOM lines count.
  ASSERT_EQ(ReadHin("mol 1\nATOM 1 - Cl ** - 1.0 0 0 0 0\nendmol 1\n\natom 2 - C ** - 0 0 0 0 0\n"), 1);
  EXPECT_EQ(QvxAtomCount(1), 1);
  EXPECT_EQ(QvxAtom(1, 1)->atom_code, 0x8000 | 17);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 1)), 1);
  EXPECT_EQ(ReadHin("\nmol 1\natom 1 - C ** - 0 0 0 0 0\n"), -1);
  // An element that is none ("CL"), partners announced beyond the line, a
  // bond letter that is none, a partner the molecule does not have or
  // that does not list the atom back: damage, which is refused, not read
  // as atoms of no element or bonds left out.
  for (const char* damaged : {"mol 1\nATOM 1 - CL ** - 1.0 0 0 0 0\nendmol 1\n",
                              "mol 1\natom 1 - C ** - 0 0 0 0 9 2\natom 2 - C ** - 0 0 0 0 1 1 s\nendmol 1\n",
                              "mol 1\natom 1 - C ** - 0 0 0 0 1 2 x\natom 2 - C ** - 0 0 0 0 1 1 x\nendmol 1\n",
                              "mol 1\natom 1 - C ** - 0 0 0 0 1 2 s\natom 2 - C ** - 0 0 0 0 2 1 s 7 s\nendmol 1\n",
                              "mol 1\natom 1 - C ** - 0 0 0 0 1 2 s\natom 2 - C ** - 0 0 0 0 1 1 d\nendmol 1\n"}) {
    EXPECT_EQ(ReadHin(damaged), 0) << damaged;
    EXPECT_EQ(fyfmt::LastReadFailure(), fyfmt::ReadFailure::kDamaged) << damaged;
  }
  // A molecule the data leaves without its "endmol" is a file cut short.
  EXPECT_EQ(ReadHin("mol 1\natom 1 - C ** - 0 0 0 0 1 2 s\natom 2 - O ** - 0 1 0 0 1 1 s\n"), 0);
  EXPECT_EQ(QvxBondCount(1), 1);
  EXPECT_EQ(QvxBond(1, 1)->bond_type, kBondSingle);
}

TEST_F(HinAlchemyTest, HinWriterGivesEachFragmentItsBlock) {
  ASSERT_EQ(QvxReadSmiles("CC=O.N", 1), 1);
  std::string path = File("two.hin");
  ASSERT_EQ(QvxWriteHIN(1, path.c_str()), 0);
  std::string text = FormatsTest::Read(path);
  EXPECT_NE(text.find("mol 1 " + path + "\natom   1 -  C ** -  0 "), std::string::npos);
  EXPECT_NE(text.find("endmol 1\nmol 2 " + path + "\natom   1 -  N ** -  0 "), std::string::npos);
  EXPECT_NE(text.find(" 1 2 d \n"), std::string::npos);
  EXPECT_EQ(FyGuessFileFormat(path.c_str()), FY_HIN);
  ASSERT_EQ(ReadHin(text), 1);
  EXPECT_EQ(QvxAtomCount(1), 4);
  EXPECT_EQ(QvxBondCount(1), 2);
}

// A flat atom at the narrow end of a wedge is lifted to z +1, of a hash
// to -1; the wide end, a wavy bond and an atom with its own z keep theirs.
TEST_F(HinAlchemyTest, HinWriterLiftsTheNarrowEndOfAWedge) {
  struct Case {
    uint16_t stereo;
    int32_t z2;
    const char* z1_text;
    const char* z2_text;
  } cases[] = {{3, 0, "  0.0000", "  1.0000"},  {4, 0, "  0.0000", " -1.0000"},
               {6, 0, "  0.0000", "  0.0000"},  {0, 0, "  0.0000", "  0.0000"},
               {3, 5000, "  0.0000", "  0.5000"}};
  for (const Case& c : cases) {
    ASSERT_EQ(QvxReadSmiles("CO", 1), 1);
    QvxBond(1, 1)->bond_stereo = c.stereo;
    QvxAtom(1, 2)->z = c.z2;
    std::string path = File("w.hin");
    ASSERT_EQ(QvxWriteHIN(1, path.c_str()), 0);
    std::string text = FormatsTest::Read(path);
    size_t c_line = text.find("atom   1 -  C ** -  0 "), o_line = text.find("atom   2 -  O ** -  0 ");
    ASSERT_NE(c_line, std::string::npos) << text;
    ASSERT_NE(o_line, std::string::npos) << text;
    // x, y, z after the charge: eight columns each.
    EXPECT_EQ(text.substr(c_line + 22 + 18, 8), c.z1_text) << c.stereo << "\n" << text;
    EXPECT_EQ(text.substr(o_line + 22 + 18, 8), c.z2_text) << c.stereo << "\n" << text;
  }
}

// A changed byte in an atom's type, a coordinate or a bond type is a
// damaged file, not an atom of no element, in another place, or a single
// bond where the file had another.
TEST_F(HinAlchemyTest, AlchemyDamagedFieldsAreRefused) {
  const std::string head = "    2 ATOMS,     1 BONDS,     0 CHARGES\n";
  const std::string c1 = "    1 C3       -1.0000   0.0000   0.0000\n";
  const std::string o2 = "    2 O2        0.2500   1.2000   0.0000\n";
  const std::string bond = "     1    1     2  DOUBLE\n";
  ASSERT_EQ(ReadAlc(head + c1 + o2 + bond), 1);
  // The ring O of a furan, as the writer types it, is an O.
  ASSERT_EQ(ReadAlc(head + c1 + std::string("    2 Oar       0.2500   1.2000   0.0000\n") +
                    "     1    1     2  SINGLE\n"),
            1);
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, kCodeO);
  auto changed = [](std::string text, const std::string& what, const std::string& by) {
    return text.replace(text.find(what), what.size(), by);
  };
  for (const std::string& damaged :
       {head + changed(c1, "C3", "C~") + o2 + bond, head + c1 + changed(o2, "1.2000", "1~2000") + bond,
        head + c1 + changed(o2, "0.2500", "0,2500") + bond, head + c1 + o2 + changed(bond, "DOUBLE", "DOU~LE")}) {
    EXPECT_EQ(ReadAlc(damaged), 0) << damaged;
    EXPECT_EQ(fyfmt::LastReadFailure(), fyfmt::ReadFailure::kDamaged) << damaged;
  }
}

TEST_F(HinAlchemyTest, AlchemyTypesChargesAndBonds) {
  std::string text =
      "    5 ATOMS,     4 BONDS,     0 CHARGES\n"
      "    1 C3       -1.0000   0.0000   0.0000    -0.4000     0.1000\n"
      "    2 NPL3   -100.0000   0.0000   0.0000    -1.0000     0.0000\n"
      "    3 CL        0.0000   0.0000   0.0000     0.0000     0.0000\n"
      "    4 COOH      0.0000   0.0000   0.0000\n"
      "    5 N3+       0.0000   0.0000   0.0000     0.0000     0.0000\n"
      "     1    1     2  DOUBLE\n"
      "     2    2     3  aromatic\n"
      "     3    3     4  AMIDE\n"
      "     4    4     5  TRIPLE\n";
  ASSERT_EQ(ReadAlc(text), 1);
  EXPECT_EQ(QvxAtom(1, 1)->atom_code, kCodeC);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 1)), 0);
  EXPECT_FLOAT_EQ(QvxAtom(1, 1)->partial_charge, 0.1f);
  EXPECT_EQ(QvxAtom(1, 2)->atom_code, kCodeN);
  EXPECT_EQ(QvxAtom(1, 2)->x, -1000000);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 2)), -1);
  EXPECT_EQ(QvxAtom(1, 3)->atom_code, QvxElementCode("Cl"));
  EXPECT_EQ(QvxAtom(1, 4)->atom_code, QvxElementCode("Co"));
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 5)), 1);
  EXPECT_EQ(QvxBond(1, 1)->bond_type, kBondDouble);
  EXPECT_EQ(QvxBond(1, 3)->bond_type, kBondSingle);
  EXPECT_EQ(QvxBond(1, 4)->bond_type, kBondTriple);
  EXPECT_EQ(ReadAlc("    5 ATOM,      4 BONDS,     0 CHARGES\n"), -1);
  // Fewer lines than counted, or a bond to no atom, is a broken file.
  EXPECT_EQ(ReadAlc("    2 ATOMS,     0 BONDS,     0 CHARGES\n    1 C3  0 0 0\n"), 0);
  EXPECT_EQ(ReadAlc("    1 ATOMS,     1 BONDS,     0 CHARGES\n    1 C3  0 0 0\n     1    1     9  SINGLE\n"), 0);
}

TEST_F(HinAlchemyTest, AlchemyWriterTypes) {
  struct Case {
    const char* smiles;
    const char* types;
  } cases[] = {
      {"c1ccsc1", "Car |Car |Car |S2  |Car |"},
      {"C[N+](C)(C)C", "C3  |N3+ |C3  |C3  |C3  |"},
      {"CP(C)C", "C3  |P3  |C3  |C3  |"},
      {"ClC#N", "Cl  |C1  |N1  |"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(QvxReadSmiles(c.smiles, 1), 1);
    QvxBuildNeighbours(1);
    std::string types;
    for (int i = 1; i <= QvxAtomCount(1); ++i) {
      char t[5];
      QvxAlchemyAtomType(QvxAtom(1, i), t);
      types += std::string(t) + "|";
    }
    EXPECT_EQ(types, c.types) << c.smiles;
  }
  ASSERT_EQ(QvxReadSmiles("C[N+](C)(C)c1ccccc1", 1), 1);
  std::string path = File("q.alc");
  ASSERT_EQ(QvxWriteAlchemy(1, path.c_str()), 0);
  std::string text = FormatsTest::Read(path);
  EXPECT_EQ(text.substr(0, 43), "   10 ATOMS,    10 BONDS,     0 CHARGES, Fy");
  EXPECT_EQ(FyGuessFileFormat(path.c_str()), FY_ALC);
  ASSERT_EQ(ReadAlc(text), 1);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 2)), 1);
  EXPECT_EQ(QvxBondCount(1), 10);
}

}  // namespace
