// The structures the add-in's program tests and benchmarks write tables of:
// the benzene-ring records of the NCI sample and benzene with R1 as core.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace quadrel_samples {

// Benzene with R1 on one ring atom, as a molfile.
inline constexpr char kBenzeneR1[] =
    "\n  quadrel\n\n  7  7  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    1.4000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.2124    0.7000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    1.2124   -0.7000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.0000   -1.4000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -1.2124   -0.7000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -1.2124    0.7000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.0000    2.8000    0.0000 R#  0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  2  0\n  2  3  1  0\n  3  4  2  0\n  4  5  1  0\n  5  6  2  0\n  6  1  1  0\n"
    "  1  7  1  0\nM  RGP  1   7   1\nM  END\n";

// The first `count` records of the SD file `sdf` whose SMILES holds a
// phenyl ring.
inline std::string BenzeneRecords(const std::string& sdf, int count) {
  std::ifstream in(sdf);
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str(), out;
  size_t pos = 0;
  for (int taken = 0; taken < count && pos < text.size();) {
    size_t end = text.find("$$$$\n", pos);
    if (end == std::string::npos) break;
    std::string record = text.substr(pos, end + 5 - pos);
    pos = end + 5;
    size_t smiles = record.find("<SMILES>");
    size_t line = smiles == std::string::npos ? smiles : record.find('\n', smiles);
    if (line == std::string::npos) continue;
    std::string value = record.substr(line + 1, record.find('\n', line + 1) - line - 1);
    if (value.find("c1ccccc1") == std::string::npos) continue;
    out += record;
    ++taken;
  }
  return out;
}

}  // namespace quadrel_samples
