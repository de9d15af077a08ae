// BioCAD TPL output, which lists every hydrogen as an atom, through the
// command line: an atom over its valence (a lithium of charge 3 bonded to
// a carbon) takes no hydrogen and is written as it is; the hydrogen atoms
// of a molfile, folded into their atoms on reading, come out again.
#include <gtest/gtest.h>

#include <string>

#include "batch_replay.h"

namespace {

TEST(BiocadOutput, AnAtomOverItsValenceTakesNoHydrogen) {
  ProgramDir p;
  p.Write(p.Data("li.mol"),
          "li\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
          "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0\n"
          "    1.5000    0.0000    0.0000 Li  0  1  0  0  0  0\n"
          "  1  2  1  0\n"
          "M  CHG  1   2   3\n"
          "M  END\n");
  BatchRun r = RunBatch(p, "MOL", "TPL", p.Data("li.mol"));
  EXPECT_EQ(SanitizerReport(r.errors), "");
  ASSERT_EQ(r.status, 0) << r.log;
  const std::string tpl = ProgramDir::Read(p.Data("li.TPL"));
  // The carbon's three hydrogens and no more: five atoms, four bonds.
  EXPECT_NE(tpl.find("\n5 4\n"), std::string::npos) << tpl;
}

TEST(BiocadOutput, HydrogenAtomsOfTheInputAreWritten) {
  ProgramDir p;
  p.Write(p.Data("mh.mol"),
          "mh\n  test\n\n  5  4  0  0  0  0  0  0  0  0999 V2000\n"
          "    0.0000    0.0000    0.0000 N   0  3\n"
          "    1.0000    0.0000    0.0000 H   0  0\n"
          "   -1.0000    0.0000    0.0000 H   0  0\n"
          "    0.0000    1.0000    0.0000 H   0  0\n"
          "    0.0000   -1.0000    0.0000 H   0  0\n"
          "  1  2  1  0\n  1  3  1  0\n  1  4  1  0\n  1  5  1  0\n"
          "M  CHG  1   1   1\nM  END\n");
  BatchRun r = RunBatch(p, "MOL", "TPL", p.Data("mh.mol"));
  ASSERT_EQ(r.status, 0) << r.log;
  const std::string tpl = ProgramDir::Read(p.Data("mh.TPL"));
  // Ammonium: the nitrogen and its four hydrogens.
  EXPECT_NE(tpl.find("\n5 4\n"), std::string::npos) << tpl;
}

}  // namespace
