// What the data-source layer needs of the chemistry behaviour code (compact
// coding, screening keys, packed formula, exact comparison, query features)
// until that code is built. The stand-ins answer honestly: no code, no keys,
// exact duplicates found by comparing packed bytes, no query features.
#pragma once

#include <cstdint>
#include <vector>

struct Sketch;

struct StructureKeys {
  std::vector<unsigned char> compactCode;  // empty when not available
  uint64_t screen[4] = {0, 0, 0, 0};
  int64_t exactKey = 0;                    // equal for structures that may be identical
  std::vector<unsigned char> packedFormula;
};

// Keys of a structure, made from its packed (normalised) bytes.
void ComputeStructureKeys(const std::vector<unsigned char>& packed, StructureKeys* keys);
// 1 when two stored structures are the same structure.
int32_t StructuresMatchExactly(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);
// Non-zero when a query sketch has query features; 0 while unknown.
int32_t QueryFeatureCount(Sketch* query);
