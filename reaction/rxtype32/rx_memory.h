// Allocation of the classification library's records and arrays: every
// request is rounded up to the next multiple of 32 bytes and zeroed.
#pragma once

#include "reaction/rxmap32/rxmap32.h"

#include <cstddef>
#include <cstdint>

namespace rxtype {

void* allocZeroed(size_t n);
void* resizeZeroed(void* block, size_t oldBytes, size_t n);
RxMolRecord* allocMolecules(int32_t count);
RxReactionRecord* allocReactions(int32_t count);
// Allocates every array of `mol` for its capacities ncomp, natoms, nbonds
// (k + 1 whole elements each).
void allocMoleculeArrays(RxMolRecord* mol);

// Frees every array of `mol` (the record itself stays).
void freeMoleculeArrays(RxMolRecord* mol);
// A block of (k with its top eight bits cleared) * 2816 + 1 bytes, zeroed.
void* allocCardBlocks(uint32_t k);
void freeBlock(void* block);

template <typename T>
T* allocArray(size_t count) {
  return static_cast<T*>(allocZeroed(count * sizeof(T)));
}

}  // namespace rxtype
