// The 200 NCI structures of the repository's test data, each read through
// the connection-table reader into a sketch of its own (tests and
// benchmarks share it).
#pragma once

#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_reader.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace nci {

// The records of the SD file as lines, without their "$$$$" ends.
inline std::vector<std::vector<std::string>> ReadRecords() {
  std::ifstream in(VOKA_SOURCE_ROOT "/testdata/molecules/nci-200.sdf");
  std::vector<std::vector<std::string>> out(1);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "$$$$")
      out.emplace_back();
    else
      out.back().push_back(line);
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

// One record read into a new sketch; null when the reader refuses it.
inline Sketch* ReadRecord(const std::vector<std::string>& record) {
  std::string text;
  for (const std::string& line : record) text += line + "\n";
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (!f) return nullptr;
  Sketch* s = ReadMolfileStream(f, 0);
  std::fclose(f);
  return s;
}

}  // namespace nci
