// The element table: symbols, element numbers, usual valences and average
// masses of 256 entries indexed by element number, built from the PTABLE
// resource at first use and optionally overridden by "ptable.dat".
#pragma once

#include <cstdint>

// One entry; the resource stores it as 24 little-endian bytes in this
// order.
struct ElementRec {
  char symbol[4];        // up to 3 characters, NUL-padded; empty = unnamed
  uint8_t valences[4];   // ascending, ended by 0; 15 = valence zero; first 0 = any
  double mass;           // average mass, 0 for none
  uint8_t gridRow;       // periodic-table dialog button, 0 bottom .. 11 top
  uint8_t gridColumn;    // 0 .. 17
  uint8_t reserved[6];
};
static_assert(sizeof(ElementRec) == 24, "element entries are 24 bytes");

constexpr int32_t kElementTableEntries = 256;
constexpr int32_t kElementTableResource = 6000;
constexpr int32_t kElemUnknown = -1;
constexpr int32_t kElemMolfileL = 261;  // "L" as a molfile atom line gives it

// The table, locked once more; null when it cannot be built (then the next
// call tries again). Pair every call with UnlockElementTable.
ElementRec* GetElementTable();
void UnlockElementTable();
// Frees the table; the next GetElementTable builds it again.
void ReleaseElementTable();

// The element number of a symbol in any case of letters, or -1.
int32_t SymbolToAtomicNumber(const char* symbol);
// Writes the symbol of an element number or special kind into buffer (at
// least 4 characters) and returns buffer; the empty text when none.
char* AtomicNumberToSymbol(int32_t number, char* buffer);
// Average mass, 0 outside 1..254.
double GetElementMass(int32_t number);
// The average mass rounded half up; 0 outside 1..254.
int32_t GetElementNominalMass(int32_t number);
// The usual valences (a zero valence reported as 0); the count, 0 when any
// valence is allowed. Outputs not filled are -1.
int32_t GetElementValences(int32_t number, int32_t* v1, int32_t* v2, int32_t* v3, int32_t* v4);
// 1 for the R-group atom and the molfile "L" code: no atom-list members.
int IsRGroupOrListCode(int32_t number);

// Label texts. FormatChargeText answers a static buffer that the next call
// overwrites.
const char* FormatChargeText(int32_t charge);
const char* GetRadicalText(int32_t radical);
const char* GetValenceNumeral(int32_t valence);
