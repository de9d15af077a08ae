// The element table by symbol, elements 1 to 103 and the query kinds.
#include "sketch/file/element_symbols.h"

#include "sketch/chem/records/atom.h"

#include <cstring>

namespace {

// Maps element numbers to symbols and back through a table indexed by atomic number, with a short
// second table for the query kinds. Both lookups try the elements first. An unknown number gives
// null and an unknown symbol 0, which no element uses because entry 0 is only a placeholder.
const char* const kElements[] = {
    "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr"};
// Counts the placeholder too, 104 entries, so element numbers run from 1 to 103.
constexpr int32_t kElementCount = static_cast<int32_t>(sizeof kElements / sizeof kElements[0]);

struct Kind {
  int32_t kind;
  const char* symbol;
};
constexpr Kind kKinds[] = {{kElemQ, "Q"}, {kElemA, "A"}, {kElemStar, "*"}, {kElemLonePair, "LP"}};

}  // namespace

const char* AtomicNumberToSymbol(int32_t kind) {
  if (kind > 0 && kind < kElementCount) return kElements[kind];
  for (const Kind& k : kKinds)
    if (k.kind == kind) return k.symbol;
  return nullptr;
}

int32_t SymbolToAtomicNumber(const char* text) {
  if (!text || !*text) return 0;
  // The match is exact: "Cl" gives 17, "CL" is not found.
  for (int32_t k = 1; k < kElementCount; ++k)
    if (std::strcmp(kElements[k], text) == 0) return k;
  for (const Kind& k : kKinds)
    if (std::strcmp(k.symbol, text) == 0) return k.kind;
  return 0;
}
