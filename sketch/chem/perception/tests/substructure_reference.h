// The ten substructure queries of the chemistry tests and the hit sets
// RDKit computed for them over the 200 NCI structures
// (data/substructure_reference.py): read by the matcher's tests and by the
// data-source searches' tests.
#pragma once

#include "sketch/chem/perception/tests/nci_structures.h"

#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace nci {

inline std::string ChemistryDataDir() { return VOKA_SOURCE_ROOT "/sketch/chem/perception/tests/data/"; }

// The lines of a text file, without carriage returns.
inline std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

struct SubstructureReference {
  std::string name;
  std::set<int32_t> hits;  // 1-based record numbers
};

inline std::vector<SubstructureReference> ReadSubstructureReference() {
  std::vector<SubstructureReference> out;
  for (const std::string& line : FileLines(ChemistryDataDir() + "nci-200-substructure-rdkit.txt")) {
    std::istringstream f(line);
    SubstructureReference r;
    std::string smarts;
    f >> r.name >> smarts;
    for (int32_t n; f >> n;) r.hits.insert(n);
    out.push_back(r);
  }
  return out;
}

// The query molfile of a reference entry.
inline Sketch* ReadQueryMolfile(const std::string& name) {
  return ReadRecord(FileLines(ChemistryDataDir() + "substructure/" + name + ".mol"));
}

}  // namespace nci
