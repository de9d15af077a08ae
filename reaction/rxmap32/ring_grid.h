// The per-atom work grid shared by ring perception and aromatic ring
// perception: search state, flags and one ring mark per ring. It is reused
// for every molecule and only grows.
#pragma once

#include "reaction/rxmap32/reaction_sides.h"

#include <cstdint>

namespace rxmap {

struct RingGridRow {
  int32_t remaining;   // neighbours left after pruning
  int32_t mark;        // 0 untouched, 1/3 the two fronts, 2 centre, -1 blocked
  int32_t order;       // search order
  int32_t pred;        // predecessor on the search
  int32_t inRing;      // touched by a ring search
  int32_t fused;       // lies in two candidate rings
  int32_t ringBond;    // lies in a (candidate) ring
  char ringMark[kMaxRings];  // '*' when the atom lies in ring r + 1
};

struct RingGrid {
  RingGridRow* rows = nullptr;   // atoms 0..capacity
  int32_t* queueAtom = nullptr;  // breadth-first queue
  int16_t* lonePairs = nullptr;  // lone-pair electrons per atom
  int32_t capacity = 0;
};

// Grid with room for atoms 1..natoms.
RingGrid& ringGrid(int32_t natoms);

inline bool inRingMark(const RingGridRow& row, int ring) {
  return ring >= 1 && ring <= kMaxRings && row.ringMark[ring - 1] != ' ';
}

}  // namespace rxmap
