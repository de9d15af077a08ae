// Alias labels of a molfile expanded into atoms when the program's settings
// ask for it: condensed formulae with parenthesised groups, abbreviations and
// the special symbols, seen in the SMILES the program writes. A label whose
// groups written out exceed what the expansion holds stays a label.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <utility>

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

TEST(AliasLabels, ALabelTooLongWrittenOutStaysALabel) {
  ProgramDir p;
  p.Write(p.Prog("FY.CFG"), "EXPALIAS=1\n");
  // Ninety-nine CH2 groups are 297 characters written out.
  p.Write(p.Data("al.mol"), AliasMolfile("(CH2)99CH3"));
  ASSERT_EQ(p.Run({"/I:MOL", "/O:SD", "/F:" + p.Data("al.mol")}), 0);
  std::string sd = ProgramDir::Read(p.Data("al.SDF"));
  EXPECT_EQ(MolfileCounts(sd), std::make_pair(2, 1)) << sd;
  EXPECT_NE(sd.find("A    2\n(CH2)99CH3\n"), std::string::npos) << sd;
  std::string log = ProgramDir::Read(p.Prog("fy.log"));
  EXPECT_NE(log.find("Alias label too long to expand, kept as it is: atom 2 ((CH2)99CH3)"), std::string::npos)
      << log;
}

}  // namespace
