// The 64-bit packed formula: the fixed elements' fields, records of other
// elements, the inexact bit and the helpers around it.
#include "sketch/chem/perception/bit_stream.h"
#include "sketch/chem/perception/mol_values.h"
#include "sketch/chem/perception/packed_formula.h"
#include "sketch/chem/perception/tests/molecule_builder.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include "core/memory/small_alloc.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <utility>

namespace {

using Counts = std::array<int32_t, kFormulaElements>;

Counts Make(std::initializer_list<std::pair<int32_t, int32_t>> l) {
  Counts c{};
  // The atomic number is the index into the counts. Elements not listed stay zero, and an element
  // listed twice keeps its last count.
  for (auto [e, n] : l) c[static_cast<size_t>(e)] = n;
  return c;
}

std::array<uint8_t, 8> Pack(Counts c) {
  std::array<uint8_t, 8> out{};
  // PackFormula returns 1 for a formula it had to cut as well; the loss shows only in bit 63 of
  // the packed bytes.
  EXPECT_EQ(PackFormula(c.data(), out.data()), 1);
  return out;
}

uint32_t Bits(const std::array<uint8_t, 8>& p, int32_t pos, int32_t width) {
  // The reader's position is kept outside this function, so every read starts it afresh and then
  // seeks. That lets the tests ask for fields in any order.
  BitReaderStart(p.data(), 8);
  SetBitPosition(pos);
  return ReadBits(width);
}

// Bits from pos to 63 are all zero.
bool ZeroFrom(const std::array<uint8_t, 8>& p, int32_t pos) {
  // The range takes in bit 63, so a pass also means that the inexact bit is clear.
  for (int32_t k = pos; k < 64; ++k)
    if (Bits(p, k, 1)) return false;
  return true;
}

Counts Unpack(const std::array<uint8_t, 8>& p, int32_t f = 99) {
  Counts c{};
  int32_t* u = UnpackFormula(p.data(), f);
  // A failed expectation does not leave the function, so the null check below is still needed; a
  // refused formula then comes back as all zeros. The array belongs to the caller and is released
  // here once copied.
  EXPECT_NE(u, nullptr);
  if (u) std::copy(u, u + kFormulaElements, c.begin());
  qelfree(u);
  return c;
}

TEST(PackedFormula, BenzeneUses29Bits) {
  std::array<uint8_t, 8> p = Pack(Make({{6, 6}, {1, 6}}));
  EXPECT_EQ(Bits(p, 0, 1), 1u);
  // Carbon has a presence bit and nine count bits, so hydrogen's presence bit falls on 10 and its
  // ten count bits on 11 to 20.
  EXPECT_EQ(Bits(p, 1, 9), 6u);
  EXPECT_EQ(Bits(p, 10, 1), 1u);
  EXPECT_EQ(Bits(p, 11, 10), 6u);
  EXPECT_TRUE(ZeroFrom(p, 21));
  // Eight presence bits follow: 29 bits in all, nothing after them.
  EXPECT_EQ(Unpack(p), Make({{6, 6}, {1, 6}}));
  SketchHolder s(NewSketch(16));
  BuildSixRing(s);
  std::array<uint8_t, 8> fromSketch{};
  ASSERT_EQ(PackSketchFormula(s, fromSketch.data()), 1);
  // Counting from the drawing must give the same eight bytes as the hand-made counts, hydrogens
  // included.
  EXPECT_EQ(fromSketch, p);
  char text[32];
  EXPECT_NE(FormatPackedFormula(fromSketch.data(), text, 31), 0);
  EXPECT_STREQ(text, "C6H6");
}

TEST(PackedFormula, OtherElementsAsRecords) {
  std::array<uint8_t, 8> na = Pack(Make({{11, 2}}));
  // Each absent fixed element still costs one zero bit, so with all ten absent the first record
  // starts at 10. A record is 11 bits: a presence bit, eight for the atomic number and two for the
  // count.
  EXPECT_EQ(Bits(na, 10, 1), 1u);
  EXPECT_EQ(Bits(na, 11, 8), 11u);
  EXPECT_EQ(Bits(na, 19, 2), 2u);
  EXPECT_EQ(Unpack(na), Make({{11, 2}}));
  // Only the fixed elements when the depth stops before the records.
  EXPECT_EQ(Unpack(na, 9), Counts{});

  // Records at 29, 40 and 51; a fourth would start at 62.
  std::array<uint8_t, 8> four = Pack(Make({{6, 1}, {1, 1}, {3, 1}, {11, 1}, {12, 1}, {19, 1}}));
  EXPECT_EQ(Bits(four, 29, 1), 1u);
  EXPECT_EQ(Bits(four, 30, 8), 3u);
  EXPECT_EQ(Bits(four, 40, 1), 1u);
  EXPECT_EQ(Bits(four, 41, 8), 11u);
  EXPECT_EQ(Bits(four, 51, 1), 1u);
  EXPECT_EQ(Bits(four, 52, 8), 12u);
  EXPECT_EQ(Bits(four, 62, 1), 0u);
  // The fourth record would need bits 62 to 72 and run over the inexact bit. It is left out, bit
  // 63 is set instead, and unpacking then refuses the whole formula, including the records that
  // did fit.
  EXPECT_EQ(Bits(four, 63, 1), 1u);
  EXPECT_EQ(UnpackFormula(four.data(), 99), nullptr);

  // After carbon alone the records start at 19, 30, 41 and 52: the last
  // start that still ends before the inexact bit, so all four are kept.
  Counts fits = Make({{6, 1}, {3, 1}, {11, 1}, {12, 1}, {19, 1}});
  std::array<uint8_t, 8> last = Pack(fits);
  EXPECT_EQ(Bits(last, 52, 1), 1u);
  EXPECT_EQ(Bits(last, 53, 8), 19u);
  EXPECT_EQ(IsPackedFormulaInexact(last.data()), 0);
  EXPECT_EQ(Unpack(last), fits);
}

// Each fixed element keeps its largest count exactly and cuts one more; with
// all ten present their presence bits sit in table order, 58 bits in all.
TEST(PackedFormula, FixedElementWidthsAndOrder) {
  // Each limit is a full count field: 511 is nine bits, 1023 ten, 31 five, 15 four and 7 three.
  const std::pair<int32_t, int32_t> largest[] = {{6, 511}, {1, 1023}, {7, 31}, {8, 31}, {17, 15},
                                                 {35, 7},  {14, 7},   {15, 7}, {53, 7}, {9, 7}};
  for (const auto& [element, most] : largest) {
    SCOPED_TRACE(element);
    std::array<uint8_t, 8> fits = Pack(Make({{element, most}}));
    EXPECT_EQ(IsPackedFormulaInexact(fits.data()), 0);
    EXPECT_EQ(Unpack(fits), Make({{element, most}}));
    std::array<uint8_t, 8> cut = Pack(Make({{element, most + 1}}));
    EXPECT_EQ(IsPackedFormulaInexact(cut.data()), 1);
  }
  Counts all = Make({{6, 1}, {1, 1}, {7, 1}, {8, 1}, {17, 1}, {35, 1}, {14, 1}, {15, 1}, {53, 1}, {9, 1}});
  std::array<uint8_t, 8> p = Pack(all);
  EXPECT_EQ(IsPackedFormulaInexact(p.data()), 0);
  // The gap between two positions is one presence bit plus the count width: 21 to 27 is 1 + 5 for
  // nitrogen, 54 to 58 is 1 + 3 for fluorine.
  for (int32_t presence : {0, 10, 21, 27, 33, 38, 42, 46, 50, 54}) EXPECT_EQ(Bits(p, presence, 1), 1u) << presence;
  EXPECT_TRUE(ZeroFrom(p, 58));
  EXPECT_EQ(Unpack(p), all);
}

TEST(PackedFormula, InexactFormulas) {
  struct Case {
    const char* name;
    Counts counts;
  };
  const Case cases[] = {
      {"C600 cut to 511", Make({{6, 600}})},
      {"all ten fixed and sodium", Make({{6, 1}, {1, 1}, {7, 1}, {8, 1}, {17, 1}, {35, 1}, {14, 1}, {15, 1},
                                         {53, 1}, {9, 1}, {11, 1}})},
      {"record count cut to 3", Make({{11, 4}})},
      {"after hydrogen alone a fourth record would start at 53", Make({{1, 1}, {3, 1}, {11, 1}, {12, 1}, {19, 1}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<uint8_t, 8> p = Pack(c.counts);
    EXPECT_EQ(IsPackedFormulaInexact(p.data()), 1);
    EXPECT_EQ(UnpackFormula(p.data(), 99), nullptr);
    // The buffer is filled beforehand to show that a refused formula leaves the caller's text
    // untouched.
    char text[16] = "kept";
    EXPECT_EQ(FormatPackedFormula(p.data(), text, 15), 0);
    EXPECT_STREQ(text, "kept");
  }
}

TEST(PackedFormula, HashRangeAndQueryDepth) {
  EXPECT_EQ(FormulaHash(Make({}).data()), 0);
  EXPECT_EQ(FormulaHash(nullptr), 0);
  // 6*6 + 1*6, mixed with ((6 << 1) ^ 6) << 7.
  EXPECT_EQ(FormulaHash(Make({{6, 6}, {1, 6}}).data()), 42 ^ (10 << 7));
  Counts c6h6 = Make({{6, 6}, {1, 6}});
  EXPECT_EQ(FormulaInRange(c6h6.data(), c6h6.data(), c6h6.data(), nullptr, 0, 1), 1);
  Counts c6h5 = Make({{6, 6}, {1, 5}});
  EXPECT_EQ(FormulaInRange(c6h5.data(), c6h6.data(), c6h6.data(), nullptr, 0, 1), 0);
  const int32_t carbon[] = {6};
  // With carbon as the only listed element, the missing hydrogen no longer puts C6H5 out of range.
  EXPECT_EQ(FormulaInRange(c6h5.data(), c6h6.data(), c6h6.data(), carbon, 1, 0), 1);

  struct Case {
    const char* name;
    Counts wanted, query;
    int32_t depth;
  };
  const Case cases[] = {
      {"carbon and nitrogen", Make({{6, 1}}), Make({{7, 1}}), 3},
      {"sodium needs the records", Make({}), Make({{11, 2}}), 11},
      {"hydrogen asks for everything", Make({}), Make({{1, 4}, {6, 1}}), 99},
      {"nothing", Make({}), Make({}), 0},
      {"the last entry, 255, needs the records", Make({}), Make({{255, 1}}), 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The function writes to the wanted counts, so it gets a copy and the case table stays
    // constant.
    Counts wanted = c.wanted;
    int32_t list[256], n = 0;
    // The depth is the place of the last element needed in table order: nitrogen is third, hence
    // 3. Anything outside the ten fixed elements gives 11, and hydrogen in the query gives 99.
    EXPECT_EQ(FormulaQueryElements(wanted.data(), c.query.data(), list, &n), c.depth);
  }
  Counts wanted = Make({{6, 1}});
  int32_t list[256], n = 0;
  FormulaQueryElements(wanted.data(), Make({}).data(), list, &n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(wanted[6], 0);  // listed without a count: the flag is reset
}

}  // namespace
