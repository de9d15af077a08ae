// The 200 NCI structures of the repository's test data, each read through
// the connection-table reader into a sketch of its own (tests and
// benchmarks share it).
#pragma once

#include "sketch/model/sketch.h"
#include "sketch/seams/ct_text_seam.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace nci {

inline std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}
inline size_t& Next() {
  static size_t next = 0;
  return next;
}
inline int NextLine(char* buf, int32_t size) {
  if (Next() >= Lines().size()) return 0;
  std::strncpy(buf, Lines()[Next()++].c_str(), static_cast<size_t>(size) - 1);
  buf[size - 1] = 0;
  return 1;
}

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
  Lines() = record;
  Next() = 0;
  SetMolfileMemoryTextMode(nullptr, NextLine);
  Sketch* s = ReadMolfileText();
  SetMolfileMemoryTextMode(nullptr, nullptr);
  return s;
}

}  // namespace nci
