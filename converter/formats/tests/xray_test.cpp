#include "converter/formats/xray.h"

#include <string>

#include "converter/formats/format_detect.h"
#include "converter/formats/format_table.h"
#include "converter/store/element_table.h"
#include "test_env.h"

namespace {

class XRayTest : public FormatsTest {
 protected:
  int ReadText(const std::string& text) {
    MemBuffer b(text);
    if (!QvxBufferIsXRay(b.get())) return -1;
    return QvxReadXRay(b.get(), 1);
  }
};

TEST_F(XRayTest, AtomLinesGiveLabelsAndFractions) {
  struct Case {
    const char* line;
    int result;
    const char* symbol;
    double x;
  } cases[] = {
      {"C12 0.1234(5) 0.5 0.25\n", 31, "C", 0.1234},
      {"CL1,0.5,0.5,0.5\n", 31, "Cl", 0.5},
      {"CA 0.1 0.2 0.3 0.9\n", 31, "Ca", 0.1},
      {"O1W 0.1 0.2\n", 21, "O", 0.1},
      {"0.1 0.2 0.3\n", 30, "", 0.1},
  };
  for (const Case& c : cases) {
    MemBuffer b(c.line);
    double x = 0, y = 0, z = 0;
    char sym[3];
    EXPECT_EQ(QvxXRayAtomLine(b.get(), &x, &y, &z, sym), c.result) << c.line;
    EXPECT_STREQ(sym, c.symbol) << c.line;
    EXPECT_DOUBLE_EQ(x, c.x) << c.line;
  }
}

TEST_F(XRayTest, DistanceRules) {
  struct Case {
    uint16_t p, q;
    int d, type;
  } cases[] = {
      {kCodeC, kCodeC, 139, 8}, {kCodeC, kCodeC, 134, 2}, {kCodeC, kCodeC, 120, 4},
      {kCodeC, kCodeC, 154, 1}, {kCodeC, kCodeC, 165, 0}, {kCodeH, kCodeC, 109, 1},
      {kCodeC, kCodeH, 121, 0}, {kCodeH, kCodeH, 50, 0},  {kCodeO, kCodeN, 126, 2},
      {kCodeN, kCodeC, 131, 2}, {kCodeO, kCodeO, 148, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QvxXRayBondType(c.p, c.q, c.d), c.type) << c.p << " " << c.q << " " << c.d;
  }
}

// A cubic cell: Cartesian = fraction x length; bonds by the distance rules.
TEST_F(XRayTest, CubicCellGivesDistanceRuleBonds) {
  std::string text =
      "title\n10 10 10 90 90 90\n"
      "C1 0.000 0 0\nC2 0.139 0 0\nC3 0.139 0.154 0\nO1 0.139 0.154 0.120\nC4 0.5 0.5 0.5\n";
  ASSERT_EQ(ReadText(text), 1);
  ASSERT_EQ(QvxAtomCount(1), 5);
  EXPECT_NEAR(QvxAtom(1, 2)->x, 13900, 1);
  EXPECT_NEAR(QvxAtom(1, 3)->y, 15400, 1);
  ASSERT_EQ(QvxBondCount(1), 3);
  EXPECT_EQ(QvxBond(1, 2)->bond_type, kBondSingle);
  EXPECT_EQ(QvxBond(1, 3)->bond_type, kBondDouble);
  std::string path = Write("c.xra", text);
  EXPECT_EQ(FyGuessFileFormat(path.c_str()), FY_XRA);
  // The test wants angles of 45 to 135 degrees and four atom lines.
  EXPECT_EQ(ReadText("t\n10 10 10 30 90 90\nC1 0 0 0\nC2 .1 0 0\nC3 0 .1 0\nC4 0 0 .1\n"), -1);
  EXPECT_EQ(ReadText("t\n10 10 10 90 90 90\nC1 0 0 0\nC2 .1 0 0\nC3 0 .1 0\n"), -1);
}

TEST_F(XRayTest, SmallCellsGrowTheBondStoreAndLargeFilesAreRefused) {
  // Three atoms all bonded: more bonds than n / 2 while n / 4 is 0.
  std::string text = "t\n1 1 1 90 90 90\nC1 0 0 0\nC2 1.54 0 0\nC3 0.77 1.33 0\nC4 0.77 0.44 1.25\n";
  ASSERT_EQ(ReadText(text), 1);
  EXPECT_EQ(QvxBondCount(1), 6);
  std::string big = "t\n100 100 100 90 90 90\n";
  for (int i = 0; i < 600; ++i) big += "C " + std::to_string(i * 0.001) + " 0.5 0.5\n";
  EXPECT_EQ(ReadText(big), 0);
}

}  // namespace
