/*
 * Packs per-element atom counts into an 8-byte bit stream, unpacks them, and hashes, range-tests
 * and plans queries on such count arrays. One table gives the order and bit widths of the common
 * elements to both packing and unpacking. A query first turns its elements into a decode depth,
 * and unpacking to that depth reads only the leading part of the stream. Counts that do not fit
 * are clamped or dropped and the last bit is set; unpacking refuses such a formula.
 */
#include "sketch/chem/perception/packed_formula.h"

#include "sketch/chem/perception/bit_stream.h"
#include "core/memory/small_alloc.h"

#include <cstring>

namespace {

struct FixedElement {
  int32_t element, width;
};
// Order and widths are the storage format, so changing either misreads formulas packed before.
// With all ten present they take 10 + 48 = 58 bits, still short of bit 63.
constexpr FixedElement kFixed[10] = {{6, 9}, {1, 10}, {7, 5}, {8, 5}, {17, 4},
                                     {35, 3}, {14, 3}, {15, 3}, {53, 3}, {9, 3}};
// Records of other elements start no later than this bit, so that an
// 11-bit record ends before the inexact bit.
constexpr int32_t kLastRecordStart = 52;
constexpr int32_t kInexactBit = 63;

int32_t FixedPosition(int32_t element) {
  for (int32_t k = 0; k < 10; ++k)
    if (kFixed[k].element == element) return k;
  return -1;
}

}  // namespace

int PackFormula(int32_t* counts, uint8_t* dest) {
  std::memset(dest, 0, kPackedFormulaBytes);
  if (!counts || !BitWriterStart(4)) return 0;
  bool inexact = false;
  int32_t p = 0;
  for (const FixedElement& f : kFixed) {
    int32_t n = counts[f.element];
    if (n > 0) {
      int32_t largest = (1 << f.width) - 1;
      if (n > largest) {
        n = largest;
        inexact = true;
      }
      p = WriteBits(1, p, 1);
      p = WriteBits(static_cast<uint32_t>(n), p, f.width);
      // Zeroed so that the loop over the other elements does not store it a second time.
      counts[f.element] = 0;
    } else {
      p = WriteBits(0, p, 1);
    }
  }
  for (int32_t e = 2; e <= 254; ++e) {
    int32_t n = counts[e];
    if (n <= 0) continue;
    // With no fixed element present p is 10, so records start at 10, 21, 32 and 43; a fifth at 54
    // is refused.
    if (p > kLastRecordStart) {
      inexact = true;
      break;
    }
    if (n > 3) {
      n = 3;
      inexact = true;
    }
    p = WriteBits(1, p, 1);
    p = WriteBits(static_cast<uint32_t>(e), p, 8);
    p = WriteBits(static_cast<uint32_t>(n), p, 2);
  }
  if (inexact) WriteBits(1, kInexactBit, 1);
  int32_t length = 0;
  uint8_t* stream = BitWriterResult(&length);
  if (!stream) return 0;
  std::memcpy(dest, stream, static_cast<size_t>(length < kPackedFormulaBytes ? length : kPackedFormulaBytes));
  qelfree(stream);
  return 1;
}

int IsPackedFormulaInexact(const uint8_t* packed) { return packed && (packed[7] & 0x80) ? 1 : 0; }

int32_t* UnpackFormula(const uint8_t* packed, int32_t f) {
  if (!packed || IsPackedFormulaInexact(packed)) return nullptr;
  auto* counts = static_cast<int32_t*>(qelcalloc(kFormulaElements, 4));
  if (!counts) return nullptr;
  BitReaderStart(packed, kPackedFormulaBytes);
  int32_t fixed = f < 10 ? (f < 0 ? 0 : f) : 10;
  for (int32_t k = 0; k < fixed; ++k)
    if (ReadBits(1)) counts[kFixed[k].element] = static_cast<int32_t>(ReadBits(kFixed[k].width));
  if (f <= 9) return counts;
  // Zero bits of the unused tail are skipped one at a time; a record starting at 52 ends at bit
  // 62.
  while (GetBitPosition() <= kLastRecordStart) {
    if (!ReadBits(1)) continue;
    int32_t e = static_cast<int32_t>(ReadBits(8));
    counts[e] = static_cast<int32_t>(ReadBits(2));
  }
  return counts;
}

// Methane and water both have the sum 10; their mixes, 6 and 10, make the results 778 and 1290.
int32_t FormulaHash(const int32_t* c) {
  if (!c) return 0;
  uint32_t sum = 0;
  for (int32_t i = 0; i < kFormulaElements; ++i) sum += static_cast<uint32_t>(i) * static_cast<uint32_t>(c[i]);
  uint32_t mix = (static_cast<uint32_t>(c[6]) << 1) ^ static_cast<uint32_t>(c[1]) ^
                 (static_cast<uint32_t>(c[7]) << 2) ^ (static_cast<uint32_t>(c[8]) << 3);
  return static_cast<int32_t>(sum ^ (mix << 7));
}

int FormulaInRange(const int32_t* counts, const int32_t* minimum, const int32_t* maximum, const int32_t* list,
                   int32_t listLength, int all) {
  if (!counts || !minimum || !maximum) return 0;
  auto inRange = [&](int32_t e) { return counts[e] >= minimum[e] && counts[e] <= maximum[e]; };
  if (all) {
    for (int32_t e = 0; e < kFormulaElements; ++e)
      if (!inRange(e)) return 0;
    return 1;
  }
  // A null or empty list passes, while an element number outside the arrays fails.
  for (int32_t k = 0; list && k < listLength; ++k) {
    int32_t e = list[k];
    if (e < 0 || e >= kFormulaElements || !inRange(e)) return 0;
  }
  return 1;
}

int32_t FormulaQueryElements(int32_t* wanted, const int32_t* query, int32_t* list, int32_t* listLength) {
  int32_t n = 0, depth = 0;
  for (int32_t e = 1; e < kFormulaElements; ++e) {
    if (wanted[e] != 1 && query[e] == 0) continue;
    if (query[e] == 0) wanted[e] = 0;
    if (list) list[n] = e;
    ++n;
    int32_t pos = FixedPosition(e);
    // Carbon and oxygen sit at 0 and 3, giving depth 4; an element outside the table needs 11,
    // which makes unpacking read the records too.
    int32_t need = pos >= 0 ? pos + 1 : 11;
    if (need > depth) depth = need;
  }
  if (listLength) *listLength = n;
  return query[1] != 0 ? kFormulaDecodeAll : depth;
}
