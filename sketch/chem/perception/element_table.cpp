// The element table, built lazily from the PTABLE resource (found through
// module handle 0) and the optional "ptable.dat" override, and the symbol,
// mass and valence lookups over it. The seven one-letter symbols that need
// no table are answered before the table is touched: symbol lookup sits on
// the path of every typed label and molfile atom line.
#include "sketch/chem/perception/element_table.h"

#include "core/files/resource_data.h"
#include "platform/memory.h"
#include "sketch/chem/records/atom.h"
#include "sketch/molfile/element_table_file.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Zero until a build succeeds. The table lives in one movable block, so its address holds only
// while the block is locked.
HGLOBAL g_table = 0;

// Folds the bytes in from the highest down, so the value does not depend on the host's byte order:
// bytes 2, 1, 0, 0 and so on give 258.
uint64_t LoadLE64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Entry k of the resource data: a count word, then 24-byte records.
void DecodeEntry(const uint8_t* p, ElementRec* e) {
  std::memcpy(e->symbol, p, 4);
  e->symbol[3] = 0;
  std::memcpy(e->valences, p + 4, 4);
  // Records start 2 bytes into the data, so the mass need not be aligned for a double; copying its
  // bits avoids such a read.
  uint64_t bits = LoadLE64(p + 8);
  std::memcpy(&e->mass, &bits, sizeof bits);
  e->gridRow = p[16];
  e->gridColumn = p[17];
  std::memset(e->reserved, 0, sizeof e->reserved);
}

HGLOBAL BuildTable() {
  uint32_t size = 0;
  HGLOBAL res = QELExternalLoadExternalData2("PTABLE", kElementTableResource, 0, &size);
  if (!res) return 0;
  const auto* data = static_cast<const uint8_t*>(QELLockResource(res));
  // 2 + 256 * 24 = 6146 bytes. DecodeEntry checks no bounds, so a shorter resource must not reach
  // it.
  uint32_t need = 2 + kElementTableEntries * 24;
  HGLOBAL h = 0;
  if (data && size >= need) h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kElementTableEntries * sizeof(ElementRec));
  if (h) {
    auto* table = static_cast<ElementRec*>(GlobalLock(h));
    for (int32_t k = 0; k < kElementTableEntries; ++k) DecodeEntry(data + 2 + 24 * k, &table[k]);
    // A missing or unreadable override leaves the built-in table.
    ReadElementTableFile(table, "ptable.dat");
    GlobalUnlock(h);
  }
  if (data) QELUnlockResource(res);
  QELFreeResource(res);
  return h;
}

bool SameText(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  // Both texts must end together: "C" against "Cl" leaves the loop with the NUL facing 'l' and
  // answers false.
  return *a == *b;
}

// Reads entry n (1..254) under the table's lock; false when there is none.
bool ReadEntry(int32_t n, ElementRec* out) {
  // Entries 0 and 255 exist in the block but are not served here. The entry is copied out, so the
  // caller holds no lock afterwards.
  if (n < 1 || n > 254) return false;
  ElementRec* t = GetElementTable();
  if (!t) return false;
  *out = t[n];
  UnlockElementTable();
  return true;
}

}  // namespace

ElementRec* GetElementTable() {
  if (!g_table) g_table = BuildTable();
  if (!g_table) return nullptr;
  return static_cast<ElementRec*>(GlobalLock(g_table));
}

void UnlockElementTable() {
  if (g_table) GlobalUnlock(g_table);
}

// Pointers handed out by GetElementTable die here, so no caller may still be using one.
void ReleaseElementTable() {
  if (g_table) GlobalFree(g_table);
  g_table = 0;
}

int32_t SymbolToAtomicNumber(const char* text) {
  if (!text || !*text) return kElemUnknown;
  if (!text[1]) {
    switch (std::toupper(static_cast<unsigned char>(text[0]))) {
      case 'C': return 6;
      case 'H': return 1;
      case 'N': return 7;
      case 'O': return 8;
      case 'A': return kElemA;
      case 'Q': return kElemQ;
      case 'L': return kElemMolfileL;
      default: break;
    }
  }
  // These texts win over a table entry with the same symbol.
  if (SameText(text, "R#")) return kElemRGroup;
  if (SameText(text, "LP")) return kElemLonePair;
  if (SameText(text, "*")) return kElemStar;
  ElementRec* t = GetElementTable();
  if (!t) return kElemUnknown;
  int32_t found = kElemUnknown;
  // kElemUnknown is negative, so the search ends at the first match, and the lowest number wins if
  // a symbol occurs twice.
  for (int32_t n = 1; n <= 254 && found < 0; ++n)
    if (t[n].symbol[0] && SameText(t[n].symbol, text)) found = n;
  UnlockElementTable();
  return found;
}

char* AtomicNumberToSymbol(int32_t n, char* buffer) {
  const char* fixed = "";
  switch (n) {
    case kElemUnknown: fixed = "?"; break;
    case kElemQ: fixed = "Q"; break;
    case kElemA: fixed = "A"; break;
    case kElemStar: fixed = "*"; break;
    // "L" read from a molfile atom line (no list) writes back as "L".
    case kElemMolfileL:
    case kElemList:
    case kElemNotList: fixed = "L"; break;
    case kElemRGroup: fixed = "R#"; break;
    case kElemLonePair: fixed = "LP"; break;
    default: break;
  }
  // An ordinary number puts the empty text here first, which stays as the answer when the entry
  // cannot be read.
  std::strcpy(buffer, fixed);
  ElementRec e;
  if (!*fixed && ReadEntry(n, &e)) {
    std::memcpy(buffer, e.symbol, 3);
    buffer[3] = 0;
  }
  return buffer;
}

double GetElementMass(int32_t n) {
  ElementRec e;
  return ReadEntry(n, &e) ? e.mass : 0.0;
}

// The cast truncates, hence the added half: 35.45 gives 35 and 35.5 gives 36.
int32_t GetElementNominalMass(int32_t n) { return static_cast<int32_t>(GetElementMass(n) + 0.5); }

int32_t GetElementValences(int32_t n, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4) {
  int32_t* out[4] = {v1, v2, v3, v4};
  for (int32_t* p : out)
    if (p) *p = -1;
  if (n < 0 || n > 254) return 0;
  ElementRec* t = GetElementTable();
  if (!t) return 0;
  const uint8_t* v = t[n].valences;
  int32_t count = 0;
  if (v[0] != 0) {
    // A 0 byte ends the list, so a first valence of zero is stored as 15: bytes 15, 2, 0, 0 yield
    // 0 and 2 with a count of 2.
    if (out[0]) *out[0] = v[0] == 15 ? 0 : v[0];
    count = 1;
    while (count < 4 && v[count] != 0) {
      if (out[count]) *out[count] = v[count];
      ++count;
    }
  }
  UnlockElementTable();
  return count;
}

int IsRGroupOrListCode(int32_t n) { return n == kElemRGroup || n == kElemMolfileL; }

const char* FormatChargeText(int32_t charge) {
  static char text[16];
  if (charge == 0) return "";
  if (charge == 1) return "+";
  if (charge == -1) return "-";
  // The magnitude comes before the sign: -2 becomes "2-" and 3 becomes "3+".
  std::snprintf(text, sizeof text, "%d%c", charge < 0 ? -charge : charge, charge < 0 ? '-' : '+');
  return text;
}

const char* GetRadicalText(int32_t radical) {
  static const char* const kTexts[] = {"", ":", ".", "^^"};
  return radical >= 0 && radical <= 3 ? kTexts[radical] : "";
}

// Index 15 is the code for valence zero, as in the table's valence bytes, so it reads "(0)", while
// 0 gives no text.
const char* GetValenceNumeral(int32_t valence) {
  static const char* const kTexts[] = {"",      "(I)",  "(II)", "(III)", "(IV)",  "(V)",    "(VI)", "(VII)",
                                       "(VIII)", "(IX)", "(X)",  "(XI)",  "(XII)", "(XIII)", "(XIV)", "(0)"};
  return valence >= 0 && valence <= 15 ? kTexts[valence] : "";
}
