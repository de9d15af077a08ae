// Stand-ins for the chemistry behaviour code: the exact key is a hash of
// the packed bytes and exact matching compares bytes, so only identical
// drawings count as duplicates until real comparison lands.
#include "vokalib/seams/chemistry_seam.h"

void ComputeStructureKeys(const std::vector<unsigned char>& packed, StructureKeys* keys) {
  *keys = StructureKeys();
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char byte : packed) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  keys->exactKey = static_cast<int64_t>(hash & 0x7fffffffffffffffull);
}

int32_t StructuresMatchExactly(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  return a == b ? 1 : 0;
}

int32_t QueryFeatureCount(Sketch*) { return 0; }
