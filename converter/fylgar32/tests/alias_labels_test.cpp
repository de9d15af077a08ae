// Alias labels of a molfile expanded into atoms when the program's settings
// ask for it: condensed formulae with parenthesised groups, abbreviations and
// the special symbols, seen in the SMILES the program writes. A label whose
// groups written out exceed what the expansion holds stays a label.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

#include "program_runner.h"

namespace {

// Ethane whose second carbon carries `label` as its alias.
std::string AliasMolfile(const std::string& label) {
  return "alias\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
         "    1.5000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
         "  1  2  1  0  0  0  0  0  0  0  0  0\n"
         "A    2\n" + label + "\nM  END\n";
}

TEST(AliasLabels, ExpandedIntoAtomsWhenTheSettingIsOn) {
  const struct {
    const char* label;
    const char* smiles;
  } kCases[] = {
      {"(CH2)3CH3", "CCCCC"},  // the group written out three times
      {"(CH2)2OH", "CCCO"},
      {"OMe", "COC"},
      {"CO2H", "CC(=O)O"},
      {"CF3", "CC(F)(F)F"},     // branches on the carbon, not a chain
      {"NO2", "CN(=O)=O"},
      {"Ph", "Cc1ccccc1"},
  };
  ProgramDir p;
  p.Write(p.Prog("FY.CFG"), "EXPALIAS=1\n");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    p.Write(p.Data("al.mol"), AliasMolfile(c.label));
    std::remove(p.Data("al.SMI").c_str());
    ASSERT_EQ(p.Run({"/I:MOL", "/O:SMI", "/F:" + p.Data("al.mol")}), 0);
    std::string smiles = ProgramDir::Read(p.Data("al.SMI")).c_str();
    while (!smiles.empty() && std::isspace(static_cast<unsigned char>(smiles.back()))) smiles.pop_back();
    EXPECT_EQ(smiles, c.smiles);
  }
}

// The x, y of every atom line of a molfile.
std::vector<std::pair<double, double>> MolfilePoints(const std::string& molfile) {
  std::vector<std::pair<double, double>> points;
  std::istringstream in(molfile);
  std::string line;
  for (int k = 0; k < 3; ++k) std::getline(in, line);
  std::getline(in, line);
  int atoms = std::stoi(line.substr(0, 3));
  for (int i = 0; i < atoms && std::getline(in, line); ++i) {
    points.push_back({std::stod(line.substr(0, 10)), std::stod(line.substr(10, 10))});
  }
  return points;
}

// A ring atom labelled CF2 takes its two fluorines on the outside of its
// ring, whichever drawing format carried the label.
TEST(AliasLabels, ARingAtomsNewAtomsStandOutsideItsRing) {
  const std::string kScf =
      "compound ;\nlinewidth 5 ;\nfont 0 \"Arial\" ;\n"
      "atom 0 10.00 10.00 ;\natom 1 37.00 10.00 ;\n"
      "atom 2 50.50 33.38 \"CF2\" 47.50 37.88 ;\n"
      "atom 3 37.00 56.77 ;\natom 4 10.00 56.77 ;\natom 5 -3.50 33.38 ;\n"
      "bond 0 1 NORMALBOND 10 10 37 10 1.00 0.00 0 ;\n"
      "bond 1 2 NORMALBOND 37 10 50.5 33.38 1.00 0.00 0 ;\n"
      "bond 2 3 NORMALBOND 50.5 33.38 37 56.77 1.00 0.00 0 ;\n"
      "bond 3 4 NORMALBOND 37 56.77 10 56.77 1.00 0.00 0 ;\n"
      "bond 4 5 NORMALBOND 10 56.77 -3.5 33.38 1.00 0.00 0 ;\n"
      "bond 5 0 NORMALBOND -3.5 33.38 10 10 1.00 0.00 0 ;\n"
      "ring 1 0 1 2 3 4 5 ;\n";
  const std::string kMol =
      "ring\n  test\n\n  6  6  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    1.5000    0.0000 C   0  0\n    1.2990    0.7500    0.0000 C   0  0\n"
      "    1.2990   -0.7500    0.0000 C   0  0\n    0.0000   -1.5000    0.0000 C   0  0\n"
      "   -1.2990   -0.7500    0.0000 C   0  0\n   -1.2990    0.7500    0.0000 C   0  0\n"
      "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\n  4  5  1  0\n  5  6  1  0\n  6  1  1  0\n"
      "A    2\nCF2\nM  END\n";
  const struct {
    const char* name;
    const char* format;
    const std::string& text;
  } kCases[] = {{"ring.scf", "SCF", kScf}, {"ring.mol", "MOL", kMol}};
  ProgramDir p;
  p.Write(p.Prog("FY.CFG"), "EXPALIAS=1\n");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    p.Write(p.Data(c.name), c.text);
    std::string out = p.Data(std::string(c.name).substr(0, 4) + ".SDF");
    std::remove(out.c_str());
    ASSERT_EQ(p.Run({std::string("/I:") + c.format, "/O:SD", "/F:" + p.Data(c.name)}), 0);
    std::string sd = ProgramDir::Read(out);
    ASSERT_EQ(MolfileCounts(sd), std::make_pair(8, 8)) << sd;
    auto points = MolfilePoints(sd);
    double cx = 0, cy = 0;
    for (int i = 0; i < 6; ++i) {
      cx += points[i].first / 6;
      cy += points[i].second / 6;
    }
    double radius = std::hypot(points[0].first - cx, points[0].second - cy);
    for (int i = 6; i < 8; ++i) {
      EXPECT_GT(std::hypot(points[i].first - cx, points[i].second - cy), radius) << "atom " << i + 1 << "\n" << sd;
    }
  }
}

// The expansion holds 159 characters written out: a label that writes out
// longer stays a label, and the log says so.
TEST(AliasLabels, ALabelTooLongWrittenOutStaysALabel) {
  const struct {
    const char* label;
    bool kept;
  } kCases[] = {
      {"(CH2)99CH3", true},   // ninety-nine CH2 groups are 297 characters
      {"(CH2)52CH3", false},  // 52 x 3 + 3 = 159 characters: still expanded
      {"(CH2)52CH2F", true},  // 160 characters: one too many
  };
  ProgramDir p;
  p.Write(p.Prog("FY.CFG"), "EXPALIAS=1\n");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    p.Write(p.Data("al.mol"), AliasMolfile(c.label));
    std::remove(p.Data("al.SDF").c_str());
    std::remove(p.Prog("fy.log").c_str());
    ASSERT_EQ(p.Run({"/I:MOL", "/O:SD", "/F:" + p.Data("al.mol")}), 0);
    std::string sd = ProgramDir::Read(p.Data("al.SDF"));
    std::string log = ProgramDir::Read(p.Prog("fy.log"));
    const std::string note = std::string("Alias label too long to expand, kept as it is: atom 2 (") + c.label + ")";
    EXPECT_EQ(log.find(note) != std::string::npos, c.kept) << log;
    EXPECT_EQ(sd.find(std::string("A    2\n") + c.label + "\n") != std::string::npos, c.kept) << sd;
    if (c.kept) {
      EXPECT_EQ(MolfileCounts(sd), std::make_pair(2, 1)) << sd;
    } else {
      EXPECT_GT(MolfileCounts(sd).first, 2) << sd;
    }
  }
}

}  // namespace
