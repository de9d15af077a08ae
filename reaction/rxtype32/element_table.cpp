// Element table of the classification library.
#include "reaction/rxtype32/element_table.h"

#include <cstring>

namespace rxtype {

namespace {
// Answers element questions from constant tables and switches, indexed by atomic number, with no
// changing state. Symbols also cover four special codes above the real elements, and elementNumber
// inverts elementSymbol by scanning it, so the two stay consistent. Numbers outside a table get a
// neutral result instead of an out-of-range read.
const char* const kSymbols[104] = {
    "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr"};

// Masses run to 109, further than the symbols, which end at 103.
const int16_t kMasses[110] = {
    0,   1,   4,   7,   9,   11,  12,  14,  16,  19,  20,  23,  24,  27,  28,  31,  32,  35,  40,
    39,  40,  45,  48,  51,  52,  55,  56,  59,  58,  63,  64,  69,  74,  75,  80,  79,  84,  85,
    88,  89,  90,  93,  98,  99,  102, 103, 106, 107, 114, 115, 120, 121, 130, 127, 132, 133, 138,
    139, 140, 141, 142, 147, 152, 153, 158, 159, 164, 165, 166, 169, 174, 175, 180, 181, 184, 187,
    192, 193, 195, 197, 202, 205, 208, 209, 210, 215, 219, 223, 223, 227, 232, 231, 238, 237, 239,
    243, 247, 247, 249, 252, 253, 255, 253, 257, 261, 262, 263, 262, 265, 266};

// Each row is indexed from the first element of its period: oxygen, 8, reads period2[5] and gives
// 2; bromine, 35, reads period4[16] and gives 1. Number 0 gives -1, which keeps it apart from
// elements whose valence is 0.
int16_t valenceOf(int32_t z) {
  static const int16_t period2[8] = {1, 2, 3, 4, 3, 2, 1, 0};
  static const int16_t period4[18] = {1, 2, 3, 4, 3, 2, 1, 0, 0, 0, 1, 2, 3, 4, 3, 2, 1, 0};
  if (z == 0) return -1;
  if (z == 1) return 1;
  if (z == 2) return 0;
  if (z >= 3 && z <= 10) return period2[z - 3];
  if (z >= 11 && z <= 18) return period2[z - 11];
  if (z >= 19 && z <= 36) return period4[z - 19];
  if (z >= 37 && z <= 54) return period4[z - 37];
  if (z == 55 || z == 87) return 1;
  if (z == 56 || z == 88) return 2;
  if (z >= 57 && z <= 71) return 3;
  if (z >= 72 && z <= 80) {
    static const int16_t row[9] = {4, 3, 2, 1, 0, 0, 0, 1, 2};
    return row[z - 72];
  }
  if (z >= 81 && z <= 86) {
    static const int16_t row[6] = {3, 4, 3, 2, 1, 0};
    return row[z - 81];
  }
  if (z >= 89 && z <= 103) return 3;
  // Falls from 4 at 104 to 1 at 107.
  if (z >= 104 && z <= 107) return static_cast<int16_t>(4 - (z - 104));
  return 0;
}
}  // namespace

const char* elementSymbol(int32_t z) {
  if (z >= 1 && z < 104) return kSymbols[z];
  switch (z) {
    case 149: return "M";
    case 150: return "Z";
    case 153: return "X";
    case 154: return "R";
    default: return "";
  }
}

// The comparison is case-sensitive and takes the lowest matching number; an unknown symbol gives
// kElementAny.
int16_t elementNumber(const char* symbol) {
  for (int32_t z = 1; z <= 254; ++z)
    if (std::strcmp(elementSymbol(z), symbol) == 0) return static_cast<int16_t>(z);
  return kElementAny;
}

int16_t nominalMassOf(int32_t z) { return (z >= 0 && z < 110) ? kMasses[z] : 0; }

int16_t normalValence(int32_t z) { return (z >= 0 && z <= 255) ? valenceOf(z) : 0; }

// Counts electrons, not pairs: oxygen returns 4 for its two lone pairs. Elements outside these
// three groups return 0.
int16_t lonePairsOf(int32_t z) {
  switch (z) {
    case 7: case 15: case 33: case 51: return 2;
    case 8: case 16: case 34: case 52: return 4;
    case 9: case 17: case 35: case 53: return 6;
    default: return 0;
  }
}

}  // namespace rxtype
