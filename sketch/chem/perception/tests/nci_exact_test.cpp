// The exact test over the 200 NCI structures: every structure equals
// itself read with its atoms in another order, and the answer for any two
// structures is the same in both directions.
#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Reads a fixed-width column by character offset, because neighbouring three-digit numbers may
// touch: "100101" gives 100 at offset 0 and 101 at offset 3. A line that ends before the column
// gives 0, as does a blank column.
int32_t Field(const std::string& line, size_t at, size_t width) {
  return line.size() > at ? std::atoi(line.substr(at, width).c_str()) : 0;
}

std::string Number3(int32_t n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%3d", n);
  return buf;
}

// The record with its atom lines shuffled and every atom number (bond
// lines, charge lines) following its atom.
std::vector<std::string> ShuffleAtoms(const std::vector<std::string>& record, uint32_t seed) {
  std::vector<std::string> out = record;
  int32_t atoms = Field(record[3], 0, 3), bonds = Field(record[3], 3, 3);
  std::vector<int32_t> order(static_cast<size_t>(atoms));
  for (int32_t i = 0; i < atoms; ++i) order[static_cast<size_t>(i)] = i;
  std::mt19937 rng(seed);
  std::shuffle(order.begin(), order.end(), rng);
  // Indexed by the old 1-based atom number, so slot 0 stays unused.
  std::vector<int32_t> newNumber(static_cast<size_t>(atoms) + 1);
  for (int32_t k = 0; k < atoms; ++k) {
    out[4 + static_cast<size_t>(k)] = record[4 + static_cast<size_t>(order[static_cast<size_t>(k)])];
    // If order starts with 2, old atom 3 becomes the first atom line and newNumber[3] is 1.
    newNumber[static_cast<size_t>(order[static_cast<size_t>(k)]) + 1] = k + 1;
  }
  for (int32_t k = 0; k < bonds; ++k) {
    std::string& line = out[4 + static_cast<size_t>(atoms + k)];
    // Both old numbers are read before the assignment replaces the line; everything from column 6
    // on, the bond type first, is kept as it was.
    line = Number3(newNumber[static_cast<size_t>(Field(line, 0, 3))]) +
           Number3(newNumber[static_cast<size_t>(Field(line, 3, 3))]) + line.substr(6);
  }
  for (size_t i = 4 + static_cast<size_t>(atoms + bonds); i < out.size(); ++i) {
    std::string& line = out[i];
    if (line.rfind("M  CHG", 0) != 0) continue;
    int32_t n = Field(line, 6, 3);
    for (int32_t k = 0; k < n; ++k) {
      // Entries follow the nine-character head at eight characters each, four for the atom and
      // four for the charge, so the second starts at 17. The replacement is also four wide, which
      // keeps later offsets valid.
      size_t at = 9 + 8 * static_cast<size_t>(k);
      char buf[8];
      std::snprintf(buf, sizeof buf, " %3d", newNumber[static_cast<size_t>(Field(line, at, 4))]);
      line.replace(at, 4, buf);
    }
  }
  return out;
}

TEST(NciExact, EachStructureEqualsItselfInAnotherAtomOrder) {
  auto records = nci::ReadRecords();
  ASSERT_EQ(records.size(), 200u);
  std::vector<std::string> failures;
  for (size_t r = 0; r < records.size(); ++r) {
    SketchHolder a(nci::ReadRecord(records[r]));
    // Seeding by record number repeats the same shuffle on every run of a build, so a failing
    // record can be reproduced.
    SketchHolder b(nci::ReadRecord(ShuffleAtoms(records[r], static_cast<uint32_t>(r + 1))));
    ASSERT_TRUE(a.s && b.s);
    if (ExactMatch(a, b) != 1 || ExactMatch(b, a) != 1) failures.push_back(std::to_string(r + 1));
  }
  // The streamed message is evaluated only on failure, so front() is never called on an empty
  // list.
  EXPECT_TRUE(failures.empty()) << failures.size() << " records, the first " << failures.front();
}

TEST(NciExact, AnswersAreSymmetric) {
  auto records = nci::ReadRecords();
  std::vector<Sketch*> mols;
  for (const auto& record : records) mols.push_back(nci::ReadRecord(record));
  int32_t equal = 0;
  for (size_t i = 0; i < mols.size(); ++i)
    for (size_t j : {i + 1, i + 7}) {
      // Each structure meets only its next and seventh-next neighbour: 199 + 193 = 392 pairs for
      // 200 records, instead of all 19900.
      if (j >= mols.size()) continue;
      int ab = ExactMatch(mols[i], mols[j]);
      EXPECT_EQ(ab, ExactMatch(mols[j], mols[i])) << i + 1 << " and " << j + 1;
      equal += ab;
    }
  EXPECT_EQ(equal, 0);  // no two of these records hold the same structure
  for (Sketch* s : mols) DisposeSketch(s);
}

}  // namespace
