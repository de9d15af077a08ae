// What a sketch file must carry back: a radical ("M  RAD"), a molfile
// valence field and an abbreviation's text, MOL to SKC to MOL through the
// command line.
#include <gtest/gtest.h>

#include <string>

#include "program_runner.h"

namespace {

TEST(SketchRoundTrip, RadicalAndValenceFieldSurvive) {
  // Methyl radical bonded to a sulfur whose valence field says 2 (no H).
  const char* mol =
      "rad\n  test\n\n"
      "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    1.5000    0.0000    0.0000 S   0  0  0  0  0  2  0  0  0  0  0  0\n"
      "  1  2  1  0  0  0  0\n"
      "M  RAD  1   1   2\n"
      "M  END\n";
  ProgramDir p;
  p.Write(p.Data("RAD.MOL"), mol);
  ASSERT_EQ(p.Run({"/I:MOL", "/O:SKC", "/F:" + p.Data("RAD.MOL")}), 0);
  ASSERT_EQ(p.Run({"/I:SKC", "/O:MOL", "/F:" + p.Data("RAD.SKC")}), 0);
  // The second run writes RAD.MOL anew from the sketch file.
  std::string back = ProgramDir::Read(p.Data("RAD.MOL"));
  EXPECT_NE(back.find("M  RAD  1   1   2\n"), std::string::npos) << back;
  // The sulfur's atom line keeps 2 in its valence column (columns 49-51).
  size_t s = back.find(" S   0");
  ASSERT_NE(s, std::string::npos) << back;
  size_t start = back.rfind('\n', s) + 1;
  EXPECT_EQ(back.substr(start + 48, 3), "  2") << back;
}

TEST(SketchRoundTrip, AbbreviationKeepsItsText) {
  // Propyl whose last atom is the group "COOH" (a "G" block).
  const char* mol =
      "acid\n  test\n\n"
      "  4  3  0  0  0  0  0  0  0  0  2\n"
      "    0.0000    0.8666    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    1.0000    0.8666    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    1.5000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
      "    2.5000    0.0000    0.0000     0  0  0  0  0  0  0  0  0  0  0  0\n"
      "  1  2  1  0  0  0  0\n"
      "  2  3  1  0  0  0  0\n"
      "  3  4  1  0  0  0  0\n"
      "G    4  3\nCOOH\n"
      "M  END\n";
  ProgramDir p;
  p.Write(p.Data("ACID.MOL"), mol);
  ASSERT_EQ(p.Run({"/I:MOL", "/O:SKC", "/F:" + p.Data("ACID.MOL")}), 0);
  std::string sketch = ProgramDir::Read(p.Data("ACID.SKC"));
  EXPECT_NE(sketch.find(std::string("\x19\x07\x00\x04", 4) + "COOH"), std::string::npos);
  ASSERT_EQ(p.Run({"/I:SKC", "/O:MOL", "/F:" + p.Data("ACID.SKC")}), 0);
  std::string back = ProgramDir::Read(p.Data("ACID.MOL"));
  EXPECT_NE(back.find("\nCOOH\n"), std::string::npos) << back;
  EXPECT_EQ(MolfileCounts(back), std::make_pair(4, 3)) << back;
}

}  // namespace
