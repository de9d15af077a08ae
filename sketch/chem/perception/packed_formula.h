// A molecular formula (one count per element number) packed into 64 bits
// for storage and quick comparison: presence bits and counts for ten
// common elements, then short records for others, bit 63 marking a
// formula that did not fit. Also its hash, range test and the decode depth
// a formula query needs.
#pragma once

#include <cstdint>

constexpr int32_t kFormulaElements = 256;
constexpr int32_t kPackedFormulaBytes = 8;
// The decode depth that asks for every element and the hydrogen count.
constexpr int32_t kFormulaDecodeAll = 99;

// Packs the counts into dest (8 bytes). The fixed elements' entries of
// counts are consumed (set to 0), so callers pass a scratch array. 1, or 0
// when the bit writer had no memory (dest is then zeroed).
int PackFormula(int32_t* counts, uint8_t* dest);
// A new array of 256 counts (qelfree it) decoding the first min(f, 10)
// fixed elements, and the other elements too when f is 10 or more; null
// for a missing or inexact packed formula.
int32_t* UnpackFormula(const uint8_t* packed, int32_t f);
// 1 when bit 63 of the packed formula is set.
int IsPackedFormulaInexact(const uint8_t* packed);
int32_t FormulaHash(const int32_t* counts);
// 1 when every tested element lies within [minimum, maximum]: all element
// numbers with the all flag, else those of the list.
int FormulaInRange(const int32_t* counts, const int32_t* minimum, const int32_t* maximum,
                   const int32_t* list, int32_t listLength, int all);
// Lists the elements a formula query asks about (wanted flag or non-zero
// count; the flag is reset where the count is 0) and answers the decode
// depth to pass to UnpackFormula.
int32_t FormulaQueryElements(int32_t* wanted, const int32_t* queryCounts, int32_t* list, int32_t* listLength);
