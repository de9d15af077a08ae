// Molfile fields that the converter keeps through its records and writes
// back: the "either" double bond, the valence field, and every atom-line
// field as a number.
#include <string>

#include "converter/formats/format_table.h"
#include "converter/formats/molfile.h"
#include "test_env.h"

namespace {

class MolfileFieldsTest : public FormatsTest {
 protected:
  // Runs a whole conversion from a file on disk and returns the output text. A failed conversion
  // is recorded with its status but does not stop the test, so later checks may fail as a
  // consequence.
  std::string Convert(const std::string& in_text, uint16_t out_format = FY_MOL) {
    std::string in = Write("in.mol", in_text);
    FyConfigSetInt("INPUT", FY_MOL);
    FyConfigSetInt("OUTPUT", out_format);
    FySetOutputName(1, File("out.mol").c_str());
    std::string out;
    EXPECT_EQ(FyConvertOneFile(in.c_str(), &out), 1) << FyState().status;
    return Read(File("out.mol"));
  }
  // Lines count from 1, and the result leaves out the newline.
  static std::string Line(const std::string& text, int n) {
    size_t start = 0;
    for (int i = 1; i < n; ++i) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
  }
};

std::string Oxime() {
  // C=N-O with the double bond drawn "either".
  return Molfile("oxime", {AtomLine(0, 0, "C"), AtomLine(1.3, 0.75, "C"), AtomLine(2.6, 0, "N"),
                           AtomLine(3.9, 0.75, "O")},
                 {BondLine(1, 2, 1), BondLine(2, 3, 2, 3), BondLine(3, 4, 1)});
}

TEST_F(MolfileFieldsTest, EitherDoubleBondIsWrittenBack) {
  std::string out = Convert(Oxime());
  EXPECT_EQ(Line(out, 4 + 4 + 2).substr(0, 12), "  2  3  2  3");
  // Through the extended table as well.
  QvxMemFree(1);
  std::string v3000 =
      "x\n  t\n\n  0  0  0     0  0            999 V3000\n"
      "M  V30 BEGIN CTAB\nM  V30 COUNTS 3 2 0 0 0\nM  V30 BEGIN ATOM\n"
      "M  V30 1 C 0 0 0 0\nM  V30 2 C 1.3 0.75 0 0\nM  V30 3 N 2.6 0 0 0\nM  V30 END ATOM\n"
      "M  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 2 2 2 3 CFG=2\nM  V30 END BOND\n"
      "M  V30 END CTAB\nM  END\n";
  out = Convert(v3000);
  EXPECT_EQ(Line(out, 4 + 3 + 2).substr(0, 12), "  2  3  2  3");
}

TEST_F(MolfileFieldsTest, ValenceFieldAndNumberedColumns) {
  // Cl-I-Cl with iodine's valence given as 2: no hydrogen at iodine.
  std::string iodine = AtomLine(1.5, 0, "I");
  // The valence field takes the three characters from offset 48, so replacing exactly three keeps
  // the later columns in place.
  iodine.replace(48, 3, "  2");
  std::string in = Molfile("ICl2", {AtomLine(0, 0, "Cl"), iodine, AtomLine(3, 0, "Cl")},
                           {BondLine(1, 2, 1), BondLine(2, 3, 1)});
  std::string out = Convert(in);
  std::string line = Line(out, 6);
  ASSERT_EQ(line.size(), 69u) << line;
  EXPECT_EQ(line.substr(48, 3), "  2");
  // Fields are right-aligned, so a digit in the last column shows that the field was written.
  // Starting at 33 makes the checks land on offsets 35, 38 and so on up to 68, the end of the
  // line.
  for (size_t col = 33; col < line.size(); col += 3) EXPECT_NE(line[col + 2], ' ') << line;
  // RDKit reads the iodine without a hydrogen and no atom maps.
  std::string cmd = "/usr/bin/python3 -c \"from rdkit import Chem; m=Chem.MolFromMolFile('" + File("out.mol") +
                    "'); print(Chem.MolToSmiles(m))\"";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[256] = {0};
  // If Python or RDKit cannot run, nothing reaches standard output and the test stops here.
  ASSERT_NE(std::fgets(buf, sizeof buf, p), nullptr);
  pclose(p);
  EXPECT_STREQ(buf, "Cl[I]Cl\n");
}

TEST_F(MolfileFieldsTest, SdRecordCutShortFailsTheConversion) {
  std::string whole = Oxime();
  // The cut falls just before the fourth atom line, so the counts line promises four atoms and
  // only three follow.
  std::string cut = whole.substr(0, whole.find("    3.9000"));
  std::string in = Write("cut.sdf", whole + "$$$$\n" + cut);
  FyConfigSetInt("INPUT", FY_SD);
  FyConfigSetInt("OUTPUT", FY_MOL);
  std::string out;
  // One bad record makes the whole conversion return 0, although the first record was converted;
  // the status reports both counts.
  EXPECT_EQ(FyConvertOneFile(in.c_str(), &out), 0);
  EXPECT_EQ(FyState().status,
            "SD File converted 1 molecules; 1 failed (QEL SDfile record cut short: it ends inside the molecule.)");
  QvxMemFree(1);
  MemBuffer b(cut);
  // The reader refuses the same cut text on its own, without the SD file around it.
  EXPECT_EQ(QvxReadMolfile(b.get(), 1), 0);
}

}  // namespace
