// What a sketch file must carry back: a radical ("M  RAD"), a molfile
// valence field and an abbreviation's text, MOL to SKC to MOL through the
// command line.
#include <gtest/gtest.h>

#include <string>

#include "program_runner.h"

namespace {

// NAME.MOL to NAME.SKC to NAME.MOL; the sketch file's bytes in *sketch and
// the molfile written from it.
std::string ThroughSketch(const ProgramDir& p, const std::string& name, const char* mol, std::string* sketch) {
  p.Write(p.Data(name + ".MOL"), mol);
  EXPECT_EQ(p.Run({"/I:MOL", "/O:SKC", "/F:" + p.Data(name + ".MOL")}), 0);
  *sketch = ProgramDir::Read(p.Data(name + ".SKC"));
  EXPECT_EQ(p.Run({"/I:SKC", "/O:MOL", "/F:" + p.Data(name + ".SKC")}), 0);
  return ProgramDir::Read(p.Data(name + ".MOL"));
}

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
  std::string sketch;
  std::string back = ThroughSketch(p, "RAD", mol, &sketch);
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
  std::string sketch;
  std::string back = ThroughSketch(p, "ACID", mol, &sketch);
  EXPECT_NE(sketch.find(std::string("\x19\x07\x00\x04", 4) + "COOH"), std::string::npos);
  EXPECT_NE(back.find("\nCOOH\n"), std::string::npos) << back;
  EXPECT_EQ(MolfileCounts(back), std::make_pair(4, 3)) << back;
}

}  // namespace
