// Hydrogens of a molfile written by the 3-D text formats, through the
// command line. Reading folds hydrogen atoms into counts on their atoms
// unless hydrogens are kept; one that marks a stereo centre stays an atom.
// A file that then lists that one hydrogen and none of the folded ones is
// read by other programs as a radical at every other atom, so once any
// hydrogen is written, all are.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "batch_replay.h"

namespace {

// (R)-1-aminoethanol with all seven hydrogens as atoms; the bond to the
// centre's hydrogen is a wedge.
const char kAminoethanol[] =
    "aminoethanol\n  test\n\n 11 10  0  0  0  0  0  0  0  0999 V2000\n"
    "    1.4911    0.1184    0.0000 C   0  0\n"
    "    0.0261   -0.2037    0.0000 C   0  0\n"
    "   -1.4389   -0.5257    0.0000 N   0  0\n"
    "   -0.2960    1.2613    0.0000 O   0  0\n"
    "    2.9561    0.4404    0.0000 H   0  0\n"
    "    1.8131   -1.3467    0.0000 H   0  0\n"
    "    1.1690    1.5834    0.0000 H   0  0\n"
    "    0.3481   -1.6687    0.0000 H   0  0\n"
    "   -1.8926   -1.9555    0.0000 H   0  0\n"
    "   -2.4504    0.5820    0.0000 H   0  0\n"
    "   -1.7257    1.7149    0.0000 H   0  0\n"
    "  1  2  1  0\n  2  3  1  0\n  2  4  1  0\n  1  5  1  0\n  1  6  1  0\n"
    "  1  7  1  0\n  2  8  1  1\n  3  9  1  0\n  3 10  1  0\n  4 11  1  0\n"
    "M  END\n";

// Ethanol with its six hydrogens as atoms, none of them on a wedge.
const char kEthanol[] =
    "ethanol\n  test\n\n  9  8  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0\n"
    "    1.5000    0.0000    0.0000 C   0  0\n"
    "    2.2500    1.3000    0.0000 O   0  0\n"
    "   -0.5000    0.9000    0.0000 H   0  0\n"
    "   -0.5000   -0.9000    0.0000 H   0  0\n"
    "   -1.0000    0.0000    0.0000 H   0  0\n"
    "    2.0000   -0.9000    0.0000 H   0  0\n"
    "    1.8000    0.5000    0.9000 H   0  0\n"
    "    3.2000    1.3000    0.0000 H   0  0\n"
    "  1  2  1  0\n  2  3  1  0\n  1  4  1  0\n  1  5  1  0\n  1  6  1  0\n"
    "  2  7  1  0\n  2  8  1  0\n  3  9  1  0\n"
    "M  END\n";

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// Atoms and hydrogen atoms that a file of the format lists.
struct Census {
  int atoms = 0;
  int hydrogens = 0;
};

Census Count(const std::string& format, const std::string& text) {
  Census c;
  std::istringstream in(text);
  bool atom_section = false;
  int line_no = 0;
  for (std::string line; std::getline(in, line); ++line_no) {
    std::vector<std::string> w = Words(line);
    std::string symbol;
    if (format == "HIN") {
      if (w.size() > 3 && w[0] == "atom") symbol = w[3];
    } else if (format == "ALC") {
      if (line_no > 0 && w.size() > 5 && w[1].find('.') == std::string::npos) symbol = w[1];
    } else if (format == "PCM") {
      if (w.size() > 2 && w[0] == "AT") symbol = w[2] == "5:" ? "H" : "other";
    } else if (format == "SY2") {
      if (line.rfind("@<TRIPOS>", 0) == 0) atom_section = line == "@<TRIPOS>ATOM";
      else if (atom_section && w.size() > 5) symbol = w[5];
    }
    if (symbol.empty()) continue;
    ++c.atoms;
    c.hydrogens += symbol == "H";
  }
  return c;
}

TEST(CountedHydrogensOutput, HydrogensOfTheInputAreWrittenAllOrNone) {
  struct Case {
    const char* input;
    const char* format;
    bool keep;
    int atoms;
    int hydrogens;
  } cases[] = {
      // The centre's hydrogen stays an atom: the six folded ones follow it.
      {kAminoethanol, "HIN", false, 11, 7},
      {kAminoethanol, "ALC", false, 11, 7},
      {kAminoethanol, "PCM", false, 11, 7},
      {kAminoethanol, "SY2", false, 11, 7},
      // Every hydrogen folded: the heavy atoms alone, as asked.
      {kEthanol, "HIN", false, 3, 0},
      {kEthanol, "ALC", false, 3, 0},
      {kEthanol, "PCM", false, 3, 0},
      {kEthanol, "SY2", false, 3, 0},
      // Hydrogens kept on reading are written as they were read.
      {kEthanol, "HIN", true, 9, 6},
      {kEthanol, "ALC", true, 9, 6},
      {kEthanol, "PCM", true, 9, 6},
      {kEthanol, "SY2", true, 9, 6},
      {kAminoethanol, "HIN", true, 11, 7},
  };
  for (const Case& c : cases) {
    ProgramDir p;
    if (c.keep) p.Write(p.Prog("FY.CFG"), "KEEPH=1\n");
    p.Write(p.Data("m.mol"), c.input);
    BatchRun r = RunBatch(p, "MOL", c.format, p.Data("m.mol"));
    std::string what = std::string(c.format) + (c.keep ? " kept " : " ") + Words(c.input)[0];
    EXPECT_EQ(SanitizerReport(r.errors), "") << what;
    ASSERT_EQ(r.status, 0) << what << "\n" << r.log;
    const std::string out = ProgramDir::Read(p.Data(std::string("m.") + c.format));
    Census n = Count(c.format, out);
    EXPECT_EQ(n.atoms, c.atoms) << what << "\n" << out;
    EXPECT_EQ(n.hydrogens, c.hydrogens) << what << "\n" << out;
  }
}

// The hydrogens that come out of their counts are bonded to their atom a
// bond length away, not piled on it.
TEST(CountedHydrogensOutput, WrittenHydrogensAreBondedApartFromTheirAtom) {
  ProgramDir p;
  p.Write(p.Data("m.mol"), kAminoethanol);
  BatchRun r = RunBatch(p, "MOL", "HIN", p.Data("m.mol"));
  ASSERT_EQ(r.status, 0) << r.log;
  std::istringstream in(ProgramDir::Read(p.Data("m.HIN")));
  std::vector<std::vector<std::string>> atoms;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> w = Words(line);
    if (w.size() > 10 && w[0] == "atom") atoms.push_back(w);
  }
  ASSERT_EQ(atoms.size(), 11u);
  int checked = 0;
  for (const auto& a : atoms) {
    if (a[3] != "H") continue;
    // "atom n - H ** - q x y z 1 partner s"
    ASSERT_EQ(a[10], "1") << a[1];
    const auto& heavy = atoms.at(std::stoi(a[11]) - 1);
    EXPECT_NE(heavy[3], "H") << a[1];
    double dx = std::stod(a[7]) - std::stod(heavy[7]), dy = std::stod(a[8]) - std::stod(heavy[8]);
    double d2 = dx * dx + dy * dy;
    EXPECT_GT(d2, 0.5) << a[1];
    EXPECT_LT(d2, 2.0) << a[1];
    ++checked;
  }
  EXPECT_EQ(checked, 7);
}

}  // namespace
