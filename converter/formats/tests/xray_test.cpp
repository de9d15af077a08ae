#include "converter/formats/xray.h"

#include <string>

#include "converter/formats/format_detect.h"
#include "converter/formats/format_table.h"
#include "converter/formats/read_failure.h"
#include "converter/store/element_table.h"
#include "test_env.h"

namespace {

constexpr uint16_t kCodeP = 0x8000 | 15, kCodeCl = 0x8000 | 17;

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
      // Each band's edges: a distance at the limit falls into the next band.
      {kCodeC, kCodeC, 127, 4}, {kCodeC, kCodeC, 128, 2}, {kCodeC, kCodeC, 136, 2}, {kCodeC, kCodeC, 137, 8},
      {kCodeC, kCodeC, 144, 8}, {kCodeC, kCodeC, 145, 1}, {kCodeC, kCodeC, 159, 1}, {kCodeC, kCodeC, 160, 0},
      {kCodeN, kCodeC, 121, 4}, {kCodeC, kCodeN, 122, 2}, {kCodeC, kCodeN, 132, 1}, {kCodeC, kCodeN, 154, 1},
      {kCodeC, kCodeN, 155, 0}, {kCodeO, kCodeC, 129, 2}, {kCodeC, kCodeO, 130, 1}, {kCodeC, kCodeO, 152, 1},
      {kCodeC, kCodeO, 153, 0}, {kCodeN, kCodeN, 117, 4}, {kCodeN, kCodeN, 118, 2}, {kCodeN, kCodeN, 129, 2},
      {kCodeN, kCodeN, 130, 1}, {kCodeN, kCodeN, 152, 1}, {kCodeN, kCodeN, 153, 0}, {kCodeN, kCodeO, 127, 1},
      {kCodeN, kCodeO, 149, 1}, {kCodeO, kCodeN, 150, 0}, {kCodeO, kCodeO, 134, 2}, {kCodeO, kCodeO, 135, 1},
      {kCodeO, kCodeO, 159, 1}, {kCodeO, kCodeO, 160, 0}, {kCodeH, kCodeO, 119, 1}, {kCodeO, kCodeH, 120, 0},
      // Other partners by radius: S 102, Cl 99, P 110.
      {kCodeH, kCodeS, 158, 1}, {kCodeS, kCodeH, 159, 0}, {kCodeC, kCodeS, 198, 1}, {kCodeS, kCodeC, 199, 0},
      {kCodeN, kCodeCl, 193, 1}, {kCodeCl, kCodeN, 194, 0}, {kCodeO, kCodeP, 202, 1}, {kCodeP, kCodeO, 203, 0},
      {kCodeS, kCodeCl, 220, 1}, {kCodeCl, kCodeS, 221, 0},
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

// A cell of three lengths and three angles: each cosine goes with its own
// axis (values worked out by hand from the cell formulas).
// Coordinates carry no charges and the reader takes none from the bonds:
// the nitrogen of a tetramethylammonium (N-C 1.47 A, the methyls 2.40 A
// apart) comes out with its four bonds and uncharged, as the file gave it.
TEST_F(XRayTest, AFourBondedNitrogenIsNotGivenACharge) {
  std::string text =
      "tetramethylammonium\n10 10 10 90 90 90\nN1 0.5 0.5 0.5\n"
      "C1 0.58487 0.58487 0.58487\nC2 0.58487 0.41513 0.41513\n"
      "C3 0.41513 0.58487 0.41513\nC4 0.41513 0.41513 0.58487\n";
  ASSERT_EQ(ReadText(text), 1);
  ASSERT_EQ(QvxAtomCount(1), 5);
  EXPECT_EQ(QvxAtom(1, 1)->atom_code, kCodeN);
  EXPECT_EQ(QvxBondCount(1), 4);
  EXPECT_EQ(QvxGetCharge(QvxAtom(1, 1)), 0);
}

TEST_F(XRayTest, ObliqueCellTakesEachAngleForItsAxis) {
  std::string text =
      "title\n10 12 14 80 100 70\n"
      "C1 0.1 0.2 0.3\nC2 0.6 0.2 0.3\nC3 0.1 0.7 0.3\nC4 0.1 0.2 0.8\n";
  ASSERT_EQ(ReadText(text), 1);
  ASSERT_EQ(QvxAtomCount(1), 4);
  EXPECT_NEAR(QvxAtom(1, 1)->x, 10915, 2);
  EXPECT_NEAR(QvxAtom(1, 1)->y, 29846, 2);
  EXPECT_NEAR(QvxAtom(1, 1)->z, 45529, 2);
}

// A coordinate with a changed byte is no number: the atom would stand
// where the digits before the change put it, and take other bonds. Such a
// file is refused as damaged; a standard deviation in brackets is a
// number's own.
TEST_F(XRayTest, ACoordinateThatIsNoNumberIsDamage) {
  const std::string head = "acetic acid\n20 20 20 90 90 90\nC1 0.45228 0.49363 0.50175\nC2 0.52396 0.51397 0.50634\n"
                           "O1 0.54613 0.56237 0.53598\nO2 0.56472 0.47201(3) 0.47308\n";
  ASSERT_EQ(ReadText(head + "C3 0.1 0.1 0.1\n"), 1);
  EXPECT_EQ(QvxAtomCount(1), 5);
  for (const char* last : {"C3 0.1 0~1 0.1\n", "C3 0.1 0.1 ~\n", "C3 0.1 0.1 0.1e\n"}) {
    EXPECT_EQ(ReadText(head + last), 0) << last;
    EXPECT_EQ(fyfmt::LastReadFailure(), fyfmt::ReadFailure::kDamaged) << last;
  }
}

TEST_F(XRayTest, SmallCellsGrowTheBondStoreAndLargeFilesAreRefused) {
  // Three atoms all bonded: more bonds than n / 2 while n / 4 is 0.
  std::string text = "t\n1 1 1 90 90 90\nC1 0 0 0\nC2 1.54 0 0\nC3 0.77 1.33 0\nC4 0.77 0.44 1.25\n";
  ASSERT_EQ(ReadText(text), 1);
  EXPECT_EQ(QvxBondCount(1), 6);
  // The reader holds 599 atoms: a file of 599 is read, one of 600 refused.
  // The atoms stand 2 A apart, so that no bond limit is met first.
  for (int count : {599, 600}) {
    std::string big = "t\n100 100 100 90 90 90\n";
    for (int i = 0; i < count; ++i) big += "C " + std::to_string(i * 0.02) + " 0.5 0.5\n";
    ASSERT_EQ(ReadText(big), count == 599 ? 1 : 0) << count << " atoms";
    if (count == 599) {
      EXPECT_EQ(QvxHeader(1)->atom_count, 599);
    }
  }
}

}  // namespace
