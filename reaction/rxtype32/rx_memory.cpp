// Rounded, zeroed allocation. The records live for the life of the library.
#include "reaction/rxtype32/rx_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace rxtype {

namespace {
// Gives a multiple of 32 that is at least n + 2: 0 and 30 become 32, while 31 becomes 64.
size_t rounded(size_t n) { return ((n + 1) & ~static_cast<size_t>(31)) + 32; }
}  // namespace

void* allocZeroed(size_t n) { return std::calloc(1, rounded(n)); }

// Moves the contents to a fresh block whose remainder is zero. The old block is freed even if the
// allocation fails, so callers must drop the old pointer and check for null. oldBytes must not
// exceed the size of the old block.
void* resizeZeroed(void* block, size_t oldBytes, size_t n) {
  void* fresh = std::calloc(1, rounded(n));
  if (fresh && block) std::memcpy(fresh, block, std::min(oldBytes, rounded(n)));
  std::free(block);
  return fresh;
}

RxMolRecord* allocMolecules(int32_t count) {
  return allocArray<RxMolRecord>(static_cast<size_t>(count));
}

RxReactionRecord* allocReactions(int32_t count) {
  return allocArray<RxReactionRecord>(static_cast<size_t>(count));
}

// ncomp, natoms and nbonds must be set first; negative values count as 0. The extra element leaves
// room for numbering from 1. Existing pointers are overwritten without being freed, so release old
// arrays beforehand.
void allocMoleculeArrays(RxMolRecord* m) {
  size_t c = static_cast<size_t>(std::max<int16_t>(m->ncomp, 0)) + 1;
  size_t a = static_cast<size_t>(std::max<int16_t>(m->natoms, 0)) + 1;
  size_t b = static_cast<size_t>(std::max<int16_t>(m->nbonds, 0)) + 1;
  m->kafirst = allocArray<int16_t>(c);
  m->kalast = allocArray<int16_t>(c);
  m->kbfirst = allocArray<int16_t>(c);
  m->kblast = allocArray<int16_t>(c);
  for (auto& k : m->kbond) k = allocArray<int16_t>(c);
  for (int16_t** p : {&m->attyp, &m->chrg, &m->mass, &m->npiel, &m->radical, &m->val, &m->nhydro,
                      &m->stereo, &m->stereo_rel, &m->bfirst, &m->blast})
    *p = allocArray<int16_t>(a);
  m->acoor[0] = allocArray<float>(a);
  m->acoor[1] = allocArray<float>(a);
  for (auto& col : m->blist) col = allocArray<int16_t>(b);
  m->aro_bond = allocArray<int16_t>(b);
  m->bd_stereo = allocArray<int16_t>(b);
  m->st_bond = allocArray<int16_t>(b);
  m->bondbuf1 = allocArray<unsigned char>(2 * b);
  m->mbexcess = allocArray<unsigned char>(std::max(a, b) + 1);
}

// The final reset clears the counts along with the pointers, so capacities must be set again
// before a new allocation. Plain copies of the record share these arrays and are left dangling.
void freeMoleculeArrays(RxMolRecord* m) {
  for (void* p : {(void*)m->kafirst, (void*)m->kalast, (void*)m->kbfirst, (void*)m->kblast,
                  (void*)m->kbond[0], (void*)m->kbond[1], (void*)m->kbond[2], (void*)m->attyp,
                  (void*)m->chrg, (void*)m->mass, (void*)m->npiel, (void*)m->radical, (void*)m->val,
                  (void*)m->nhydro, (void*)m->stereo, (void*)m->stereo_rel, (void*)m->bfirst,
                  (void*)m->blast, (void*)m->acoor[0], (void*)m->acoor[1], (void*)m->blist[0],
                  (void*)m->blist[1], (void*)m->blist[2], (void*)m->aro_bond, (void*)m->bd_stereo,
                  (void*)m->st_bond, (void*)m->bondbuf1, (void*)m->mbexcess})
    std::free(p);
  *m = RxMolRecord{};
}

// The mask drops the top eight bits: 0x01000002 counts as 2 and requests 5633 bytes before
// rounding.
void* allocCardBlocks(uint32_t k) { return allocZeroed(static_cast<size_t>(k & 0x00FFFFFFu) * 2816 + 1); }

void freeBlock(void* block) { std::free(block); }

}  // namespace rxtype
