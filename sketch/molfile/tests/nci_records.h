// The 200 records of the repository's NCI SD file (another toolkit's
// output) in the test data folder, split at "$$$$", each without its data
// fields. The caller names the folder, so that the path definition reaches
// it wherever its tests live.
#pragma once

#include <fstream>
#include <string>
#include <vector>

inline std::vector<std::string> NciRecords(const std::string& data_dir) {
  std::ifstream in(data_dir + "/molecules/nci-200.sdf");
  std::vector<std::string> out(1);
  std::string line;
  bool data = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "$$$$") {
      out.emplace_back();
      data = false;
      continue;
    }
    if (!data) out.back() += line + "\n";
    if (line.rfind("M  END", 0) == 0) data = true;
  }
  if (out.back().empty()) out.pop_back();
  return out;
}
