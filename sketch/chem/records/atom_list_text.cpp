// Atom lists and R-group lists to and from their text.
#include "sketch/chem/records/atom_list_text.h"

#include "core/memory/global_handle.h"
#include "core/strings/string_copy.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/sketch.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsAtom(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && s->items[i].type == kObjAtom;
}

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// The members of the atom's list block; false when it has none.
bool Members(const SkAtom* a, std::vector<int32_t>& out) {
  if (!a || !a->list) return false;
  auto* v = static_cast<const int32_t*>(QELGlobalLock(a->list));
  if (!v) return false;
  // The block is a count followed by 32-bit members, so a 16-byte block has room for (16 - 4) / 4
  // = 3. The stored count is held between 0 and that room, which keeps the copy inside the block
  // whatever the count says.
  int32_t cap = (static_cast<int32_t>(QELGlobalSize(a->list)) - 4) / 4;
  int32_t n = v[0] < 0 ? 0 : (v[0] > cap ? cap : v[0]);
  out.assign(v + 1, v + 1 + n);
  QELGlobalUnlock(a->list);
  return true;
}

}  // namespace

void FormatAtomList(const SkAtom* a, char* dst, int32_t size) {
  std::vector<int32_t> members;
  if (!dst || size < 0 || !Members(a, members)) return;
  // Members 7 and 8 give "[N,O]", or "NOT [N,O]" for the excluded kind; a block with no members
  // gives "[]".
  std::string text = a->element == kElemNotList ? "NOT [" : "[";
  char sym[8];
  for (size_t k = 0; k < members.size(); ++k) {
    if (k) text += ',';
    text += AtomicNumberToSymbol(members[k], sym);
  }
  text += ']';
  QELstrncpy(dst, text.c_str(), size);
}

void SkFormatAtomList(Sketch* s, int32_t atom, char* dst, int32_t size) {
  if (IsAtom(s, atom)) FormatAtomList(SkRec<SkAtom>(s, atom), dst, size);
}

void FormatRGroupList(const SkAtom* a, char* dst, int32_t size) {
  if (!dst || size < 0) return;
  // Emptied before the list is looked up, so an atom without a list block yields an empty text
  // here, where FormatAtomList leaves dst as it was.
  dst[0] = 0;
  std::vector<int32_t> members;
  Members(a, members);
  std::string text;
  for (int32_t m : members) text += "R" + std::to_string(m);
  QELstrncpy(dst, text.c_str(), size);
}

int SkParseAtomListText(Sketch* s, int32_t atom, const char* text, int* unknown) {
  if (!IsAtom(s, atom) || !text) return 0;
  const char* p = SkipBlanks(text);
  int32_t kind = kElemList;
  // No blank is needed after the prefix: "NOT[N]" and "not [N]" read alike.
  if (std::strlen(p) >= 3 && std::toupper(static_cast<unsigned char>(p[0])) == 'N' &&
      std::toupper(static_cast<unsigned char>(p[1])) == 'O' && std::toupper(static_cast<unsigned char>(p[2])) == 'T') {
    kind = kElemNotList;
    p = SkipBlanks(p + 3);
  }
  size_t len = std::strlen(p);
  // Checked before the new list is made, so a refused text costs the atom nothing. The closing
  // bracket must be the very last character.
  if (len < 2 || p[0] != '[' || p[len - 1] != ']') return 0;
  if (!SkNewAtomList(s, atom)) return 0;
  SkRec<SkAtom>(s, atom)->element = kind;
  ++p;
  // For "[N,O]" the first pass reads N and steps over the comma; the second reads O, meets the
  // bracket and leaves the loop.
  for (;;) {
    p = SkipBlanks(p);
    const char* start = p;
    while (*p && *p != ',' && *p != ']' && *p != ' ' && *p != '\t') ++p;
    std::string sym(start, static_cast<size_t>(p - start));
    p = SkipBlanks(p);
    // Symbols have at most three characters; a longer one is unknown.
    int32_t e = sym.size() <= 3 ? SymbolToAtomicNumber(sym.c_str()) : kElemUnknown;
    if (e < 0) {
      // Set but never cleared here, so the caller zeroes it beforehand.
      if (unknown) *unknown = 1;
    } else {
      SkAddAtomListElement(s, atom, e);
    }
    if (*p != ',') break;
    ++p;
  }
  return 1;
}
