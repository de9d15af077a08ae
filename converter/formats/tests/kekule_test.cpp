#include "converter/formats/kekule.h"
#include "converter/formats/read_failure.h"

#include <string>
#include <utility>

#include "converter/formats/format_detect.h"
#include "converter/formats/format_table.h"
#include "converter/formats/smiles.h"
#include "converter/perception/alias_expansion.h"
#include "converter/store/element_table.h"
#include "test_env.h"

namespace {

class KekuleTest : public FormatsTest {
 protected:
  int ReadText(const std::string& text) {
    MemBuffer b(text);
    if (!QvxBufferIsKekule(b.get())) return -1;
    return QvxReadKekule(b.get(), 1);
  }
  std::string WriteBack() {
    std::string path = File("out.str");
    EXPECT_EQ(QvxWriteKekule(1, path.c_str()), 0);
    return Read(path);
  }
  static std::string Line(const std::string& text, int n) {
    size_t start = 0;
    for (int i = 1; i < n; ++i) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
  }
};

TEST_F(KekuleTest, EthanolLinesAndReadBack) {
  ASSERT_EQ(QvxReadSmiles("CCO", 1), 1);
  std::string text = WriteBack();
  EXPECT_EQ(Line(text, 1), "KEK V1.1N  2   100");
  EXPECT_EQ(Line(text, 2), "  3 Nuv");
  EXPECT_EQ(Line(text, 4), "  6 Fylgar");
  EXPECT_EQ(Line(text, 5).substr(0, 13), "  0 c   0   0");
  EXPECT_EQ(Line(text, 5).substr(24), "   0  1   1 51");
  EXPECT_EQ(Line(text, 6).substr(24), "   0  1   2 51");
  EXPECT_EQ(Line(text, 7).substr(0, 13), "  2 O   0   0");
  EXPECT_EQ(Line(text, 7).substr(24), "   0  0");
  std::string path = Write("e.str", text);
  EXPECT_EQ(FyGuessFileFormat(path.c_str()), FY_STR);
  ASSERT_EQ(ReadText(text), 1);
  EXPECT_EQ(QvxAtomCount(1), 3);
  EXPECT_EQ(QvxBondCount(1), 2);
  EXPECT_EQ(QvxAtom(1, 3)->atom_code, kCodeO);
}

TEST_F(KekuleTest, HeaderLinesWedgesAndBrokenFiles) {
  std::string atoms =
      "  0 c   0   0  100  100    0  1   1 55\n"
      "  1 N   1   0  200  100    0  1   2 52\n"
      "  2 c   0   0  300  100  0\n";
  ASSERT_EQ(ReadText("KEK V0.1N  2   100\n  1 x\n" + atoms), 1);
  EXPECT_EQ(QvxBondCount(1), 2);
  EXPECT_EQ(QvxBond(1, 1)->bond_stereo, 4);
  EXPECT_EQ(QvxBond(1, 1)->atom1, 1);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 2)), 1);
  ASSERT_EQ(ReadText("KEK V1.1N  2   100\n  1 a\n  1 b\n  1 c\n" + atoms), 1);
  EXPECT_EQ(QvxBond(1, 2)->bond_type & (kBondDouble | kBondAromDouble), kBondDouble);
  // A bond to an atom the file does not have.
  EXPECT_EQ(ReadText("KEK V0.1N  0   100\n  1 x\n  0 c   0   0  1  1    0  1   7 51\n"), 0);
  EXPECT_EQ(ReadText("KEK V0.1N  0   100\n"), 0);
  // A changed byte: a number that is none, a symbol or code that is none,
  // two atom lines joined, an index out of step, a bond listed on both
  // its atoms with two codes. Damage, not another molecule.
  const std::string head = "KEK V0.1N  2   100\n  1 x\n";
  const std::string a0 = "  0 c   0   0  100  100    0  1   1 55\n";
  const std::string a1 = "  1 N   1   0  200  100    0  1   2 52\n";
  const std::string a2 = "  2 c   0   0  300  100  0\n";
  auto changed = [](std::string text, const std::string& what, const std::string& by) {
    return text.replace(text.find(what), what.size(), by);
  };
  for (const std::string& damaged :
       {head + changed(a0, "100  100", "1~0  100") + a1 + a2, head + a0 + changed(a1, " N ", " ~ ") + a2,
        head + a0 + changed(a1, "2 52", "2 59") + a2, head + changed(a0, "55\n", "55~") + a1 + a2 + a2,
        head + a0 + changed(a1, "  1 N", "  4 N") + a2,
        head + a0 + a1 + changed(a2, "  100  0\n", "  100    0  1   1 51\n")}) {
    EXPECT_EQ(ReadText(damaged), 0) << damaged;
    EXPECT_EQ(fyfmt::LastReadFailure(), fyfmt::ReadFailure::kDamaged) << damaged;
  }
}

// Every bond code the reader knows, on a bond listed on atom 0 towards
// atom 1: its type, its wedge and which end the wedge starts from.
TEST_F(KekuleTest, BondCodesGiveTypeWedgeAndDirection) {
  struct Case {
    int code;
    uint16_t type, stereo, atom1;
  } cases[] = {
      {2, kBondDouble, 0, 1},  {14, kBondDouble, 0, 1}, {52, kBondDouble, 0, 1},     {80, kBondDouble, 0, 1},
      {81, kBondDouble, 0, 1}, {3, kBondTriple, 0, 1},  {15, kBondTriple, 0, 1},     {53, kBondTriple, 0, 1},
      {9, kBondAromSingle, 0, 1}, {51, kBondSingle, 0, 1}, {1, kBondSingle, 0, 1},
      {54, kBondSingle, 4, 2}, {55, kBondSingle, 4, 1}, {56, kBondSingle, 3, 2}, {57, kBondSingle, 3, 1},
      {58, kBondSingle, 6, 1}, {82, kBondSingle, 7, 1},
  };
  for (const Case& c : cases) {
    std::string text = "KEK V0.1N  1   100\n  1 x\n  0 c   0   0  100  100    0  1   1 " + std::to_string(c.code) +
                       "\n  1 c   0   0  300  100  0\n";
    ASSERT_EQ(ReadText(text), 1) << c.code;
    ASSERT_EQ(QvxBondCount(1), 1) << c.code;
    const BondRec* b = QvxBond(1, 1);
    // A lone aromatic bond is no ring: perception may leave it either way.
    if (c.type != kBondAromSingle) {
      EXPECT_EQ(b->bond_type, c.type) << c.code;
    }
    EXPECT_EQ(b->bond_stereo, c.stereo) << c.code;
    EXPECT_EQ(b->atom1, c.atom1) << c.code;
  }
}

// Written codes: wedges by their start, a chain double bond 52, a ring
// double bond 80 or 81 by the side of its ring, a triple bond 53; file
// coordinates are 1/100 Angstrom plus 200.
TEST_F(KekuleTest, WrittenCodesAndCoordinates) {
  struct Case {
    const char* smiles;
    int bond;
    uint16_t stereo;
    bool reversed;  // atom1 the higher-numbered atom
    const char* code;
  } cases[] = {
      {"CC", 1, 1, false, " 55"}, {"CC", 1, 1, true, " 54"},  {"CC", 1, 3, false, " 57"},
      {"CC", 1, 3, true, " 56"},  {"CC", 1, 6, false, " 58"}, {"CC", 1, 7, false, " 82"},
      {"C=C", 1, 0, false, " 52"}, {"C#C", 1, 0, false, " 53"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(QvxReadSmiles(c.smiles, 1), 1) << c.smiles;
    BondRec* b = QvxBond(1, c.bond);
    b->bond_stereo = c.stereo;
    if (c.reversed) std::swap(b->atom1, b->atom2);
    std::string line = Line(WriteBack(), 5);
    EXPECT_EQ(line.substr(line.size() - 3), c.code) << c.smiles << " " << c.stereo << " " << c.reversed;
  }
  // Two atoms 1.5 Angstrom apart along x, moved to the origin.
  ASSERT_EQ(QvxReadSmiles("CC", 1), 1);
  QvxAtom(1, 1)->x = 0;
  QvxAtom(1, 1)->y = 0;
  QvxAtom(1, 2)->x = 15000;
  QvxAtom(1, 2)->y = 0;
  std::string text = WriteBack();
  EXPECT_EQ(Line(text, 5).substr(13, 11), "  200  200 ");
  EXPECT_EQ(Line(text, 6).substr(13, 11), "  350  200 ");
  // Deuterium and tritium go out as hydrogen with their mass number.
  for (auto [code, line] : {std::pair{kCodeD, "  1 H   0   2"}, std::pair{kCodeT, "  1 H   0   3"}}) {
    ASSERT_EQ(QvxReadSmiles("CO", 1), 1);
    QvxAtom(1, 2)->atom_code = code;
    EXPECT_EQ(Line(WriteBack(), 6).substr(0, 13), line);
  }
  // Benzene's ring double bonds take 80 or 81, never the chain code.
  ASSERT_EQ(QvxReadSmiles("C1=CC=CC=C1", 1), 1);
  text = WriteBack();
  EXPECT_EQ(text.find(" 52\n"), std::string::npos) << text;
  EXPECT_TRUE(text.find(" 80") != std::string::npos || text.find(" 81") != std::string::npos) << text;
}

TEST_F(KekuleTest, AliasLabelsRoundTrip) {
  QvxSetExpandAliases(0);
  ASSERT_EQ(QvxReadSmiles("CCCCO", 1), 1);
  AtomRec* a = QvxAtom(1, 4);
  a->atom_flags |= kAtomAlias;
  std::snprintf(a->label, sizeof a->label, "OMe");
  std::string text = WriteBack();
  EXPECT_NE(text.find("  5 m0  0   0"), std::string::npos) << text;
  EXPECT_NE(text.find("GFORM   1\n  3 0 OMe   3  -1\n"), std::string::npos) << text;
  ASSERT_EQ(ReadText(text), 1);
  EXPECT_EQ(QvxAtomCount(1), 5);
  EXPECT_STREQ(QvxAtom(1, 4)->label, "OMe");
}

TEST_F(KekuleTest, IndicesPastNineHundredNinetyNineStayFieldsOfTheirOwn) {
  // A chain of 1005 carbons: atom indices reach four digits in the bond
  // lists and coordinates reach six; each still reads as its own field.
  ASSERT_EQ(QvxReadSmiles(std::string(1005, 'C').c_str(), 1), 1);
  std::string text = WriteBack();
  EXPECT_EQ(Line(text, 1003).substr(0, 13), "998 c   0   0");
  EXPECT_EQ(Line(text, 1003).substr(Line(text, 1003).size() - 14), "   0  1 999 51");
  EXPECT_EQ(Line(text, 1004).substr(Line(text, 1004).size() - 15), "   0  1 1000 51");
  ASSERT_EQ(ReadText(text), 1);
  EXPECT_EQ(QvxAtomCount(1), 1005);
  EXPECT_EQ(QvxBondCount(1), 1004);
  EXPECT_EQ(QvxBond(1, 1004)->atom2, 1005);
}

}  // namespace
