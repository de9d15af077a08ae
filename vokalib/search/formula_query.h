// Formula conditions: a formula text read as element counts or ranges
// ("C7H5NO4", "C6-8 H N0-2"; no count is 1) and compared with the counts
// of a stored structure element by element. = asks for exactly the listed
// counts (ranges inclusive) and no other element; >= for at least them
// (a range: within it), other elements free; <= at most them and no
// other element; > and < the same but not equal; <> not equal.
#pragma once

#include "sketch/chem/perception/formula_counts.h"

#include <cstdint>
#include <string>
#include <vector>

struct FormulaQuery {
  ElementCounts low{};
  ElementCounts high{};
  std::vector<int32_t> listed;  // element numbers in the order written
  ElementCounts isRange{};      // 1 where the text gave a range
  bool ranged = false;          // some element has a range
};

// False with the reason when the text is no formula.
bool ParseFormulaQuery(const std::string& text, FormulaQuery* out, std::string* error);
// Whether counts meet the query under the operator (the language's codes).
bool FormulaMeets(const FormulaQuery& query, const ElementCounts& counts, int32_t op);
// The counts of the exact formula the query names (ranges not allowed).
bool FormulaQueryCounts(const FormulaQuery& query, ElementCounts* counts);
