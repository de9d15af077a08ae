// The SCF writer's numbers: drawing units of 0.0018 store units shifted by
// 36, label text placed 3 (and 7 per further character, to the left) before
// the atom and 4.5 below it, bond ends kept 3500 store units clear of a
// label, and each bond kind's keyword with its parameters.
#include <initializer_list>
#include <string>
#include <utility>

#include "converter/formats/scf.h"
#include "converter/perception/alias_expansion.h"
#include "converter/store/graphic_objects.h"
#include "test_env.h"

namespace {

class ScfWriterNumbersTest : public FormatsTest {
 protected:
  void SetUp() override {
    FormatsTest::SetUp();
    QvxSetExpandAliases(0);
  }
};

// HO-C(wedge)C=C(hash)C-C-NH2 with a triple bond to a CH below the middle
// carbon, and a three-ring with a double bond. Read coordinates are 27
// drawing units apart: 15000 store units, written 27.00 apart again.
TEST_F(ScfWriterNumbersTest, CoordinatesLabelsBondEndsAndKeywords) {
  std::string in =
      "compound ;\nlinewidth 5 ;\nfont 0 \"Arial\" ;\n"
      "atom 0 0 0 \"\\f0 \\s10 OH\" 0 0 ;\natom 1 27 0 ;\natom 2 54 0 ;\natom 3 81 0 ;\n"
      "atom 4 108 0 \"\\f0 \\s10 NH2\" 0 0 ;\natom 5 54 27 ;\n"
      "atom 6 0 81 ;\natom 7 27 81 ;\natom 8 13.5 108 ;\n"
      "bond 0 1 WEDGEBOND ;\nbond 1 2 DOUBLEBOND ;\nbond 2 3 HASHBOND ;\nbond 3 4 ;\n"
      "bond 2 5 TRIPLEBOND ;\nbond 6 7 DOUBLEBOND ;\nbond 7 8 ;\nbond 8 6 ;\n";
  MemBuffer b(in);
  ASSERT_EQ(QvxReadSCF(b.get(), 1), 1);
  std::string path = File("o.scf");
  ASSERT_EQ(QvxWriteSCF(1, path.c_str()), 0);
  EXPECT_EQ(Read(path),
            "compound ;\nlinewidth 5 ;\nfont 0 \"Arial\" ;\n"
            "font 1 \"Arial\" ;\nfont 2 \"Courier New\" ;\nfont 3 \"Times New Roman\" ;\nfont 4 \"Symbol\" ;\n"
            "atom 8 49.50 144.00 ;\n"
            "atom 7 63.00 117.00 ;\n"
            "atom 6 36.00 117.00 ;\n"
            "atom 5 90.00 63.00 \"\\f0 \\s10 \\FN75 3 CH\" 87.00 67.50 ;\n"
            "atom 4 144.00 36.00 \"\\f0 \\s10 \\FN75 3 NH2\" 141.00 40.50 ;\n"
            "atom 3 117.00 36.00 ;\n"
            "atom 2 90.00 36.00 ;\n"
            "atom 1 63.00 36.00 ;\n"
            // A label to the left starts 7 further left per character after the first.
            "atom 0 36.00 36.00 \"\\f0 \\s10 \\FN75 3 HO\" 26.00 40.50 ;\n"
            // 3500 store units are 6.30 drawing units.
            "bond 0 1 WEDGEBOND 42.30 36.00 63.00 36.00 3.00 3.00 1 ;\n"
            "bond 1 2 DOUBLEBOND 63.00 36.00 90.00 36.00 3.00 0.00 0 ;\n"
            "bond 2 3 HASHBOND 90.00 36.00 117.00 36.00 3.00 3.00 0 ;\n"
            "bond 3 4 NORMALBOND 117.00 36.00 137.70 36.00 1.00 0.00 0 ;\n"
            "bond 2 5 TRIPLEBOND 90.00 36.00 90.00 56.70 3.00 0.00 0 ;\n"
            "bond 6 7 INSIDEBOND 36.00 117.00 63.00 117.00 2.25 2.25 -1 ;\n"
            "bond 7 8 NORMALBOND 63.00 117.00 49.50 144.00 1.00 0.00 0 ;\n"
            "bond 8 6 NORMALBOND 49.50 144.00 36.00 117.00 1.00 0.00 0 ;\n");
}

// Each graphic object after the molecule: its statement, in the same
// drawing units, two decimals (a text's anchor none). The molecule's
// lowest atom stands at the origin, so a point 1000 store units from it
// is 37.80; y is mirrored, so a shape's first corner is its lower one.
TEST_F(ScfWriterNumbersTest, GraphicObjectsInDrawingUnits) {
  struct Case {
    const char* what;
    int kind;
    std::initializer_list<std::pair<int, int>> props;
    const char* written;
  } cases[] = {
      {"line with a head", 1, {{4, 1}, {5, 4}},
       "compound ;\natom 1 43.20 38.70 ;\natom 0 37.80 36.90 ;\n"
       "bond 0 1 NORMALBOND 43.20 38.70 37.80 36.90 1.00 0.00 -1 1 10.0 2.5 ;\n"},
      {"line", 1, {},
       "compound ;\natom 1 37.80 36.90 ;\natom 0 43.20 38.70 ;\n"
       "bond 0 1 NORMALBOND 37.80 36.90 43.20 38.70 1.00 0.00 -1  ;\n"},
      {"oval", kShapeEllipse, {}, "linewidth 5 ;\noval 37.80 38.70 40.50 37.80 0 0 ;\n"},
      {"arc", kShapeEllipse, {{10, 90}, {11, 180}}, "linewidth 5 ;\noval 37.80 38.70 40.50 37.80 0 0 90 180 ;\n"},
      {"rectangle", kShapeRectangle, {}, "linewidth 5 ;\nrectangle 37.80 38.70 43.20 36.90 0 0 0 ;\n"},
      {"brackets", kShapeBrackets, {}, "linewidth 5 ;\nbracket 37.80 38.70 43.20 36.90 2 5.0 ;\n"},
      {"rounded", kShapeRoundRect, {}, "linewidth 5 ;\nrectangle 37.80 38.70 43.20 36.90 10 0 0 ;\n"},
      {"text", 64, {{18, 14}}, "text 38 37 \"\\s14 "},
  };
  const std::string molecule = "compound ;\nlinewidth 5 ;\nfont 0 \"Arial\" ;\natom 0 0 0 ;\natom 1 27 0 ;\nbond 0 1 ;\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemBuffer b(molecule);
    ASSERT_EQ(QvxReadSCF(b.get(), 1), 1);
    QvxGraphicBegin(1, c.kind);
    QvxGraphicPoints(1000, -500, 4000, -1500);
    for (auto [p, v] : c.props) QvxGraphicProperty(p, v);
    if (c.kind == 64) QvxGraphicText(0);
    QvxGraphicEnd();
    std::string path = File("g.scf");
    ASSERT_EQ(QvxWriteSCF(1, path.c_str()), 0);
    std::string text = Read(path);
    size_t at = text.find("bond 0 1 NORMALBOND 42.30 36.00 56.70 36.00 1.00 0.00 0 ;\n");
    ASSERT_NE(at, std::string::npos) << text;
    // What follows the molecule's last statement starts with the object's.
    EXPECT_EQ(text.find(c.written, at), text.find(";\n", at) + 2) << text;
  }
}

}  // namespace
