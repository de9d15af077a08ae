// The rxnfiles of an RDfile: each from its "$RXN" line to the record's
// wrapper or data fields; what the tests and the benchmark of reactions
// read from the test data.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace rxntest {

inline std::vector<std::string> RdfileReactions(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("$RXN", 0) == 0) {
      out.emplace_back();
      inside = true;
    } else if (line.rfind("$RFMT", 0) == 0 || line.rfind("$DTYPE", 0) == 0 || line.rfind("$DATUM", 0) == 0) {
      inside = false;
    }
    if (inside) out.back() += line + "\n";
  }
  return out;
}

}  // namespace rxntest
