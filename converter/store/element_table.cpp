// The converter's static element table. Masses that the table's own list
// does not give come from the drawing program's element table, so that
// both programs derive the same mass numbers; residues and pseudo atoms
// have none.
#include "converter/store/element_table.h"

#include <cstring>

#include "converter/store/mol_store.h"

namespace {
// Maps element, residue and pseudo atom symbols to numbers, valences, masses and radii, and
// converts atom codes both ways. A code with bit 15 set carries a row number in its low bits; with
// bit 15 clear it carries up to two symbol letters. QvxSymbolCode turns text into such a code and
// QvxElementSymbol turns it back, while the numeric lookups go through FindRow. Every scan stops
// at the first row numbered 0, so the closing row must stay last and no other row may use that
// number.
const ElementRow kRows[] = {
    {"H", 1, 1, 1, 1.0079, 37},
    {"He", 2, 0, 0, 4.0026, 50},
    {"Li", 3, 1, -1, 6.939, 134},
    {"Be", 4, 2, -2, 9.0122, 125},
    {"B", 5, 3, -3, 10.811, 90},
    {"C", 6, 4, 4, 12.011, 77},
    {"N", 7, 3, 3, 14.0067, 75},
    {"O", 8, 2, 2, 15.9994, 73},
    {"F", 9, 1, 1, 18.9984, 71},
    {"Ne", 10, 0, 0, 20.183, 65},
    {"Na", 11, 1, -1, 22.9898, 154},
    {"Mg", 12, 2, -2, 24.312, 145},
    {"Al", 13, 3, -3, 26.9815, 130},
    {"Si", 14, 4, 4, 28.086, 118},
    {"P", 15, 3, 3, 30.9738, 110},
    {"S", 16, 2, 2, 32.06, 102},
    {"Cl", 17, 1, 1, 35.453, 99},
    {"Ar", 18, 0, 0, 39.948, 105},
    {"K", 19, 1, -1, 39.102, 196},
    {"Ca", 20, 2, -2, 40.08, 200},
    {"Sc", 21, 7, 0, 44.956, 160},
    {"Ti", 22, 7, 0, 47.9, 145},
    {"V", 23, 7, 0, 50.942, 136},
    {"Cr", 24, 7, 0, 51.996, 126},
    {"Mn", 25, 7, 0, 54.938, 126},
    {"Fe", 26, 7, 0, 55.847, 126},
    {"Co", 27, 7, 0, 58.9332, 126},
    {"Ni", 28, 7, 0, 58.71, 126},
    {"Cu", 29, 7, 0, 63.546, 126},
    {"Zn", 30, 7, 0, 65.37, 136},
    {"Ga", 31, 3, -3, 69.72, 120},
    {"Ge", 32, 4, 4, 72.59, 122},
    {"As", 33, 3, 3, 74.9216, 122},
    {"Se", 34, 2, 2, 78.96, 117},
    {"Br", 35, 1, 1, 79.904, 114},
    {"Kr", 36, 0, 0, 83.8, 110},
    {"Rb", 37, 1, -1, 85.47, 244},
    {"Sr", 38, 2, -2, 87.62, 215},
    {"Y", 39, 0, 0, 88.905, 185},
    {"Zr", 40, 0, 0, 91.22, 160},
    {"Nb", 41, 0, 0, 92.906, 146},
    {"Mo", 42, 0, 0, 95.94, 139},
    {"Tc", 43, 0, 0, 98.9062, 136},
    {"Ru", 44, 0, 0, 101.07, 136},
    {"Rh", 45, 0, 0, 102.905, 136},
    {"Pd", 46, 0, 0, 106.4, 136},
    {"Ag", 47, 0, 0, 107.868, 146},
    {"Cd", 48, 0, 0, 112.4, 151},
    {"In", 49, 3, -3, 114.82, 151},
    {"Sn", 50, 4, 4, 118.69, 140},
    {"Sb", 51, 3, 3, 121.75, 143},
    {"Te", 52, 2, 2, 127.6, 135},
    {"I", 53, 1, 1, 126.9044, 133},
    {"Xe", 54, 0, 0, 131.3, 130},
    {"Cs", 55, 1, -1, 132.905, 262},
    {"Ba", 56, 2, -2, 137.33, 215},
    {"La", 57, 0, 0, 138.91, 185},
    {"Ce", 58, 0, 0, 140.12, 185},
    {"Pr", 59, 0, 0, 140.907, 185},
    {"Nd", 60, 0, 0, 144.24, 185},
    {"Pm", 61, 0, 0, 145.0, 185},
    {"Sm", 62, 0, 0, 150.35, 185},
    {"Eu", 63, 0, 0, 151.96, 185},
    {"Gd", 64, 0, 0, 157.25, 185},
    {"Tb", 65, 0, 0, 158.924, 185},
    {"Dy", 66, 0, 0, 162.5, 185},
    {"Ho", 67, 0, 0, 164.93, 185},
    {"Er", 68, 0, 0, 167.26, 185},
    {"Tm", 69, 0, 0, 168.934, 185},
    {"Yb", 70, 0, 0, 173.04, 185},
    {"Lu", 71, 0, 0, 174.97, 185},
    {"Hf", 72, 0, 0, 178.49, 160},
    {"Ta", 73, 0, 0, 180.948, 160},
    {"W", 74, 0, 0, 183.85, 160},
    {"Re", 75, 0, 0, 186.2, 160},
    {"Os", 76, 0, 0, 190.2, 160},
    {"Ir", 77, 0, 0, 192.2, 160},
    {"Pt", 78, 0, 0, 195.09, 160},
    {"Au", 79, 0, 0, 196.967, 160},
    {"Hg", 80, 0, 0, 200.59, 160},
    {"Tl", 81, 3, -3, 204.37, 170},
    {"Pb", 82, 4, 4, 207.19, 170},
    {"Bi", 83, 3, 3, 208.98, 170},
    {"Po", 84, 2, 2, 209.0, 170},
    {"At", 85, 1, 1, 210.0, 170},
    {"Rn", 86, 0, 0, 222.0, 170},
    {"Fr", 87, 0, 0, 223.0, 170},
    {"Ra", 88, 0, 0, 226.03, 170},
    {"D", 104, 1, 1, 2.0, 37},
    {"T", 105, 1, 1, 3.0, 37},
    {"Gly", 108, 0, 0, 0.0, 160},
    {"Ala", 109, 0, 0, 0.0, 160},
    {"Val", 110, 0, 0, 0.0, 160},
    {"Leu", 111, 0, 0, 0.0, 160},
    {"Ile", 112, 0, 0, 0.0, 160},
    {"Ser", 113, 0, 0, 0.0, 160},
    {"Thr", 114, 0, 0, 0.0, 160},
    {"Asp", 115, 0, 0, 0.0, 160},
    {"Asn", 116, 0, 0, 0.0, 160},
    {"Glu", 117, 0, 0, 0.0, 160},
    {"Gln", 118, 0, 0, 0.0, 160},
    {"Lys", 119, 0, 0, 0.0, 160},
    {"Hyl", 120, 0, 0, 0.0, 160},
    {"His", 121, 0, 0, 0.0, 160},
    {"Arg", 122, 0, 0, 0.0, 160},
    {"Phe", 123, 0, 0, 0.0, 160},
    {"Tyr", 124, 0, 0, 0.0, 160},
    {"Trp", 125, 0, 0, 0.0, 160},
    {"Thy", 126, 0, 0, 0.0, 160},
    {"Cys", 127, 0, 0, 0.0, 160},
    {"Cst", 128, 0, 0, 0.0, 160},
    {"Met", 129, 0, 0, 0.0, 160},
    {"Pro", 130, 0, 0, 0.0, 160},
    {"Hyp", 131, 0, 0, 0.0, 160},
    {"R", 201, 0, 0, 0.0, 160},
    {"M", 202, 0, 0, 0.0, 160},
    {"X", 203, 0, 0, 0.0, 160},
    {"G", 204, 0, 0, 0.0, 160},
    {"", 0, 0, 0, 0.0, 0},
};

// Finds the row by number, not by index, because the numbers have gaps: 0x8068 gives 104, the row
// of D, which follows number 88. Codes made of letters have no row and give nullptr.
const ElementRow* FindRow(uint16_t atom_code) {
  if (!(atom_code & 0x8000)) return nullptr;
  uint16_t number = atom_code & 0x7FFF;
  for (const ElementRow* r = kRows; r->number; ++r) {
    if (r->number == number) return r;
  }
  return nullptr;
}
}  // namespace

const ElementRow* QvxElementTableForTest() { return kRows; }

uint16_t QvxElementCode(const char* text) {
  // Without this test "Phenyl" would match the residue "Phe" through the prefix rule below.
  if (!text || std::strncmp(text, "Phenyl", 6) == 0) return 0;
  for (const ElementRow* r = kRows; r->number; ++r) {
    if (std::strcmp(r->symbol, text) == 0) return 0x8000 | r->number;
    // Three-letter symbols match as a prefix, so "Gly2" still gives 0x806C (108). Shorter symbols
    // need the exact text; otherwise "C" would claim "Cl" and "Ca". Case counts in both tests.
    if (std::strlen(r->symbol) == 3 && std::strncmp(r->symbol, text, 3) == 0) {
      return 0x8000 | r->number;
    }
  }
  return 0;
}

int QvxIsHeavyElementSymbol(const char* text) {
  static const char* const kHeavy[] = {
      "Ac", "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr",
      "Rf", "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};
  if (!text) return 0;
  for (const char* s : kHeavy) {
    if (std::strcmp(s, text) == 0) return 1;
  }
  return 0;
}

uint16_t QvxSymbolCode(const char* text) {
  if (uint16_t code = QvxElementCode(text)) return code;
  if (!QvxIsHeavyElementSymbol(text)) return 0;
  // The first letter goes in the low byte: "Th" gives 0x6854, and "U" gives 0x0055 because its
  // second byte is the terminator. ASCII letters stay below 0x80, which keeps bit 15 clear.
  return static_cast<uint16_t>(static_cast<uint8_t>(text[0]) | (static_cast<uint8_t>(text[1]) << 8));
}

// Returns 0 with an empty text only when bit 15 is set and no row has the number. A code of 0
// without a known heavy symbol as label returns 1, also with an empty text.
int QvxElementSymbol(const AtomRec* atom, char* out) {
  out[0] = out[1] = out[2] = 0;
  // Some readers keep an element after radium as code 0 with its symbol
  // as the label: it is still that element.
  if (atom->atom_code == 0 && QvxIsHeavyElementSymbol(atom->label)) {
    // Two bytes are enough, since the third was cleared above; for "U" the second one copied is
    // its terminator.
    std::memcpy(out, atom->label, 2);
    return 1;
  }
  if (atom->atom_code & 0x8000) {
    const ElementRow* r = FindRow(atom->atom_code);
    if (!r) return 0;
    // Copies the whole symbol field, terminator included, which is why out needs 4 characters even
    // for "H".
    std::memcpy(out, r->symbol, 4);
    return 1;
  }
  out[0] = static_cast<char>(atom->atom_code & 0xFF);
  out[1] = static_cast<char>(atom->atom_code >> 8);
  out[2] = 0;
  return 1;
}

// Tells three cases apart: 0 for a code made of letters, -1 for a table code without a row,
// otherwise the row's valence, which can itself be 0.
int QvxElementValence(const AtomRec* atom) {
  if (!(atom->atom_code & 0x8000)) return 0;
  const ElementRow* r = FindRow(atom->atom_code);
  return r ? r->valence : -1;
}

// Rows differ from the plain valence in sign or value: sodium has 1 there and -1 here, iron 7 and
// 0. A code without a row also gives 0.
int QvxElementSignedValence(const AtomRec* atom) {
  const ElementRow* r = FindRow(atom->atom_code);
  return r ? r->signed_valence : 0;
}

int QvxElementRadius(const AtomRec* atom) {
  const ElementRow* r = FindRow(atom->atom_code);
  return r ? r->radius : 0;
}

int QvxElementMassNumber(const AtomRec* atom) {
  const ElementRow* r = FindRow(atom->atom_code);
  // Adding 0.5 before the cut rounds to the nearest whole number: chlorine's 35.453 gives 35,
  // copper's 63.546 gives 64. Residues have mass 0.0 and so give 0.
  return r ? static_cast<int>(r->mass + 0.5) : 0;
}

int QvxAtomText(int16_t slot, int32_t n, char* out) {
  out[0] = 0;
  // Atoms are numbered from 1, so the count itself is a valid number and 0 is not.
  if (n < 1 || n > QvxAtomCount(slot)) return 0;
  AtomRec* a = QvxAtom(slot, n);
  if (!a) return 0;
  // The label wins only in a slot of kind 1; other kinds, and atoms with an empty label, show the
  // element symbol.
  if (QvxKind(slot) == 1 && a->label[0]) {
    std::memcpy(out, a->label, sizeof a->label);
    // Ends the text even when the label fills its whole field; the last character then gives way
    // to the terminator.
    out[sizeof a->label - 1] = 0;
    return 1;
  }
  return QvxElementSymbol(a, out);
}

uint16_t QvxPcmTypeToElement(int16_t type) {
  // Element numbers by type 0..55; 201 is the pseudo atom R, 104 deuterium.
  static const uint8_t kTypes[56] = {
      201, 6,  6,   6,  6,  1,  8,  8,  7,  7,  7,   9,  17, 35, 53, 16, 16, 16, 16,
      14,  201, 1,  6,  1,  1,  15, 5,  5,  1,  6,   6,  32, 50, 82, 34, 201, 104, 7,
      16,  34, 6,   7,  8,  5,  201, 1, 8,  15, 6,  6,  6,  6,  6,  8,  53,  7};
  // A type outside the table becomes carbon instead of failing, so callers get a usable code for
  // any input. Inside it, type 36 gives 104, that is 0x8068.
  if (type < 0 || type > 55) return kCodeC;
  return 0x8000 | kTypes[type];
}
