// Codes and maps of real reactions, held against a committed table.
//
// Every number of the mapping search and of the hash codes (weights,
// tolerances, orders, limits) decides what a user gets back; most of them
// change no hand-made case. So a sample of the manually mapped reactions of
// testdata/reactions/mapped-300.rdf is classified as a program does it,
// through PVType and PVTypeV2 on a file of one entry, and the codes of every
// product and the library's own map of the last product are compared with
// tests/data/mapped-300-pinned.txt. A change to any such number shows up as
// a difference listed by entry. When a change is meant, rewrite the table
// with VOKA_UPDATE_PINNED=1 and read its diff.
#include "reaction/rxmap32/tests/pinned_table.h"
#include "reaction/rxtype32/rxtype32.h"
#include "reaction/rxtype32/tests/rx_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Entries 1, 16, 31, ... of the file: spread over its kinds of chemistry,
// small enough to map in a few seconds under the sanitizers. Further
// entries whose maps turn on the sphere search's rules: 18 on the removal
// of repeated solution trees and the floor of the sphere weights, 25 on the
// repeated trees and the growth tolerance, 282 on the tolerance and the
// floor.
constexpr int kStride = 15;
constexpr int kRuleEntries[] = {18, 25, 282};

// The option files of the second generation: the preset, and one that turns
// every option away from it (three spheres, no plain-carbon sphere, repeated
// values counted, elements kept apart).
const char* const kPlainOptions =
    "MAX_SPHERES         3\n"
    "ALKYL_PROGRESS      0\n"
    "NORM_HASH           0\n"
    "UNITE_ELEMENTS      0\n";

struct Entry {
  int number = 0;
  std::string text;  // from its $RFMT line on
  int products = 0;
};

std::vector<Entry> readEntries(const std::string& path) {
  std::ifstream in(path);
  std::vector<Entry> entries;
  std::string line;
  bool counts = false;
  while (std::getline(in, line)) {
    if (line.rfind("$RFMT", 0) == 0) {
      entries.push_back(Entry{static_cast<int>(entries.size()) + 1, "", 0});
    }
    if (entries.empty()) continue;
    Entry& e = entries.back();
    e.text += line + "\n";
    if (line.rfind("$RXN", 0) == 0) {
      counts = true;
      continue;
    }
    if (counts && line.size() >= 6 && line.find_first_not_of(" 0123456789") == std::string::npos) {
      e.products = std::stoi(line.substr(3, 3));
      counts = false;
    }
  }
  return entries;
}

struct Texts {
  explicit Texts(int products)
      : error(RX_ERROR_TEXT_HEAD + RX_ERROR_TEXT_PER_PRODUCT * products + 1),
        c0(RX_CODE_TEXT_PER_PRODUCT * products + 1),
        c1(c0.size()),
        c2(c0.size()) {}
  std::vector<char> error, c0, c1, c2;
  std::string line(const char* tag, int32_t status) const {
    std::ostringstream ss;
    ss << tag << " " << status << " | " << c0.data() << " | " << c1.data() << " | " << c2.data();
    return ss.str();
  }
};

// The library's own map of the last product: the map number of each of the
// product's atoms, then of each reactant's atoms.
std::string lastMaps() {
  std::vector<RxMolRecord> mols(15);
  RxReactionRecord rxn{};
  std::vector<int16_t> maps(300 * 15);
  std::vector<unsigned char> flags(900 * 15);
  std::vector<int32_t> rings(600 * 15);
  pv_rxn_data(mols.data(), &rxn, maps.data(), flags.data(), rings.data());
  std::ostringstream ss;
  ss << "maps";
  for (int c = 0; c <= rxn.neduct && c < 15; ++c) {
    ss << " |";
    for (int a = 1; a <= mols[static_cast<size_t>(c)].natoms; ++a) ss << " " << maps[static_cast<size_t>(c) * 300 + a];
  }
  return ss.str();
}

// Lines of one entry: "entry N <what> ...".
std::vector<std::string> classify(const rxfix::TempDir& dir, const Entry& e) {
  std::string rdf = dir.file("entry.rdf");
  dir.write("entry.rdf", "$RDFILE 1\n$DATM    12/16/26 00:00\n" + e.text);
  dir.write("plain.opt", kPlainOptions);
  std::string head = "entry " + std::to_string(e.number) + " ";
  std::vector<std::string> out;
  Texts t(e.products);
  int32_t s = PVType(rdf.c_str(), nullptr, t.error.data(), t.c0.data(), t.c1.data(), t.c2.data());
  out.push_back(head + t.line("v1", s));
  out.push_back(head + lastMaps());
  s = PVTypeV2(rdf.c_str(), "", t.error.data(), t.c0.data(), t.c1.data(), t.c2.data());
  out.push_back(head + t.line("v2", s));
  std::string plain = dir.file("plain.opt");
  s = PVTypeV2(rdf.c_str(), plain.c_str(), t.error.data(), t.c0.data(), t.c1.data(), t.c2.data());
  out.push_back(head + t.line("v2-plain", s));
  return out;
}

TEST(PinnedCodes, SampleOfRealReactionsKeepsItsCodesAndMaps) {
  RX_IN_CHILD({
    std::vector<Entry> entries =
        readEntries(std::string(VOKA_TEST_DATA_DIR) + "/reactions/mapped-300.rdf");
    ASSERT_EQ(entries.size(), 300u);
    rxfix::TempDir dir;
    std::vector<std::string> got;
    std::vector<size_t> picked;
    for (size_t i = 0; i < entries.size(); i += kStride) picked.push_back(i);
    for (int e : kRuleEntries) picked.push_back(static_cast<size_t>(e - 1));
    for (size_t i : picked)
      for (std::string& line : classify(dir, entries[i])) got.push_back(line);

    rxpinned::CheckAgainstTable(
        rxfix::fixture("mapped-300-pinned.txt"),
        "# Codes (status | level 0 | level 1 | level 2) and the library's own map of the last\n"
        "# product of every 15th entry of mapped-300.rdf and of entries 18, 25 and 282;\n"
        "# written by pinned_codes_test.cpp with VOKA_UPDATE_PINNED=1.\n",
        got);
  });
}

}  // namespace
