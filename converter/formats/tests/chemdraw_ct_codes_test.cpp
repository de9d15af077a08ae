// The ChemDraw connection table's display codes, read and written, one code
// per row, and the labels the writer gives methyl groups and charges.
#include <string>

#include "converter/formats/chemdraw_ct.h"
#include "test_env.h"

namespace {

class ChemDrawCtCodesTest : public FormatsTest {
 protected:
  int ReadText(const std::string& text) {
    // Frees the slot first, as the tests read one table after another and also write from the slot
    // in between.
    QvxMemFree(1);
    MemBuffer b(text);
    if (!QvxBufferIsCDT(b.get())) return -1;
    return QvxReadCDT(b.get(), 1);
  }
  std::string Written() {
    std::string path = File("out.cdt");
    if (QvxWriteCDT(1, path.c_str()) != 0) return "";
    return Read(path);
  }
  // Builds a whole table with both atoms on the x axis, 1.5 apart. Order and display are
  // right-aligned in three columns each: order 1 and display 4 give "  1  2  1  4".
  static std::string TwoAtoms(const char* left, const char* right, int order, int display) {
    char bond[32];
    std::snprintf(bond, sizeof bond, "  1  2%3d%3d\n", order, display);
    return std::string("name\n  2  1\n    0.0000    0.0000    0.0000 ") + left +
           "\n    1.5000    0.0000    0.0000 " + right + "\n" + bond;
  }
};

TEST_F(ChemDrawCtCodesTest, DisplayCodesBothWays) {
  struct {
    int display, stereo, written;
  } cases[] = {{0, 0, 1}, {1, 0, 1}, {2, 1, 2}, {3, 10, 3}, {4, 4, 4}, {5, 0, 1},
               {6, 7, 6}, {7, 3, 7}, {8, 0, 1}, {9, 6, 9}, {10, 0, 1}};
  // The display is kept for double bonds as well as single ones. Codes 0, 5, 8 and 10 read as
  // plain bonds and are therefore written back as 1.
  for (int order : {1, 2}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "order " << order << " display " << c.display);
      ASSERT_EQ(ReadText(TwoAtoms("C", "C", order, c.display)), 1);
      ASSERT_EQ(QvxBondCount(1), 1);
      EXPECT_EQ(QvxBond(1, 1)->bond_stereo, c.stereo);
      std::string out = Written();
      char want[32];
      std::snprintf(want, sizeof want, "  1  2%3d%3d\n", order, c.written);
      EXPECT_NE(out.find(want), std::string::npos) << out;
    }
  }
}

TEST_F(ChemDrawCtCodesTest, MethylAndChargeLabels) {
  ASSERT_EQ(ReadText(TwoAtoms("C", "C", 1, 1)), 1);
  // The hydrogens go on the side away from the bond, so the left carbon is written H3C and the
  // right one CH3.
  EXPECT_EQ(Written(),
            "??\n  2  1\n"
            "    0.0000    0.0000    0.0000 H3C\n"
            "    1.5000    0.0000    0.0000 CH3\n"
            "  1  2  1  1\n");
  ASSERT_EQ(ReadText(TwoAtoms("C", "O--", 1, 1)), 1);
  std::string out = Written();
  EXPECT_NE(out.find(" O--\n"), std::string::npos) << out;
  ASSERT_EQ(ReadText(TwoAtoms("C", "N+", 1, 1)), 1);
  out = Written();
  // The nitrogen has one bond and a charge of +1, which leaves room for three hydrogens.
  EXPECT_NE(out.find(" NH3+\n"), std::string::npos) << out;
}

}  // namespace
