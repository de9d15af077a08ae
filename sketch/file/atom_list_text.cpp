// Atom lists to and from their bracketed text.
#include "sketch/file/atom_list_text.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/file/element_symbols.h"
#include "sketch/model/sketch.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns an atom's element list into bracketed text and back. Formatting joins the symbols of the
// atom's list; parsing gathers all the elements first and touches the atom only once the whole
// text has proved well formed. Both directions answer 0 for an item that is not an atom with a
// record.
bool IsAtom(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && s->items[i].type == kObjAtom;
}

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

}  // namespace

int32_t FormatAtomList(Sketch* s, int32_t atom, char* dst, int32_t size) {
  if (!dst || size <= 0) return 0;
  dst[0] = 0;
  if (!IsAtom(s, atom)) return 0;
  std::string text = SkRec<SkAtom>(s, atom)->element == kElemNotList ? "NOT [" : "[";
  // Needs room for the opening text, "]" and the terminator: "[" takes a size of at least 3, "NOT
  // [" at least 7.
  if (static_cast<int32_t>(text.size()) + 1 >= size) return 0;
  int32_t n = SkGetAtomListCount(s, atom);
  bool first = true;
  for (int32_t k = 1; k <= n; ++k) {
    const char* sym = AtomicNumberToSymbol(SkGetAtomListElement(s, atom, k));
    if (!sym) continue;
    std::string next = text + (first ? "" : ",") + sym;
    // Room for the closing bracket and the terminator.
    if (static_cast<int32_t>(next.size()) + 2 > size) break;
    text = next;
    first = false;
  }
  text += "]";
  std::memcpy(dst, text.c_str(), text.size() + 1);
  return static_cast<int32_t>(text.size());
}

int32_t SkGetAtomListText(Sketch* s, int32_t atom, char* dst, int32_t size) {
  return FormatAtomList(s, atom, dst, size);
}

int SkParseAtomListText(Sketch* s, int32_t atom, const char* text, int32_t* kind) {
  if (!IsAtom(s, atom) || !text) return 0;
  const char* p = SkipBlanks(text);
  int32_t k = kElemList;
  if (std::strncmp(p, "NOT", 3) == 0) {
    k = kElemNotList;
    p = SkipBlanks(p + 3);
  }
  if (*p != '[') return 0;
  ++p;
  std::vector<int32_t> elements;
  for (;;) {
    p = SkipBlanks(p);
    const char* start = p;
    while (*p && *p != ',' && *p != ']' && *p != ' ' && *p != '\t') ++p;
    std::string sym(start, static_cast<size_t>(p - start));
    p = SkipBlanks(p);
    // An empty place is skipped rather than refused, so "[N,,O]" gives N and O, and "[]" an empty
    // list.
    if (!sym.empty()) {
      int32_t e = SymbolToAtomicNumber(sym.c_str());
      if (e <= 0) return 0;
      elements.push_back(e);
    }
    if (*p == ']') break;
    // Also catches an unclosed list, where p stands on the terminator, and symbols parted only by
    // a blank, as in "[N O]".
    if (*p != ',') return 0;
    ++p;
  }
  if (*SkipBlanks(p + 1) != 0) return 0;
  if (!SkNewAtomList(s, atom)) return 0;
  for (int32_t e : elements) SkAddAtomListElement(s, atom, e);
  SkRec<SkAtom>(s, atom)->element = k;
  if (kind) *kind = k;
  return 1;
}
