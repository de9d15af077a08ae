// Rounded, zeroed allocation for the mapping library's records.
#include "reaction/rxmap32/rx_alloc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace rxmap {

namespace {
// Hands out zeroed blocks for molecule records and their arrays, and grows them by copying into a
// new zeroed block. Each request is rounded so that at least two spare bytes remain: 30 bytes
// become 32, 31 become 64 and 100 become 128. Blocks do not carry their size, so whoever grows one
// has to pass the capacity it was made with.
size_t rounded(size_t n) { return ((n + 1) & ~static_cast<size_t>(31)) + 32; }
}  // namespace

void* rxAlloc(size_t n, size_t* granted) {
  size_t bytes = rounded(n);
  void* block = std::calloc(1, bytes);
  if (granted) *granted = block ? bytes : 0;
  return block;
}

// realloc would leave the added bytes undefined, so a zeroed block is filled instead. oldBytes
// must not exceed what block holds. On failure the result is null and block is neither freed nor
// changed.
void* rxRealloc(void* block, size_t oldBytes, size_t n) {
  size_t bytes = rounded(n);
  void* fresh = std::calloc(1, bytes);
  if (!fresh) return nullptr;
  if (block) {
    std::memcpy(fresh, block, std::min(oldBytes, bytes));
    std::free(block);
  }
  return fresh;
}

RxMolRecord* allocMolRecords(int32_t count) {
  return static_cast<RxMolRecord*>(rxAlloc(static_cast<size_t>(count) * sizeof(RxMolRecord)));
}

namespace {
template <typename T>
void alloc(T*& p, int32_t k) { p = rxAllocArray<T>(static_cast<size_t>(k) + 1); }
template <typename T>
void grow(T*& p, int32_t oldK, int32_t newK) {
  p = rxGrowArray<T>(p, static_cast<size_t>(oldK) + 1, static_cast<size_t>(newK) + 1);
}
}  // namespace

// Pointers already in the record are overwritten without being freed, so this is for a fresh
// record.
void allocMolArrays(RxMolRecord* m, const RxMolCapacity& c) {
  alloc(m->kafirst, c.comps);
  alloc(m->kalast, c.comps);
  alloc(m->kbfirst, c.comps);
  alloc(m->kblast, c.comps);
  for (auto& k : m->kbond) alloc(k, c.comps);
  for (int16_t** a : {&m->attyp, &m->chrg, &m->nhydro, &m->val, &m->mass, &m->radical, &m->npiel,
                      &m->bfirst, &m->blast, &m->stereo, &m->stereo_rel})
    alloc(*a, c.atoms);
  alloc(m->acoor[0], c.atoms);
  alloc(m->acoor[1], c.atoms);
  for (auto& b : m->blist) alloc(b, c.bonds);
  alloc(m->bd_stereo, c.bonds);
  alloc(m->st_bond, c.bonds);
  alloc(m->aro_bond, c.bonds);
  // alloc adds one element, which makes this 2 * bonds + 2 bytes.
  alloc(m->bondbuf1, 2 * c.bonds + 1);
  alloc(m->mbexcess, std::max(c.atoms, c.bonds));
}

// Has to cover the same arrays with the same size formulas as allocMolArrays, or the copy lengths
// no longer fit the blocks.
void growMolArrays(RxMolRecord* m, const RxMolCapacity& o, const RxMolCapacity& c) {
  grow(m->kafirst, o.comps, c.comps);
  grow(m->kalast, o.comps, c.comps);
  grow(m->kbfirst, o.comps, c.comps);
  grow(m->kblast, o.comps, c.comps);
  for (auto& k : m->kbond) grow(k, o.comps, c.comps);
  for (int16_t** a : {&m->attyp, &m->chrg, &m->nhydro, &m->val, &m->mass, &m->radical, &m->npiel,
                      &m->bfirst, &m->blast, &m->stereo, &m->stereo_rel})
    grow(*a, o.atoms, c.atoms);
  grow(m->acoor[0], o.atoms, c.atoms);
  grow(m->acoor[1], o.atoms, c.atoms);
  for (auto& b : m->blist) grow(b, o.bonds, c.bonds);
  grow(m->bd_stereo, o.bonds, c.bonds);
  grow(m->st_bond, o.bonds, c.bonds);
  grow(m->aro_bond, o.bonds, c.bonds);
  grow(m->bondbuf1, 2 * o.bonds + 1, 2 * c.bonds + 1);
  grow(m->mbexcess, std::max(o.atoms, o.bonds), std::max(c.atoms, c.bonds));
}

}  // namespace rxmap
