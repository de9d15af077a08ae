// The mapping library's own work copies of a reaction: two sides (educts and
// product), each with a work molecule record, map and flag arrays, a work
// record and a ring record per slot. Everything is allocated on the first
// preparation and only grows afterwards.
#pragma once

#include "reaction/rxmap32/rx_alloc.h"
#include "reaction/rxmap32/rxmap32.h"

#include <cstdint>

namespace rxmap {

constexpr int kMaxEducts = 30;
constexpr int kMaxProducts = 5;
constexpr int kMaxMapAtoms = 70;
constexpr int kMaxRings = 20;        // rings kept per molecule
constexpr int kRingSlots = 21;       // ring arrays: entries 1..20 used
constexpr int kRingAtomList = 30;    // atoms listed per ring

// Per-slot scratch of the mapping stages. Words keep the numbering of the
// record's original twelve-word layout so the stages can name them.
struct RxWorkRecord {
  int16_t bondListChanged = 0;  // word 0: set by bond cleaning
  int16_t* atomMark = nullptr;  // word 1: pair number of a committed atom
  int16_t* word2 = nullptr;     // word 2: per atom, used by the search
  int16_t* word3 = nullptr;     // word 3: per atom, used by the search
  double* word4 = nullptr;      // word 4: 8 bytes per atom
  int16_t* maskedType = nullptr;   // word 5
  int16_t* revBond = nullptr;      // word 6: row of the reverse direction
  int16_t* maskedHydro = nullptr;  // word 7
  int16_t* word8 = nullptr;        // word 8: per atom
  int16_t* groupSlot = nullptr;    // word 9: per pair
  int32_t* descriptor = nullptr;   // word 10: per atom or ring
  int16_t* groupUsed = nullptr;    // word 11: per bond row / group
};

// Rings of one molecule. Ring numbers run 1..nRings; entry 0 is unused.
struct RxRingRecord {
  int16_t nGrade2 = 0;      // rings of grade 2
  int16_t nGrade12 = 0;     // rings of grade 1 or 2 (the aromaticity ring count)
  int16_t nRings = 0;
  int16_t size[kRingSlots] = {};
  int16_t system[kRingSlots] = {};
  int16_t aroCandSize[kRingSlots] = {};
  int16_t aroFlag[kRingSlots] = {};
  int16_t hetero[kRingSlots] = {};
  uint8_t walk[kRingSlots][6] = {};
  uint8_t* aroAtom = nullptr;   // per atom
  uint8_t* aroBond = nullptr;   // per bond row
  int16_t atoms[kRingSlots][kRingAtomList] = {};
  double* subDesc = nullptr;    // per ring: substituent descriptor
  double* skelDesc = nullptr;   // per ring: skeleton descriptor
  double* atomDesc = nullptr;   // per ring: ring-atom descriptor
  uint8_t aroClass[kRingSlots + 1] = {};
  int16_t substCount[kRingSlots] = {};
  int16_t matchState[kRingSlots] = {};
  int16_t matchCount = 0;
  int16_t* matchAtoms = nullptr;   // 301 entries
  double* matchValues = nullptr;   // 301 entries
  int16_t repList[20] = {};
  uint8_t repBytes[24] = {};
  int16_t repCount = 0;
  int16_t runMatched[5] = {};
};

struct RxSide {
  uint16_t capacity = 0;     // 30 educt slots, 5 product slots
  uint16_t inUse = 0;        // slots in use (the core adds educt copies)
  uint16_t loaded = 0;       // molecules loaded
  RxMolRecord* mols = nullptr;
  int16_t* maps = nullptr;      // 300 per slot
  uint8_t* flags = nullptr;     // 900 per slot
  int16_t highDegree = 0;
  int16_t priorityCount = 0;
  RxWorkRecord* work = nullptr;
  RxRingRecord* rings = nullptr;
  int16_t atomCap[kMaxEducts] = {};
  int16_t bondCap[kMaxEducts] = {};
  bool allocated = false;
};

RxSide& eductSide();
RxSide& productSide();

// Makes room in slot `slot` of `side` for a molecule of the given size
// (never lowers a capacity). Used by preparation and by educt copies.
void growSlot(RxSide& side, int slot, int32_t natoms, int32_t nbonds);

// Most bond rows a work copy takes: every ordered pair of 70 atoms, twice.
constexpr int32_t kMaxMapRows = 2 * kMaxMapAtoms * (kMaxMapAtoms - 1);

// Prepares `side` for `count` molecules: 0, 1 (too many molecules) or 32
// (a molecule above 70 atoms or with more rows than any such molecule has).
int32_t allocateSide(RxSide& side, const RxMolRecord* mols, int32_t count, bool educts);

}  // namespace rxmap
