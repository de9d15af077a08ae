// A small set of positive integers held as a bit array: member m is bit
// (m - 1) mod 32 of word (m - 1) / 32. The S-group checks collect the
// component order numbers in one to test that they run 1, 2, 3 ...
#pragma once

#include <cstdint>

struct IndexBitSet {
  uint32_t wordCount;
  uint32_t words[1];  // wordCount words; the block is sized for them
};

// A zeroed set with room for the members 1 to capacity (rounded up to a
// whole word; at least one word); null when the block cannot be had.
IndexBitSet* NewIndexBitSet(int32_t capacity);
void FreeIndexBitSet(IndexBitSet* set);
// Grows *set to hold capacity members, keeping its members; 1 on success,
// 0 when the new block cannot be had (the old set then stays).
int EnsureIndexBitSetCapacity(IndexBitSet** set, int32_t capacity);
void ClearIndexBitSet(IndexBitSet* set);
// Adds m when 1 <= m <= 32 x the word count; nothing otherwise.
void IndexBitSetAdd(IndexBitSet* set, int32_t m);
int IndexBitSetHas(const IndexBitSet* set, int32_t m);
// The smallest member greater than m, or 0 when there is none.
int32_t IndexBitSetNext(const IndexBitSet* set, int32_t m);
