/*
 * Checks formula parsing and comparison without a database. A text is parsed into a FormulaQuery,
 * which FormulaMeets then compares with a molecule's element counts under a given operator;
 * refused texts must leave an error message.
 */
#include "vokalib/query/query_tree.h"
#include "vokalib/search/formula_query.h"

#include <gtest/gtest.h>

namespace {

// The array is indexed by atomic number and starts zeroed, so an element left out of the list
// counts as absent.
ElementCounts Counts(std::initializer_list<std::pair<int32_t, int32_t>> list) {
  ElementCounts counts{};
  for (auto [element, n] : list) counts[static_cast<size_t>(element)] = n;
  return counts;
}

TEST(FormulaQuery, ComparesElementByElement) {
  // Nitrobenzoic acid C7H5NO4, and a chlorinated relative C7H4ClNO4.
  ElementCounts acid = Counts({{6, 7}, {1, 5}, {7, 1}, {8, 4}});
  ElementCounts chloro = Counts({{6, 7}, {1, 4}, {17, 1}, {7, 1}, {8, 4}});
  struct Case {
    const char* formula;
    int32_t op;
    bool acid, chloro;
  } cases[] = {
      {"C7H5NO4", kOpEqual, true, false},
      {"C7 H5 N O4", kOpEqual, true, false},  // no count is one, blanks free
      {"C7H5N2O4", kOpEqual, false, false},
      {"C7H5NO4", kOpGreaterEqual, true, false},
      {"C7H4NO4", kOpGreaterEqual, true, true},
      {"C7NO4", kOpGreaterEqual, true, true},
      {"C7NO4", kOpEqual, false, false},  // hydrogens unlisted must be absent
      {"C7H4-5NO4", kOpEqual, true, false},
      {"C7H4-5ClNO4", kOpEqual, false, true},
      {"C7H4-5Cl0-1NO4", kOpEqual, true, true},
      {"C7H5NO4", kOpGreater, false, false},
      {"C6H4NO4", kOpGreater, true, true},
      {"C8H6N2O5", kOpLessEqual, true, false},  // no Cl allowed
      {"C8H6N2O5Cl", kOpLess, true, true},
      {"C7H5NO4", kOpLess, false, false},
      {"C7H5NO4", kOpNotEqual, false, true},
  };
  // Ordering operators look at each element, not at a total. C6H4NO4 with kOpGreater accepts the
  // acid because C 7 > 6 and H 5 > 4 while N and O are equal; C7H5NO4 fails against the acid
  // itself because no count is larger.
  for (const Case& c : cases) {
    FormulaQuery query;
    std::string error;
    ASSERT_TRUE(ParseFormulaQuery(c.formula, &query, &error)) << c.formula << ": " << error;
    EXPECT_EQ(FormulaMeets(query, acid, c.op), c.acid) << c.formula << " op " << c.op;
    EXPECT_EQ(FormulaMeets(query, chloro, c.op), c.chloro) << c.formula << " op " << c.op;
  }
}

TEST(FormulaQuery, RefusesWhatIsNoFormula) {
  // Among these are a range with no end (C2-), a reversed range (C3-2) and an element listed twice
  // (CHC).
  for (const char* bad : {"", "  ", "c7", "CO2x", "Xx", "C2-", "C3-2", "CHC", "C7-H", "C999999"}) {
    FormulaQuery query;
    std::string error;
    EXPECT_FALSE(ParseFormulaQuery(bad, &query, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
  FormulaQuery cobalt;
  std::string error;
  ASSERT_TRUE(ParseFormulaQuery("CoCO", &cobalt, &error));
  // Co is taken as one two-letter symbol before C and O are read, and listed keeps the order of
  // the text: 27, 6, 8.
  EXPECT_EQ(cobalt.listed, (std::vector<int32_t>{27, 6, 8}));
}

}  // namespace
