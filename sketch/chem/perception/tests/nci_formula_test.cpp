// The 200 NCI structures read through the connection-table reader: the
// element counts of our formula against RDKit's molecular formula (its
// charge suffix left off), and our weight against those counts times the
// element table's masses. RDKit's own weights use other masses, so only
// its counts are compared. The reference is computed by
// data/formula_reference.py and committed.
#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/perception/mol_values.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/perception/tests/nci_structures.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

using Counts = std::map<std::string, int32_t>;

std::map<int32_t, Counts> ReadReference() {
  std::ifstream in(VOKA_SOURCE_ROOT "/sketch/chem/perception/tests/data/nci-200-formula.txt");
  std::map<int32_t, Counts> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    std::string tag, formula, symbol;
    int32_t number = 0, count = 0;
    f >> tag >> number >> formula;
    if (formula == "skip") continue;
    Counts& c = out[number];
    while (f >> symbol >> count) c[symbol] = count;
  }
  return out;
}

// The element counts of a Hill formula text.
Counts ParseFormula(const std::string& text) {
  Counts c;
  for (size_t k = 0; k < text.size();) {
    if (!std::isupper(static_cast<unsigned char>(text[k]))) return {{"?", 1}};
    size_t end = k + 1;
    while (end < text.size() && std::islower(static_cast<unsigned char>(text[end]))) ++end;
    std::string symbol = text.substr(k, end - k);
    size_t digits = end;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    c[symbol] += digits > end ? std::stoi(text.substr(end, digits - end)) : 1;
    k = digits;
  }
  return c;
}

TEST(NciFormula, CountsMatchRdkitAndWeightsMatchTheTable) {
  std::map<int32_t, Counts> reference = ReadReference();
  auto records = nci::ReadRecords();
  ASSERT_EQ(records.size(), 200u);
  ASSERT_EQ(reference.size(), 200u);
  for (size_t r = 0; r < records.size(); ++r) {
    int32_t number = static_cast<int32_t>(r + 1);
    SCOPED_TRACE(number);
    SketchHolder s(nci::ReadRecord(records[r]));
    ASSERT_NE(s.s, nullptr);
    PerceiveRings(s, kPerceiveFull);
    char text[256] = "";
    GetSketchFormula(s, text, 255, 0);
    const Counts& expected = reference[number];
    EXPECT_EQ(ParseFormula(text), expected) << text;
    double weight = 0;
    for (const auto& [symbol, count] : expected) weight += count * GetElementMass(SymbolToAtomicNumber(symbol.c_str()));
    EXPECT_NEAR(GetSketchMW(s, 0), weight, 0.001);
  }
}

}  // namespace
