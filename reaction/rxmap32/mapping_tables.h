// The tables the mapping search shares between its stages: the solution
// tables a skeleton search fills, the combination table of one step, the
// pair record of every educt slot and the origin of each slot.
#pragma once

#include "reaction/rxmap32/reaction_sides.h"

#include <cstdint>

namespace rxmap {

constexpr int kMaxSolutions = 20;
constexpr int kSolutionPairs = 142;
constexpr int kMaxCombinations = 30;
constexpr int kPairSlots = 300;

// Solutions of one search: block s holds pairs [end[s-1], end[s]) (from 0).
struct RxSolutionTable {
  int16_t count;
  int16_t educt[kSolutionPairs];
  int16_t product[kSolutionPairs];
  int16_t end[kMaxSolutions];
  int16_t cost[kMaxSolutions];
  int16_t reserved[kMaxSolutions];
  int16_t type[kMaxSolutions];  // hash of the bond changes; tells solutions apart
};

struct CombinationEntry {
  int16_t eductSlot;
  int16_t productSlot;
  int16_t blocks;
  int16_t educt[kSolutionPairs];
  int16_t product[kSolutionPairs];
  int16_t end[kMaxSolutions];
  int16_t cost[kMaxSolutions];
  int32_t weight;
  int32_t size;
};

struct CombinationTable {
  CombinationEntry entry[kMaxCombinations];
  int16_t count;
  int32_t score[kMaxCombinations];
  int16_t order[kMaxCombinations];
};

// Pairs of one educt slot with the product. The committed pairs are the
// first `committedPairs` entries; a step appends its block behind them.
struct PairRecord {
  int16_t count;                    // of the two arrays below
  int16_t mapNumber[kPairSlots];    // per pair, written by the result assembly
  int16_t mapProduct[kPairSlots];
  int16_t committedPairs;
  int16_t currentPairs;
  int16_t further;
  int16_t committedChanges;         // > 0 once the slot has a committed mapping
  int16_t educt[kPairSlots];
  int16_t product[kPairSlots];
};

struct MappingState {
  RxSolutionTable table[2];   // first run and repeat run
  int currentTable = 0;
  int16_t solutionSize = 0;   // pairs of the best solution of the last search
  int16_t solutionCost = 0;   // best block score of the last search
  CombinationTable combis;
  PairRecord pairs[kMaxEducts];
  int8_t origin[kMaxEducts];
  int16_t copiesAdded = 0;
  int16_t lastAdded = -1;     // copy guard, kept from one call to the next
  bool justCopied = true;
};

MappingState& mappingState();
inline RxSolutionTable& currentSolutions() {
  MappingState& s = mappingState();
  return s.table[s.currentTable];
}

// Sorts `values` ascending in place (a shell sort that never exchanges equal
// values); order[k] receives the original position of the k-th value.
void shlSort(int32_t* values, int16_t* order, int32_t n);

// Σ (product atom + 1) × educt atom over the pairs, in 16 bits.
int16_t solSum(const int16_t* educt, const int16_t* product, int32_t n);

// Price of a correspondence between educt molecule E and product P: bonds
// broken and made, hydrogen and pi-electron changes. `type` receives the
// hash of the changes. Atoms are numbers of the two molecules.
int32_t solCost(const RxMolRecord* E, const RxMolRecord* P, const int16_t* educt,
                const int16_t* product, int32_t n, int16_t* type);

// Enters a correspondence into the current solution table: at most 20
// solutions of distinct type, the cheapest kept.
void insertSol(const int16_t* educt, const int16_t* product, int32_t n, int32_t cost, int16_t type);

}  // namespace rxmap
