// The chemistry a stored structure carries beside its packed bytes: its
// compact code, its exact key and packed formula, and the exact comparison
// and query-feature count the layer asks of the chemistry code.
#pragma once

#include <cstdint>
#include <vector>

struct Sketch;

struct StructureKeys {
  std::vector<unsigned char> compactCode;  // empty when the structure cannot be coded
  uint64_t screen[4] = {0, 0, 0, 0};       // no screening bits: every search confirms
  int64_t exactKey = 0;                    // equal for structures that may be identical
  std::vector<unsigned char> packedFormula;
};

// Keys of a structure, made from its packed sketch bytes. Bytes that do
// not unpack get a key of the bytes themselves, so only identical bytes
// share it.
void ComputeStructureKeys(const std::vector<unsigned char>& packed, StructureKeys* keys);
// 1 when two stored structures are the same structure.
int32_t StructuresMatchExactly(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);
// Non-zero when a query sketch has query features.
int32_t QueryFeatureCount(Sketch* query);
