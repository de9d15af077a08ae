/*
 * Keeps a set of indices from 1 upward as bits in one zeroed block that also holds the word count.
 * Index 33, for example, is bit 0 of the second word. Adding and testing share one range check, so
 * an index outside the capacity is ignored or answers absent; growth happens only through the
 * ensure call, which may replace the block.
 */
#include "sketch/chem/perception/index_bits.h"

#include "core/memory/small_alloc.h"

#include <cstddef>
#include <cstring>

namespace {

// The single-bit masks of positions 1 to 32, built on first use.
const uint32_t* BitMasks() {
  static uint32_t masks[32];
  static bool built = false;
  if (!built) {
    for (int p = 0; p < 32; ++p) masks[p] = 1u << p;
    built = true;
  }
  return masks;
}

// Rounds up and gives at least one word: 0 and 32 give 1, 33 gives 2.
int32_t WordsFor(int32_t capacity) { return capacity < 1 ? 1 : (capacity - 1) / 32 + 1; }

bool InRange(const IndexBitSet* set, int32_t m) {
  return set && m >= 1 && static_cast<int64_t>(m) <= 32 * static_cast<int64_t>(set->wordCount);
}

}  // namespace

IndexBitSet* NewIndexBitSet(int32_t capacity) {
  int32_t n = WordsFor(capacity);
  int32_t bytes = static_cast<int32_t>(offsetof(IndexBitSet, words) + sizeof(uint32_t) * n);
  auto* set = static_cast<IndexBitSet*>(qelcalloc(1, bytes));
  if (!set) return nullptr;
  set->wordCount = static_cast<uint32_t>(n);
  return set;
}

void FreeIndexBitSet(IndexBitSet* set) {
  if (set) qelfree(set);
}

int EnsureIndexBitSetCapacity(IndexBitSet** set, int32_t capacity) {
  if (!set || !*set) return 0;
  if (static_cast<int64_t>(32) * (*set)->wordCount >= capacity) return 1;
  // The old set is released only after the copy, so a failed allocation leaves it usable.
  IndexBitSet* grown = NewIndexBitSet(capacity);
  if (!grown) return 0;
  std::memcpy(grown->words, (*set)->words, sizeof(uint32_t) * (*set)->wordCount);
  FreeIndexBitSet(*set);
  *set = grown;
  return 1;
}

void ClearIndexBitSet(IndexBitSet* set) {
  if (set) std::memset(set->words, 0, sizeof(uint32_t) * set->wordCount);
}

void IndexBitSetAdd(IndexBitSet* set, int32_t m) {
  if (!InRange(set, m)) return;
  set->words[(m - 1) / 32] |= BitMasks()[(m - 1) % 32];
}

int IndexBitSetHas(const IndexBitSet* set, int32_t m) {
  if (!InRange(set, m)) return 0;
  return (set->words[(m - 1) / 32] & BitMasks()[(m - 1) % 32]) ? 1 : 0;
}

// Start with 0 and pass each answer back in; 0 ends the walk, since no index is 0.
int32_t IndexBitSetNext(const IndexBitSet* set, int32_t m) {
  if (!set) return 0;
  int64_t limit = 32 * static_cast<int64_t>(set->wordCount);
  for (int64_t k = (m < 0 ? 0 : static_cast<int64_t>(m)) + 1; k <= limit; ++k)
    if (IndexBitSetHas(set, static_cast<int32_t>(k))) return static_cast<int32_t>(k);
  return 0;
}
