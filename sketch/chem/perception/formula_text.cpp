/*
 * Turns element counts into a formula text, a percentage composition, a weight and an exact mass,
 * and orders two sets of counts for sorting. The texts and the comparison share one element order,
 * built at first use and then kept. Weights use the average masses of the element table; exact
 * masses use a table read from a file, or rounded average masses while none is loaded. That table
 * and the number of decimals are the state that lasts between calls.
 */
#include "sketch/chem/perception/formula_text.h"

#include "core/files/directories.h"
#include "core/files/text_files.h"
#include "core/strings/numbers.h"
#include "core/strings/string_copy.h"
#include "sketch/chem/perception/element_table.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kLastElement = 103;
constexpr int32_t kLutetium = 71;
constexpr int32_t kLawrencium = 103;

// Carbon, hydrogen, then the rest sorted by symbol. Element 103 is left out of the sort and placed
// right behind 71 whatever its symbol, so the array fills exactly: 2 + 100 + 1 = 103.
std::array<int32_t, kLastElement> BuildHillOrder() {
  std::array<int32_t, kLastElement> order{};
  std::vector<std::pair<std::string, int32_t>> rest;
  char symbol[8];
  for (int32_t e = 1; e <= kLastElement; ++e)
    if (e != 6 && e != 1 && e != kLawrencium) rest.emplace_back(AtomicNumberToSymbol(e, symbol), e);
  std::sort(rest.begin(), rest.end());
  size_t n = 0;
  order[n++] = 6;
  order[n++] = 1;
  for (const auto& r : rest) {
    order[n++] = r.second;
    if (r.second == kLutetium) order[n++] = kLawrencium;
  }
  return order;
}

// Elements in formula order: the Hill table, then 104..255 ascending.
template <typename F>
void ForEachInFormulaOrder(F f) {
  const int32_t* hill = HillOrderTable();
  for (int32_t k = 0; k < kLastElement; ++k)
    if (!f(hill[k])) return;
  for (int32_t e = kLastElement + 1; e <= 255; ++e)
    if (!f(e)) return;
}

int32_t g_precision = 2;

// Elements the file gives no mass for stay at 0 and add nothing to an exact mass.
struct ExactMasses {
  double mass[256] = {};
  bool loaded = false;
};
ExactMasses g_exact;

void TrimRight(char* text, const char* cut) {
  size_t n = std::strlen(text);
  while (n > 0 && std::strchr(cut, text[n - 1])) text[--n] = 0;
}

// Columns first..last (1-based) of the line, cut at its end.
std::string Columns(const char* line, size_t first, size_t last) {
  size_t len = std::strlen(line);
  if (len < first) return std::string();
  return std::string(line + first - 1, std::min(len, last) - (first - 1));
}

}  // namespace

const int32_t* HillOrderTable() {
  static const std::array<int32_t, kLastElement> order = BuildHillOrder();
  return order.data();
}

int FormatHillFormula(const ElementCounts& counts, char* text, int32_t size) {
  if (!text || size < 0) return 0;
  text[0] = 0;
  int result = 1;
  ForEachInFormulaOrder([&](int32_t e) {
    int32_t n = counts[static_cast<size_t>(e)];
    if (n <= 0) return true;
    // Stops while the text is still whole elements: with size 20, an element is added only while
    // the text has at most 15 characters. The part written so far is kept.
    if (static_cast<int32_t>(std::strlen(text)) > size - 5) {
      result = 0;
      return false;
    }
    char part[24], symbol[8];
    if (n > 1)
      std::snprintf(part, sizeof part, "%s%d", AtomicNumberToSymbol(e, symbol), static_cast<int>(n));
    else
      std::snprintf(part, sizeof part, "%s", AtomicNumberToSymbol(e, symbol));
    QELstrncat(text, part, size);
    return true;
  });
  return result;
}

void FormatComposition(const ElementCounts& counts, char* text, int32_t size) {
  if (!text || size < 0) return;
  text[0] = 0;
  double total = 0;
  for (int32_t e = 1; e <= 255; ++e) total += counts[static_cast<size_t>(e)] * GetElementMass(e);
  double percent = 0;
  ForEachInFormulaOrder([&](int32_t e) {
    int32_t n = counts[static_cast<size_t>(e)];
    if (n <= 0) return true;
    if (total > 0) percent = n * GetElementMass(e) * 100.0 / total;
    // An entry takes 14 characters (4 for the symbol, 6 for the number, the percent sign, 3
    // spaces), which this margin covers together with the NUL.
    if (static_cast<int32_t>(std::strlen(text)) >= size - 17) return false;
    char entry[64], symbol[8];
    std::snprintf(entry, sizeof entry, "%-4s%6.2f%%   ", AtomicNumberToSymbol(e, symbol), percent);
    QELstrncat(text, entry, size);
    return true;
  });
  TrimRight(text, " \n\r");
}

// A null set sorts last. Sets without carbon come before those with it, and among them those
// without hydrogen come first.
int CompareFormulaCounts(const ElementCounts* a, const ElementCounts* b) {
  if (!a) return b ? 1 : 0;
  if (!b) return -1;
  bool ca = (*a)[6] > 0, cb = (*b)[6] > 0;
  if (ca != cb) return ca ? 1 : -1;
  if (!ca) {
    bool ha = (*a)[1] > 0, hb = (*b)[1] > 0;
    if (ha != hb) return ha ? 1 : -1;
  }
  const int32_t* hill = HillOrderTable();
  bool seenInBoth = false;
  for (int32_t k = 0; k < kLastElement; ++k) {
    int32_t e = hill[k], x = (*a)[static_cast<size_t>(e)], y = (*b)[static_cast<size_t>(e)];
    if (x == y) {
      if (x > 0) seenInBoth = true;
      continue;
    }
    // Until a shared element is met, the set holding the earlier element goes first, so Ag
    // precedes Au. After one, the smaller count does, zero included: C2H6 precedes C2H6O.
    if (!seenInBoth && (x == 0 || y == 0)) return x != 0 ? -1 : 1;
    return x < y ? -1 : 1;
  }
  return 0;
}

double FormulaWeight(const ElementCounts& counts, double shift) {
  double w = 0;
  for (int32_t e = 0; e <= 255; ++e)
    if (counts[static_cast<size_t>(e)] > 0) w += counts[static_cast<size_t>(e)] * GetElementMass(e);
  return w + shift;
}

double FormulaExactMass(const ElementCounts& counts, int32_t shift) {
  double m = 0;
  for (int32_t e = 0; e <= 255; ++e) {
    int32_t n = counts[static_cast<size_t>(e)];
    if (n <= 0) continue;
    m += n * (g_exact.loaded ? g_exact.mass[e] : static_cast<double>(GetElementNominalMass(e)));
  }
  return m + shift;
}

void SetMolValuePrecision(int32_t places) { g_precision = places < 0 ? 0 : (places > 6 ? 6 : places); }
int32_t GetMolValuePrecisionForTest() { return g_precision; }

void FormatMolValue(double value, char* out32) {
  std::snprintf(out32, 32, "%.*f", static_cast<int>(g_precision), value);
}

int LoadExactMassTable(const char* name) {
  // Cleared first, so an empty name unloads the table with success, and a failed load falls back
  // to rounded masses.
  g_exact.loaded = false;
  if (!name || !*name) return 1;
  FILE* probe = std::fopen(name, "r");
  if (!probe) return 0;
  std::fclose(probe);
  FILE* f = QELOpenAsciiFile(name, "r", 0, kQELDirProgram2);
  if (!f) return 0;
  ExactMasses table;
  char line[112];
  int result = 0;
  bool more = QELGetLine(f, line, sizeof line) != 0;
  if (more) {
    for (int32_t n = 1; n <= 256 && more; ++n) {
      std::string symbol = Columns(line, 1, 3), field = Columns(line, 12, 22);
      while (!symbol.empty() && symbol.back() == ' ') symbol.pop_back();
      while (!field.empty() && std::strchr(" \n\t", field.back())) field.pop_back();
      if (!field.empty()) {
        double value = QELatof(field.c_str());
        char expected[8];
        // Up to 103 the line number is the element number, and a line with a mass must carry that
        // element's symbol in the same case. One mismatch rejects the whole file.
        if (n <= kLastElement) {
          if (symbol != AtomicNumberToSymbol(n, expected)) {
            result = 0;
            break;
          }
          table.mass[n] = value;
          result = 1;
        } else {
          int32_t e = SymbolToAtomicNumber(symbol.c_str());
          // Later lines are placed by symbol. The range keeps special codes such as 261 outside
          // the array and stops them replacing masses of 1..103.
          if (e > kLastElement && e <= 255) {
            table.mass[e] = value;
            result = 1;
          }
        }
      }
      more = QELGetLine(f, line, sizeof line) != 0;
    }
    // The file must have been read to its end.
    if (more) result = 0;
  }
  QELCloseAsciiFile(f);
  // Only a fully accepted file is copied over, so no partly read masses come into use.
  if (result == 1) {
    table.loaded = true;
    g_exact = table;
  }
  return result;
}

int IsExactMassTableLoadedForTest() { return g_exact.loaded ? 1 : 0; }
