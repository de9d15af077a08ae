#include "converter/formats/kekule.h"

#include <string>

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
