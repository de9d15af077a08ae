// The maps of real reactions, held against a committed table.
//
// The sphere search, the descriptors and the preparation fix many numbers
// (tolerances, weights, orders, limits) that no small case decides but
// that change which map a real reaction gets. So the report tool maps a
// sample of the manually mapped reactions of testdata/reactions/mapped-300.rdf,
// as its users run it, and the map numbers it writes for every product
// record are compared with tests/data/mapped-300-maps.txt. When a change
// is meant, rewrite the table with VOKA_UPDATE_PINNED=1 and read its diff.
#include "reaction/rxmap32/tests/pinned_table.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every 15th entry, and entries whose maps turn on the sphere search's
// rules: 18 and 25 on the removal of repeated solution trees, 25 and 282 on
// the growth tolerance, 18 and 282 on the floor of the sphere weights.
constexpr int kStride = 15;
constexpr int kRuleEntries[] = {18, 25, 282};

std::vector<std::string> splitEntries(const std::string& all) {
  std::vector<std::string> entries;
  size_t at = all.find("$RFMT");
  while (at != std::string::npos) {
    size_t next = all.find("$RFMT", at + 1);
    entries.push_back(all.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return entries;
}

// "record N: m m m ..." per written product record: the map column of each
// atom line of the record's molfiles, in file order.
std::vector<std::string> writtenMaps(const std::string& written) {
  std::vector<std::string> out;
  std::istringstream in(written);
  std::string line, current;
  int record = 0;
  while (std::getline(in, line)) {
    if (line.rfind("$RFMT", 0) == 0) {
      if (record > 0) out.push_back(current);
      current = "record " + std::to_string(++record) + ":";
    } else if (line.rfind("$MOL", 0) == 0) {
      current += " |";
    } else if (record > 0 && line.size() >= 63 && line.find_first_not_of(" -.0123456789") == 31 &&
               std::isalpha(static_cast<unsigned char>(line[31]))) {
      current += " " + std::to_string(std::atoi(line.substr(60, 3).c_str()));
    }
  }
  if (record > 0) out.push_back(current);
  return out;
}

TEST(PinnedMaps, ReportToolKeepsTheMapsOfASampleOfRealReactions) {
  std::ifstream in(std::string(VOKA_TEST_DATA_DIR) + "/reactions/mapped-300.rdf");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> entries = splitEntries(all);
  ASSERT_EQ(entries.size(), 300u);
  std::string sample = "$RDFILE 1\n$DATM    12/16/26 00:00\n";
  std::vector<int> picked;
  for (int i = 0; i < 300; i += kStride) picked.push_back(i + 1);
  for (int e : kRuleEntries) picked.push_back(e);
  for (int e : picked) sample += entries[static_cast<size_t>(e - 1)];

  fs::path dir = fs::temp_directory_path() / ("rxmap_pinned_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "sample.rdf") << sample;
  std::string command = std::string("'") + RXMAP_REPORT_PATH + "' '" + (dir / "sample.rdf").string() +
                        "' --write '" + (dir / "maps.rdf").string() + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream w(dir / "maps.rdf");
  std::string written((std::istreambuf_iterator<char>(w)), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
  std::vector<std::string> got = writtenMaps(written);
  ASSERT_FALSE(got.empty());

  rxpinned::CheckAgainstTable(
      std::string(VOKA_TEST_SOURCE_DIR) + "/data/mapped-300-maps.txt",
      "# The report tool's maps of every product record (its reactant and product molfiles\n"
      "# in file order) of every 15th entry of mapped-300.rdf and of entries 18, 25 and 282;\n"
      "# written by pinned_maps_test.cpp with VOKA_UPDATE_PINNED=1.\n",
      got);
}

}  // namespace
