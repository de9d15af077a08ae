// Work areas of the classification library, allocated once and kept.
#include "reaction/rxtype32/work_areas.h"

#include "reaction/rxtype32/rx_memory.h"

#include <algorithm>

namespace rxtype {

// The object is made at the first call, so code that runs during static initialisation elsewhere
// can use it too. It starts with null pointers until useWorkAreas or another caller fills them.
CurrentReaction& current() {
  static CurrentReaction cur;
  return cur;
}

WorkAreas& workAreas() {
  static WorkAreas areas;
  return areas;
}

namespace {
// The counts stand at 300 atoms and 600 bonds while the arrays are allocated, then return to zero
// so that the new record reads as empty.
void recordArrays(RxMolRecord* m) {
  m->ncomp = 1;
  m->natoms = 300;
  m->nbonds = 600;
  allocMoleculeArrays(m);
  m->ncomp = 1;
  m->natoms = 0;
  m->nbonds = 0;
}

struct SavedAreas {
  int16_t* maps = nullptr;
  unsigned char* flags = nullptr;
};

// Made at first use and independent of setupWorkAreas. A non-null maps stands for both blocks, so
// they must be allocated together.
SavedAreas& saved() {
  static SavedAreas areas;
  if (!areas.maps) {
    areas.maps = allocArray<int16_t>(static_cast<size_t>(kComponents) * kMapSlice + 1);
    areas.flags = allocArray<unsigned char>(static_cast<size_t>(kComponents) * kFlagSlice + 1);
  }
  return areas;
}
}  // namespace

int32_t setupWorkAreas() {
  WorkAreas& w = workAreas();
  // A non-null mols marks a finished set-up, which makes a repeated call harmless to pointers
  // already handed out.
  if (w.mols) return 0;
  w.mols = allocMolecules(kComponents);
  for (int32_t c = 0; c < kComponents; ++c) recordArrays(&w.mols[c]);
  w.rxn = allocReactions(1);
  w.rxn->products = allocMolecules(5);
  for (int32_t p = 0; p < 5; ++p) recordArrays(&w.rxn->products[p]);
  w.rxn->rxbuf1 = allocArray<unsigned char>(14400);
  w.rxn->rxbuf2 = allocArray<unsigned char>(4501);
  w.rxn->rxbuf3 = allocArray<unsigned char>(3001);
  w.ringBonds = allocArray<int32_t>(16 * static_cast<size_t>(kRingBondSlice));
  // Borrowed from saved(), so releaseWorkAreas must not free these two.
  w.spareFlags = saved().flags;
  w.spareMaps = saved().maps;
  w.flags = allocArray<unsigned char>(static_cast<size_t>(kComponents) * kFlagSlice + 1);
  w.maps = allocArray<int16_t>(static_cast<size_t>(kComponents) * kMapSlice + 1);
  return 0;
}

int32_t releaseWorkAreas() {
  WorkAreas& w = workAreas();
  if (!w.mols) return 0;
  CurrentReaction& cur = current();
  // Only a current reaction that points at these areas is reset; one set to other records stays.
  if (cur.mols == w.mols) cur = CurrentReaction();
  // Arrays go before the records that hold their pointers, and the product list and buffers before
  // w.rxn.
  for (int32_t c = 0; c < kComponents; ++c) freeMoleculeArrays(&w.mols[c]);
  for (int32_t p = 0; p < 5; ++p) freeMoleculeArrays(&w.rxn->products[p]);
  freeBlock(w.rxn->products);
  freeBlock(w.rxn->rxbuf1);
  freeBlock(w.rxn->rxbuf2);
  freeBlock(w.rxn->rxbuf3);
  freeBlock(w.rxn);
  freeBlock(w.mols);
  freeBlock(w.ringBonds);
  freeBlock(w.flags);
  freeBlock(w.maps);
  // The saved copies of the second-generation driver stay: the in-memory
  // entry uses them without a set-up.
  WorkAreas fresh;
  w = fresh;
  return 0;
}

// Copies pointers and leaves productNumber and productCount as they are. Call setupWorkAreas
// first, or the current reaction gets null pointers.
void useWorkAreas() {
  WorkAreas& w = workAreas();
  CurrentReaction& cur = current();
  cur.mols = w.mols;
  cur.rxn = w.rxn;
  cur.maps = w.maps;
  cur.flags = w.flags;
  cur.ringBonds = w.ringBonds;
}

int16_t* savedMaps() { return saved().maps; }
unsigned char* savedFlags() { return saved().flags; }

int32_t componentCount() {
  const CurrentReaction& cur = current();
  if (!cur.rxn) return 0;
  // Clamping bounds loops over a damaged count: 2 educts give 3, a negative count gives 1, and 40
  // gives 31.
  return std::clamp<int32_t>(cur.rxn->neduct, 0, kMaxComponents - 1) + 1;
}

}  // namespace rxtype
