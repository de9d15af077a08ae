#include "converter/store/element_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "converter/store/mol_store.h"

namespace {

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

TEST(ElementTable, TableHas118RowsAndAZeroRow) {
  int n = 0;
  for (const ElementRow* r = QvxElementTableForTest(); r->number; ++r) ++n;
  EXPECT_EQ(n, 118);
}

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
    if (kMassNumbers[z - 1] == 0) continue;
    AtomRec a{};
    a.atom_code = static_cast<uint16_t>(0x8000 | z);
    EXPECT_EQ(QvxElementMassNumber(&a), kMassNumbers[z - 1]) << "element " << z;
  }
}

TEST(ElementTable, SymbolsAndTwoLetterCodes) {
  AtomRec a{};
  char sym[4];
  a.atom_code = 0x8011;
  ASSERT_EQ(QvxElementSymbol(&a, sym), 1);
  EXPECT_STREQ(sym, "Cl");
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
  a->label[0] = 0;
  ASSERT_EQ(QvxAtomText(1, 1, out), 1);
  EXPECT_STREQ(out, "C");
  EXPECT_EQ(QvxAtomText(1, 2, out), 0);
}

TEST(ElementTable, PcmodelTypes) {
  EXPECT_EQ(QvxPcmTypeToElement(56), 0x8006);
  EXPECT_EQ(QvxPcmTypeToElement(-1), 0x8006);
  EXPECT_EQ(QvxPcmTypeToElement(36), 0x8068);
  EXPECT_EQ(QvxPcmTypeToElement(0), 0x80C9);
  EXPECT_EQ(QvxPcmTypeToElement(5), 0x8001);
  EXPECT_EQ(QvxPcmTypeToElement(33), 0x8052);
  EXPECT_EQ(QvxPcmTypeToElement(55), 0x8007);
  // Types whose element is neither carbon nor the one before them.
  const struct {
    int16_t type;
    uint16_t code;
  } others[] = {{20, 0x80C9}, {21, 0x8001}, {26, 0x8005}, {31, 0x8020}, {34, 0x8022},
                {39, 0x8022}, {43, 0x8005}, {44, 0x80C9}, {47, 0x800F}, {54, 0x8035}};
  for (const auto& o : others) EXPECT_EQ(QvxPcmTypeToElement(o.type), o.code) << o.type;
}

}  // namespace
