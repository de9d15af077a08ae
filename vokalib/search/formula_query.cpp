// Reading and comparing formula conditions.
#include "vokalib/search/formula_query.h"

#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/perception/packed_formula.h"
#include "vokalib/query/query_tree.h"

#include <cctype>
#include <climits>

namespace {

// Reads digits from *at and leaves *at just past them. Without a digit it fails and *value keeps
// what the caller preset. A number above 100000 also fails, with *at still on the digit that went
// over, so ParseFormulaQuery then stops at that digit as no symbol.
bool ReadNumber(const std::string& text, size_t* at, int32_t* value) {
  size_t start = *at;
  int64_t n = 0;
  while (*at < text.size() && std::isdigit(static_cast<unsigned char>(text[*at]))) {
    n = n * 10 + (text[*at] - '0');
    if (n > 100000) return false;
    ++*at;
  }
  if (*at == start) return false;
  *value = static_cast<int32_t>(n);
  return true;
}

void SkipBlanks(const std::string& text, size_t* at) {
  while (*at < text.size() && (text[*at] == ' ' || text[*at] == '\t')) ++*at;
}

// Every element within what the text gave: a single count exactly, or
// at least / at most it, a range always within.
bool ListedMeet(const FormulaQuery& query, const ElementCounts& counts, int32_t direction) {
  // direction 0 checks both bounds, 1 only the lower, -1 only the upper. With direction 1, nine
  // carbons meet "C7" but not "C6-8", because a range is checked at both ends whatever the
  // direction.
  for (int32_t e : query.listed) {
    size_t i = static_cast<size_t>(e);
    int32_t c = counts[i];
    bool range = query.isRange[i] != 0;
    if ((range || direction <= 0) && c > query.high[i]) return false;
    if ((range || direction >= 0) && c < query.low[i]) return false;
  }
  return true;
}

// Index 0 is passed over because atomic numbers start at 1. An element listed with count 0 is
// still listed, so it is ListedMeet that holds it to zero.
bool NoOthers(const FormulaQuery& query, const ElementCounts& counts) {
  for (size_t e = 1; e < counts.size(); ++e) {
    if (counts[e] == 0) continue;
    bool listed = false;
    for (int32_t l : query.listed) listed |= static_cast<size_t>(l) == e;
    if (!listed) return false;
  }
  return true;
}

}  // namespace

// Resets *out, then takes one symbol with its optional count per round. "C6-8 H N0-2" gives C 6 to
// 8, H 1 to 1 and N 0 to 2, with C and N marked as ranges. On failure *out may hold the elements
// read so far.
bool ParseFormulaQuery(const std::string& text, FormulaQuery* out, std::string* error) {
  *out = FormulaQuery();
  size_t at = 0;
  SkipBlanks(text, &at);
  while (at < text.size()) {
    if (!std::isupper(static_cast<unsigned char>(text[at]))) {
      *error = "A formula is element symbols with counts, such as C7H5NO4.";
      return false;
    }
    std::string symbol(1, text[at++]);
    // Lower-case letters are taken greedily, so "Co" is one element while "CO" is two.
    while (at < text.size() && std::islower(static_cast<unsigned char>(text[at])) && symbol.size() < 3)
      symbol += text[at++];
    int32_t element = SymbolToAtomicNumber(symbol.c_str());
    char check[8] = {0};
    // The number is turned back into a symbol and compared, so a spelling the lookup accepts but
    // the table writes differently is refused.
    if (element < 1 || element >= kFormulaElements || symbol != AtomicNumberToSymbol(element, check)) {
      *error = symbol + " is no element.";
      return false;
    }
    for (int32_t l : out->listed)
      if (l == element) {
        *error = symbol + " is given twice.";
        return false;
      }
    int32_t low = 1, high = 1;
    if (ReadNumber(text, &at, &low)) {
      high = low;
      // The dash must follow the first count directly: in "C6 -8" the blank ends the entry and the
      // dash is then refused as no symbol.
      if (at < text.size() && text[at] == '-') {
        ++at;
        if (!ReadNumber(text, &at, &high) || high < low) {
          *error = "A range of " + symbol + " needs two counts, the smaller first.";
          return false;
        }
        out->isRange[static_cast<size_t>(element)] = 1;
        out->ranged = true;
      }
    }
    out->low[static_cast<size_t>(element)] = low;
    out->high[static_cast<size_t>(element)] = high;
    out->listed.push_back(element);
    SkipBlanks(text, &at);
  }
  if (out->listed.empty()) {
    *error = "The formula is empty.";
    return false;
  }
  return true;
}

// A strict comparison is the loose one minus equality. For "> C6-8", C7 alone counts as equal and
// fails, while C7 with an added O passes.
bool FormulaMeets(const FormulaQuery& query, const ElementCounts& counts, int32_t op) {
  bool equal = ListedMeet(query, counts, 0) && NoOthers(query, counts);
  switch (op) {
    case kOpGreaterEqual: return ListedMeet(query, counts, 1);
    case kOpGreater: return ListedMeet(query, counts, 1) && !equal;
    case kOpLessEqual: return ListedMeet(query, counts, -1) && NoOthers(query, counts);
    case kOpLess: return ListedMeet(query, counts, -1) && NoOthers(query, counts) && !equal;
    case kOpNotEqual:
    case kOpNotEqualBang: return !equal;
    default: return equal;
  }
}

// With a range there is no single formula, so it returns false and leaves counts untouched.
// Otherwise elements not listed become 0.
bool FormulaQueryCounts(const FormulaQuery& query, ElementCounts* counts) {
  if (query.ranged) return false;
  counts->fill(0);
  for (int32_t e : query.listed) (*counts)[static_cast<size_t>(e)] = query.low[static_cast<size_t>(e)];
  return true;
}
