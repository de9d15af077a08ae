// Formal charges of files Open Babel wrote in formats that keep them apart
// from the partial charges (MOL2's "charge" attribute) or do not keep them
// at all (HIN: partial charges only, taken from the bonds): a quaternary
// ammonium and a nitro group keep +1, +1 and -1 through the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {
namespace fs = std::filesystem;

// The values of every "M  CHG" entry of a molfile, sorted.
std::vector<int> Charges(const std::string& molfile) {
  std::vector<int> values;
  std::istringstream in(molfile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("M  CHG", 0) != 0) continue;
    std::istringstream f(line.substr(6));
    int n = 0, atom = 0, value = 0;
    f >> n;
    for (int i = 0; i < n && (f >> atom >> value); ++i) values.push_back(value);
  }
  std::sort(values.begin(), values.end());
  return values;
}

TEST(ChargedInput, OpenBabelFilesKeepTheirFormalCharges) {
  struct Case {
    const char* file;
    const char* format;
    const char* out;
  } cases[] = {{"obabel-charged.mol2", "/I:SY2", "CHARGED.MOL"},
               {"obabel-charged.hin", "/I:HIN", "CHARGED.MOL"}};
  for (const Case& c : cases) {
    ProgramDir p;
    fs::copy_file(std::string(FYLGAR32_SCRIPT_DIR) + "/data/" + c.file, p.Data("charged.in"));
    EXPECT_EQ(p.Run({c.format, "/O:MOL", "/F:" + p.Data("charged.in")}), 0) << c.file;
    std::string out;
    for (auto& e : fs::directory_iterator(p.Data(""))) {
      if (e.path().extension() == ".MOL") out = ProgramDir::Read(e.path().string());
    }
    EXPECT_EQ(Charges(out), (std::vector<int>{-1, 1, 1})) << c.file << "\n" << out;
  }
}

}  // namespace
