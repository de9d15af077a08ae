// A table of result lines committed beside a test, for results that many
// numbers of the libraries decide together: the lines got are compared
// with the table's (lines starting with '#' are comments), or, with
// VOKA_UPDATE_PINNED set, written as the new table under `head`.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace rxpinned {

inline void CheckAgainstTable(const std::string& table, const std::string& head,
                              const std::vector<std::string>& got) {
  if (std::getenv("VOKA_UPDATE_PINNED")) {
    std::ofstream out(table);
    out << head;
    for (const std::string& line : got) out << line << "\n";
    return;
  }
  std::ifstream in(table);
  std::vector<std::string> expected;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') expected.push_back(line);
  ASSERT_FALSE(expected.empty()) << table;
  std::string differences;
  int count = 0;
  for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
    std::string g = i < got.size() ? got[i] : "(none)";
    std::string x = i < expected.size() ? expected[i] : "(none)";
    if (g == x) continue;
    ++count;
    differences += "  was: " + x + "\n  now: " + g + "\n";
  }
  EXPECT_EQ(count, 0) << count << " line(s) differ from " << table << ":\n" << differences;
}

}  // namespace rxpinned
