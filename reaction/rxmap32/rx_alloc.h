// Allocation helpers of the mapping library's own records. Blocks are
// rounded up to the next multiple of 32 bytes above the request and handed
// out zeroed; the records live for the life of the library.
#pragma once

#include "reaction/rxmap32/rxmap32.h"

#include <cstddef>
#include <cstdint>

namespace rxmap {

// n bytes, rounded as ((n + 1) & ~31) + 32, all zeroed. *granted (when not
// null) receives the rounded size, which the memory trace lines add up.
void* rxAlloc(size_t n, size_t* granted = nullptr);
// Resizes to n bytes with the same rounding; old contents kept, new space
// zeroed (the old size is not known, so the whole tail is cleared only when
// the caller passes it).
void* rxRealloc(void* block, size_t oldBytes, size_t n);

template <typename T>
T* rxAllocArray(size_t count) {
  return static_cast<T*>(rxAlloc(count * sizeof(T)));
}
template <typename T>
T* rxGrowArray(T* block, size_t oldCount, size_t newCount) {
  return static_cast<T*>(rxRealloc(block, oldCount * sizeof(T), newCount * sizeof(T)));
}

// Capacities of one molecule record's arrays (whole one-based elements).
struct RxMolCapacity {
  int32_t comps = 0;
  int32_t atoms = 0;
  int32_t bonds = 0;
};

RxMolRecord* allocMolRecords(int32_t count);
// Allocates every array of `mol` for the given capacities: k + 1 elements
// each, so indices 0..k are valid.
void allocMolArrays(RxMolRecord* mol, const RxMolCapacity& cap);
// Grows every array of `mol` from `oldCap` to `newCap`, keeping contents.
void growMolArrays(RxMolRecord* mol, const RxMolCapacity& oldCap, const RxMolCapacity& newCap);

}  // namespace rxmap
