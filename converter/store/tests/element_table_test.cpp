/*
 * Pins the element table and the lookups built on it: symbol to code, code to symbol, valences,
 * radius, mass number, the text of an atom and the element for a PC Model atom type. The code for
 * a table row is 0x8000 plus the row's number, so chlorine, 17, is 0x8011. Lookups by code take an
 * AtomRec, and most tests fill in nothing but its atom_code. Expected values are written out here
 * and not computed from the table, so a changed row shows up as a failure.
 */
#include "converter/store/element_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "converter/store/mol_store.h"

namespace {

// A word longer than a residue's symbol can match by its first three letters: Glycine gives 108
// and Phenol gives Phe, 123. Phenyl and Phenylalanine are kept out of that and give 0, as does the
// unknown Zz. D has its own row, number 104, hence 0x8068.
TEST(ElementTable, CodesFromSymbols) {
  EXPECT_EQ(QvxElementCode("Cl"), 0x8011);
  EXPECT_EQ(QvxElementCode("C"), 0x8006);
  EXPECT_EQ(QvxElementCode("Phenyl"), 0);
  EXPECT_EQ(QvxElementCode("Phenylalanine"), 0);
  EXPECT_EQ(QvxElementCode("Phe"), 0x8000 | 123);
  EXPECT_EQ(QvxElementCode("Phenol"), 0x8000 | 123);
  EXPECT_EQ(QvxElementCode("Glycine"), 0x8000 | 108);
  EXPECT_EQ(QvxElementCode("Zz"), 0);
  EXPECT_EQ(QvxElementCode("D"), 0x8068);
}

// The walk ends at the row whose number is 0, so that row must stay last. The 118 are H to Ra
// (88), D and T, 24 residues numbered 108 to 131, and R, M, X and G.
TEST(ElementTable, TableHas118RowsAndAZeroRow) {
  int n = 0;
  for (const ElementRow* r = QvxElementTableForTest(); r->number; ++r) ++n;
  EXPECT_EQ(n, 118);
}

// Code 0x8099 is number 153, which has no row: its valence is -1, which tells it from a real
// valence of 0 such as mercury's (0x8050), while the other columns give 0. The signed valence is
// negative for metals such as lithium (0x8003) and 0 for iron (0x801A), whose plain valence is 7.
TEST(ElementTable, ColumnsAndMassNumbers) {
  struct Case {
    uint16_t code;
    int valence, signed_valence, radius, mass_number;
  } cases[] = {
      {0x8006, 4, 4, 77, 12},   {0x8001, 1, 1, 37, 1},    {0x8011, 1, 1, 99, 35},
      {0x801A, 7, 0, 126, 56},  {0x8003, 1, -1, 134, 7},  {0x8068, 1, 1, 37, 2},
      {0x807B, 0, 0, 160, 0},   {0x80C9, 0, 0, 160, 0},   {0x8023, 1, 1, 114, 80},
      {0x8009, 1, 1, 71, 19},   {0x8050, 0, 0, 160, 201}, {0x8099, -1, 0, 0, 0},
      // One row of each later stretch of the table.
      {0x801F, 3, -3, 120, 70}, {0x8026, 2, -2, 215, 88}, {0x8027, 0, 0, 185, 89},
      {0x8037, 1, -1, 262, 133}, {0x8039, 0, 0, 185, 139}, {0x8051, 3, -3, 170, 204},
      {0x8069, 1, 1, 37, 3},    {0x806C, 0, 0, 160, 0},   {0x80CC, 0, 0, 160, 0},
  };
  for (const Case& c : cases) {
    AtomRec a{};
    a.atom_code = c.code;
    EXPECT_EQ(QvxElementValence(&a), c.valence) << std::hex << c.code;
    EXPECT_EQ(QvxElementSignedValence(&a), c.signed_valence) << std::hex << c.code;
    EXPECT_EQ(QvxElementRadius(&a), c.radius) << std::hex << c.code;
    EXPECT_EQ(QvxElementMassNumber(&a), c.mass_number) << std::hex << c.code;
  }
}

// The mass number of every element with a standard atomic weight, so that
// an isotope written as a difference from it means the same mass in every
// program (0: not pinned: no stable isotope, or a weight of exactly .5).
TEST(ElementTable, MassNumbersOfTheStandardAtomicWeights) {
  // Entry z - 1 belongs to atomic number z, from 1 to 83. The values are rounded weights, not the
  // commonest isotope: copper's 63.55 gives 64, though copper-63 is the most abundant. The zeros
  // stand at 43, 61 and 66.
  const int kMassNumbers[] = {
      1,   4,   7,   9,   11,  12,  14,  16,  19,  20,   // H - Ne
      23,  24,  27,  28,  31,  32,  35,  40,  39,  40,   // Na - Ca
      45,  48,  51,  52,  55,  56,  59,  59,  64,  65,   // Sc - Zn
      70,  73,  75,  79,  80,  84,  85,  88,  89,  91,   // Ga - Zr
      93,  96,  0,   101, 103, 106, 108, 112, 115, 119,  // Nb - Sn
      122, 128, 127, 131, 133, 137, 139, 140, 141, 144,  // Sb - Nd
      0,   150, 152, 157, 159, 0,   165, 167, 169, 173,  // Pm - Yb
      175, 178, 181, 184, 186, 190, 192, 195, 197, 201,  // Lu - Hg
      204, 207, 209,                                     // Tl - Bi
  };
  for (int z = 1; z <= static_cast<int>(std::size(kMassNumbers)); ++z) {
    // The skipped three are still checked in EveryRowReadsBackAsTheTableGivesIt, with 99, 145 and
    // 163.
    if (kMassNumbers[z - 1] == 0) continue;
    AtomRec a{};
    a.atom_code = static_cast<uint16_t>(0x8000 | z);
    EXPECT_EQ(QvxElementMassNumber(&a), kMassNumbers[z - 1]) << "element " << z;
  }
}

// Every row of the table read back through the lookups the readers and
// writers use: the symbol gives the code, the code gives the symbol back,
// and the valences, radius and mass number are the row's (mass number 0:
// residues and pseudo atoms carry no mass).
TEST(ElementTable, EveryRowReadsBackAsTheTableGivesIt) {
  // Listed in table order, because rows are compared by position. Position and number part ways
  // after Ra: D is at index 88 with number 104, and R at index 114 with number 201.
  const struct {
    const char* symbol;
    int number, valence, signed_valence, radius, mass_number;
  } kRowsInOrder[] = {
      {"H", 1, 1, 1, 37, 1}, {"He", 2, 0, 0, 50, 4}, {"Li", 3, 1, -1, 134, 7}, {"Be", 4, 2, -2, 125, 9},
      {"B", 5, 3, -3, 90, 11}, {"C", 6, 4, 4, 77, 12}, {"N", 7, 3, 3, 75, 14}, {"O", 8, 2, 2, 73, 16},
      {"F", 9, 1, 1, 71, 19}, {"Ne", 10, 0, 0, 65, 20}, {"Na", 11, 1, -1, 154, 23}, {"Mg", 12, 2, -2, 145, 24},
      {"Al", 13, 3, -3, 130, 27}, {"Si", 14, 4, 4, 118, 28}, {"P", 15, 3, 3, 110, 31}, {"S", 16, 2, 2, 102, 32},
      {"Cl", 17, 1, 1, 99, 35}, {"Ar", 18, 0, 0, 105, 40}, {"K", 19, 1, -1, 196, 39}, {"Ca", 20, 2, -2, 200, 40},
      {"Sc", 21, 7, 0, 160, 45}, {"Ti", 22, 7, 0, 145, 48}, {"V", 23, 7, 0, 136, 51}, {"Cr", 24, 7, 0, 126, 52},
      {"Mn", 25, 7, 0, 126, 55}, {"Fe", 26, 7, 0, 126, 56}, {"Co", 27, 7, 0, 126, 59}, {"Ni", 28, 7, 0, 126, 59},
      {"Cu", 29, 7, 0, 126, 64}, {"Zn", 30, 7, 0, 136, 65}, {"Ga", 31, 3, -3, 120, 70}, {"Ge", 32, 4, 4, 122, 73},
      {"As", 33, 3, 3, 122, 75}, {"Se", 34, 2, 2, 117, 79}, {"Br", 35, 1, 1, 114, 80}, {"Kr", 36, 0, 0, 110, 84},
      {"Rb", 37, 1, -1, 244, 85}, {"Sr", 38, 2, -2, 215, 88}, {"Y", 39, 0, 0, 185, 89}, {"Zr", 40, 0, 0, 160, 91},
      {"Nb", 41, 0, 0, 146, 93}, {"Mo", 42, 0, 0, 139, 96}, {"Tc", 43, 0, 0, 136, 99}, {"Ru", 44, 0, 0, 136, 101},
      {"Rh", 45, 0, 0, 136, 103}, {"Pd", 46, 0, 0, 136, 106}, {"Ag", 47, 0, 0, 146, 108}, {"Cd", 48, 0, 0, 151, 112},
      {"In", 49, 3, -3, 151, 115}, {"Sn", 50, 4, 4, 140, 119}, {"Sb", 51, 3, 3, 143, 122}, {"Te", 52, 2, 2, 135, 128},
      {"I", 53, 1, 1, 133, 127}, {"Xe", 54, 0, 0, 130, 131}, {"Cs", 55, 1, -1, 262, 133}, {"Ba", 56, 2, -2, 215, 137},
      {"La", 57, 0, 0, 185, 139}, {"Ce", 58, 0, 0, 185, 140}, {"Pr", 59, 0, 0, 185, 141}, {"Nd", 60, 0, 0, 185, 144},
      {"Pm", 61, 0, 0, 185, 145}, {"Sm", 62, 0, 0, 185, 150}, {"Eu", 63, 0, 0, 185, 152}, {"Gd", 64, 0, 0, 185, 157},
      {"Tb", 65, 0, 0, 185, 159}, {"Dy", 66, 0, 0, 185, 163}, {"Ho", 67, 0, 0, 185, 165}, {"Er", 68, 0, 0, 185, 167},
      {"Tm", 69, 0, 0, 185, 169}, {"Yb", 70, 0, 0, 185, 173}, {"Lu", 71, 0, 0, 185, 175}, {"Hf", 72, 0, 0, 160, 178},
      {"Ta", 73, 0, 0, 160, 181}, {"W", 74, 0, 0, 160, 184}, {"Re", 75, 0, 0, 160, 186}, {"Os", 76, 0, 0, 160, 190},
      {"Ir", 77, 0, 0, 160, 192}, {"Pt", 78, 0, 0, 160, 195}, {"Au", 79, 0, 0, 160, 197}, {"Hg", 80, 0, 0, 160, 201},
      {"Tl", 81, 3, -3, 170, 204}, {"Pb", 82, 4, 4, 170, 207}, {"Bi", 83, 3, 3, 170, 209}, {"Po", 84, 2, 2, 170, 209},
      {"At", 85, 1, 1, 170, 210}, {"Rn", 86, 0, 0, 170, 222}, {"Fr", 87, 0, 0, 170, 223}, {"Ra", 88, 0, 0, 170, 226},
      {"D", 104, 1, 1, 37, 2}, {"T", 105, 1, 1, 37, 3}, {"Gly", 108, 0, 0, 160, 0}, {"Ala", 109, 0, 0, 160, 0},
      {"Val", 110, 0, 0, 160, 0}, {"Leu", 111, 0, 0, 160, 0}, {"Ile", 112, 0, 0, 160, 0}, {"Ser", 113, 0, 0, 160, 0},
      {"Thr", 114, 0, 0, 160, 0}, {"Asp", 115, 0, 0, 160, 0}, {"Asn", 116, 0, 0, 160, 0}, {"Glu", 117, 0, 0, 160, 0},
      {"Gln", 118, 0, 0, 160, 0}, {"Lys", 119, 0, 0, 160, 0}, {"Hyl", 120, 0, 0, 160, 0}, {"His", 121, 0, 0, 160, 0},
      {"Arg", 122, 0, 0, 160, 0}, {"Phe", 123, 0, 0, 160, 0}, {"Tyr", 124, 0, 0, 160, 0}, {"Trp", 125, 0, 0, 160, 0},
      {"Thy", 126, 0, 0, 160, 0}, {"Cys", 127, 0, 0, 160, 0}, {"Cst", 128, 0, 0, 160, 0}, {"Met", 129, 0, 0, 160, 0},
      {"Pro", 130, 0, 0, 160, 0}, {"Hyp", 131, 0, 0, 160, 0}, {"R", 201, 0, 0, 160, 0}, {"M", 202, 0, 0, 160, 0},
      {"X", 203, 0, 0, 160, 0}, {"G", 204, 0, 0, 160, 0},
  };
  // Stops here if a row was added to or lost from this list, before the list is used to index the
  // table.
  ASSERT_EQ(std::size(kRowsInOrder), 118u);
  const ElementRow* table = QvxElementTableForTest();
  for (size_t i = 0; i < std::size(kRowsInOrder); ++i) {
    const auto& e = kRowsInOrder[i];
    SCOPED_TRACE(e.symbol);
    EXPECT_STREQ(table[i].symbol, e.symbol) << "row " << i;
    const uint16_t code = QvxElementCode(e.symbol);
    ASSERT_EQ(code, 0x8000 | e.number);
    AtomRec a{};
    a.atom_code = code;
    // Room for the longest symbol, three letters as in Gly, and the terminator.
    char sym[4];
    ASSERT_EQ(QvxElementSymbol(&a, sym), 1);
    EXPECT_STREQ(sym, e.symbol);
    EXPECT_EQ(QvxElementValence(&a), e.valence);
    EXPECT_EQ(QvxElementSignedValence(&a), e.signed_valence);
    EXPECT_EQ(QvxElementRadius(&a), e.radius);
    EXPECT_EQ(QvxElementMassNumber(&a), e.mass_number);
  }
  // Index 118, just behind the last row, must be the zero row that ends a walk over the table.
  EXPECT_EQ(table[std::size(kRowsInOrder)].number, 0);
}

TEST(ElementTable, SymbolsAndTwoLetterCodes) {
  AtomRec a{};
  char sym[4];
  a.atom_code = 0x8011;
  ASSERT_EQ(QvxElementSymbol(&a, sym), 1);
  EXPECT_STREQ(sym, "Cl");
  // A code without the 0x8000 bit holds two letters, the first in the low byte: 'E' is 0x45 and
  // 't' is 0x74, so Et is 0x7445. Its valence is 0, not the -1 that 0x8099 gets.
  a.atom_code = static_cast<uint16_t>('E' | ('t' << 8));
  ASSERT_EQ(QvxElementSymbol(&a, sym), 1);
  EXPECT_STREQ(sym, "Et");
  EXPECT_EQ(QvxElementValence(&a), 0);
  a.atom_code = 0x8099;
  EXPECT_EQ(QvxElementSymbol(&a, sym), 0);
}

TEST(ElementTable, AtomTextPrefersTheLabel) {
  ASSERT_EQ(QvxMem(1, 1, 2, 1), 1);
  QvxHeader(1)->atom_count = 1;
  AtomRec* a = QvxAtom(1, 1);
  a->atom_code = 0x8006;
  std::strcpy(a->label, "CH2OH");
  char out[20];
  ASSERT_EQ(QvxAtomText(1, 1, out), 1);
  EXPECT_STREQ(out, "CH2OH");
  // An empty label makes the text fall back to the symbol for the code, 0x8006, which is C.
  a->label[0] = 0;
  ASSERT_EQ(QvxAtomText(1, 1, out), 1);
  EXPECT_STREQ(out, "C");
  // Atom 2 lies past the atom_count of 1 set above.
  EXPECT_EQ(QvxAtomText(1, 2, out), 0);
}

TEST(ElementTable, PcmodelTypes) {
  // Types 0 to 55 have an entry; 56 and -1 sit just outside on either side and both fall back to
  // carbon. Type 0 is inside and gives R, number 201.
  EXPECT_EQ(QvxPcmTypeToElement(56), 0x8006);
  EXPECT_EQ(QvxPcmTypeToElement(-1), 0x8006);
  EXPECT_EQ(QvxPcmTypeToElement(36), 0x8068);
  EXPECT_EQ(QvxPcmTypeToElement(0), 0x80C9);
  EXPECT_EQ(QvxPcmTypeToElement(5), 0x8001);
  EXPECT_EQ(QvxPcmTypeToElement(33), 0x8052);
  EXPECT_EQ(QvxPcmTypeToElement(55), 0x8007);
  // Every type the PC Model reader can meet, in type order.
  constexpr uint16_t R = 0x80C9, C = 0x8006, H = 0x8001, O = 0x8008, N = 0x8007, S = 0x8010,
                     B = 0x8005, P = 0x800F, Se = 0x8022, I = 0x8035;
  // Several types share an element, so the element does not tell the type: 1 to 4 are all carbon,
  // and 5 and 21 are both hydrogen.
  const uint16_t kByType[56] = {
      R, C, C, C, C, H, O, O, N, N,                              // 0-9
      N, 0x8009, 0x8011, 0x8023, I, S, S, S, S, 0x800E,          // 10-19: F Cl Br I S Si
      R, H, C, H, H, P, B, B, H, C,                              // 20-29
      C, 0x8020, 0x8032, 0x8052, Se, R, 0x8068, N, S, Se,        // 30-39: Ge Sn Pb Se R D
      C, N, O, B, R, H, O, P, C, C,                              // 40-49
      C, C, C, O, I, N,                                          // 50-55
  };
  for (int16_t t = 0; t < 56; ++t) EXPECT_EQ(QvxPcmTypeToElement(t), kByType[t]) << "type " << t;
}

}  // namespace
