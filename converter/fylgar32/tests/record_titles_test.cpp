// Titles of molecules without a name of their own, through the batch: each
// is titled by its own input file, never by the numbered output name that
// keeps two outputs apart.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

// The first line of every record of an SD file.
std::vector<std::string> Titles(const std::string& sd) {
  std::vector<std::string> out;
  std::istringstream in(sd);
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (first) out.push_back(line);
    first = line == "$$$$";
  }
  return out;
}

TEST(RecordTitles, SketchesCollectedInAnSdFileKeepTheirOwnNames) {
  ProgramDir p;
  // x1 is also the numbered name the batch would give a second "x".
  for (const char* name : {"x", "x1", "y"}) p.Write(p.Data(std::string(name) + ".mol"), SmallMolfile(""));
  ASSERT_EQ(p.Run({"/I:MOL", "/O:SKC", "/F:" + p.Data("*.mol")}), 0);
  ASSERT_EQ(p.Run({"/I:SKC", "/O:SD", "/F:" + p.Data("*.SKC")}), 0);
  EXPECT_EQ(Titles(ProgramDir::Read(p.Data("x.SDF"))), (std::vector<std::string>{"x", "x1", "y"}));
}

TEST(RecordTitles, TwoInputsOfOneNameGiveNumberedFilesButTheSameTitle) {
  ProgramDir p;
  // ROSDAL carries no name: the title comes from the file.
  p.Write(p.Data("x.ros"), "1-2-3");
  p.Write(p.Data("x.txt"), "1-2=3");
  ASSERT_EQ(p.Run({"/I:ROS", "/O:MOL", "/F:" + p.Data("x.*")}), 0);
  // The second output is numbered, its title is not.
  for (const char* out : {"x.MOL", "x1.MOL"}) {
    const std::string mol = ProgramDir::Read(p.Data(out));
    EXPECT_EQ(mol.substr(0, mol.find('\n')), "x") << out;
  }
}

}  // namespace
