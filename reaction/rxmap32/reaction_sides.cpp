// Allocation and growth of the two reaction sides.
#include "reaction/rxmap32/reaction_sides.h"

#include <algorithm>

namespace rxmap {

// Keeps the two sides of a reaction in function-local statics, so all stages that ask for a side
// share one set of buffers, and fits those buffers to the molecules at hand. allocateSide checks
// the counts, then on its first call allocates every slot up to the side's limit; later calls hand
// each molecule to growSlot. growSlot works from the capacities stored per slot, so it needs a
// side that has already been allocated.
RxSide& eductSide() {
  static RxSide side;
  return side;
}

RxSide& productSide() {
  static RxSide side;
  return side;
}

namespace {

constexpr int32_t kMinAtomCap = 70;
constexpr int32_t kMinBondCap = 100;
constexpr int32_t kTableMin = 300;  // group slots and group-used flags

// Adds one entry because atoms and rows count from 1: a capacity of 70 gives 71 entries.
RxMolCapacity molCapacity(int32_t atomCap, int32_t bondCap) {
  RxMolCapacity c;
  c.comps = 20;
  c.atoms = atomCap + 1;
  c.bonds = bondCap + 1;
  return c;
}

// A null pointer means first allocation; otherwise oldCount must be the count the array was last
// sized with, since it tells rxGrowArray the old length.
template <typename T>
void allocOrGrow(T*& p, int32_t oldCount, int32_t newCount) {
  if (!p)
    p = rxAllocArray<T>(static_cast<size_t>(newCount) + 1);
  else if (newCount > oldCount)
    p = rxGrowArray<T>(p, static_cast<size_t>(oldCount) + 1, static_cast<size_t>(newCount) + 1);
}

// Allocates (old caps 0) or grows the per-slot arrays of the work and ring
// records.
void slotArrays(RxSide& side, int slot, int32_t oldA, int32_t oldB, int32_t a, int32_t b) {
  RxWorkRecord& w = side.work[slot];
  allocOrGrow(w.atomMark, oldA, a);
  allocOrGrow(w.word2, oldA, a);
  allocOrGrow(w.word3, oldA, a);
  allocOrGrow(w.word4, oldA, a);
  allocOrGrow(w.maskedType, oldA, a);
  allocOrGrow(w.maskedHydro, oldA, a);
  allocOrGrow(w.word8, oldA, a);
  // Old and new size both get the floor of 300, so going from 71 to 72 compares 300 with 300 and
  // leaves the table alone.
  allocOrGrow(w.groupSlot, std::max(oldA, kTableMin), std::max(a, kTableMin));
  allocOrGrow(w.descriptor, std::max(oldA, kTableMin), std::max(a, kTableMin));
  allocOrGrow(w.revBond, oldB, b);
  allocOrGrow(w.groupUsed, std::max(oldB, kTableMin), std::max(b, kTableMin));
  RxRingRecord& r = side.rings[slot];
  allocOrGrow(r.aroAtom, oldA, a);
  allocOrGrow(r.aroBond, oldB, b);
  // These five arrays have fixed sizes and are allocated together, so one null test covers them.
  if (!r.subDesc) {
    r.subDesc = rxAllocArray<double>(kRingSlots + 1);
    r.skelDesc = rxAllocArray<double>(kRingSlots + 1);
    r.atomDesc = rxAllocArray<double>(kRingSlots + 1);
    r.matchAtoms = rxAllocArray<int16_t>(301);
    r.matchValues = rxAllocArray<double>(301);
  }
}

}  // namespace

void growSlot(RxSide& side, int slot, int32_t natoms, int32_t nbonds) {
  int32_t oldA = side.atomCap[slot];
  int32_t oldB = side.bondCap[slot];
  int32_t a = std::max<int32_t>(oldA, natoms + 1);
  int32_t b = std::max<int32_t>(oldB, nbonds + 1);
  if (a == oldA && b == oldB) return;
  growMolArrays(&side.mols[slot], molCapacity(oldA, oldB), molCapacity(a, b));
  slotArrays(side, slot, oldA + 1, oldB + 1, a + 1, b + 1);
  // Stored last, because the calls above need the old capacities.
  side.atomCap[slot] = static_cast<int16_t>(a);
  side.bondCap[slot] = static_cast<int16_t>(b);
}

// Returns 0, 1 (too many molecules) or 32 (a molecule above 70 atoms).
int32_t allocateSide(RxSide& side, const RxMolRecord* mols, int32_t count, bool educts) {
  int32_t limit = educts ? kMaxEducts : kMaxProducts;
  if (count > limit) return 1;
  // Nothing is changed before these checks pass, so a refused reaction leaves the side as it was.
  for (int32_t k = 0; k < count; ++k)
    if (mols[k].natoms > kMaxMapAtoms || mols[k].nbonds > kMaxMapRows) return 32;
  side.inUse = static_cast<uint16_t>(count);
  side.loaded = static_cast<uint16_t>(count);
  if (!side.allocated) {
    side.capacity = static_cast<uint16_t>(limit);
    side.mols = allocMolRecords(limit);
    side.maps = rxAllocArray<int16_t>(static_cast<size_t>(limit) * 300 + 1);
    side.flags = rxAllocArray<uint8_t>(static_cast<size_t>(limit) * 900 + 1);
    side.work = new RxWorkRecord[static_cast<size_t>(limit)];
    side.rings = new RxRingRecord[static_cast<size_t>(limit)];
    // Slots past count get the minimum sizes; mols[s] is read only below count.
    for (int32_t s = 0; s < limit; ++s) {
      int32_t a = kMinAtomCap, b = kMinBondCap;
      if (s < count) {
        a = std::max<int32_t>(a, mols[s].natoms + 1);
        b = std::max<int32_t>(b, std::max<int32_t>(mols[s].nbonds, 0) + 1);
      }
      allocMolArrays(&side.mols[s], molCapacity(a, b));
      slotArrays(side, s, 0, 0, a + 1, b + 1);
      side.atomCap[s] = static_cast<int16_t>(a);
      side.bondCap[s] = static_cast<int16_t>(b);
    }
    side.allocated = true;
    return 0;
  }
  for (int32_t s = 0; s < count; ++s)
    growSlot(side, s, mols[s].natoms, std::max<int32_t>(mols[s].nbonds, 0));
  return 0;
}

}  // namespace rxmap
