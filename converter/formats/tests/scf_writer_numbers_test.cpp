// The SCF writer's numbers: drawing units of 0.0018 store units shifted by
// 36, label text placed 3 (and 7 per further character, to the left) before
// the atom and 4.5 below it, bond ends kept 3500 store units clear of a
// label, and each bond kind's keyword with its parameters.
#include <string>

#include "converter/formats/scf.h"
#include "converter/perception/alias_expansion.h"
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

}  // namespace
