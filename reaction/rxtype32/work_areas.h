// The current reaction of the classification library and the work areas
// behind it: up to 15 components (0 the product, 1..n the educts), their
// map, flag and ring-bond arrays, and the spare copies of the
// second-generation driver.
#pragma once

#include "reaction/rxmap32/rxmap32.h"

#include <cstdint>

namespace rxtype {

constexpr int32_t kComponents = 15;
constexpr int32_t kMapSlice = 300;
constexpr int32_t kFlagSlice = 900;
constexpr int32_t kRingBondSlice = 600;

struct CurrentReaction {
  RxMolRecord* mols = nullptr;
  RxReactionRecord* rxn = nullptr;
  int16_t* maps = nullptr;
  unsigned char* flags = nullptr;
  int32_t* ringBonds = nullptr;
  int32_t productNumber = 1;
  // Products of the entry being classified (1 for records in memory):
  // bounds the code texts written per call.
  int32_t productCount = 1;
};

CurrentReaction& current();

// The library's own records and arrays.
struct WorkAreas {
  RxMolRecord* mols = nullptr;       // 15 records of 300 atoms, 600 rows
  RxReactionRecord* rxn = nullptr;   // with its product list of 5 records
  int16_t* maps = nullptr;           // 15 x 300
  unsigned char* flags = nullptr;    // 15 x 900
  int32_t* ringBonds = nullptr;      // 16 x 600
  int16_t* spareMaps = nullptr;      // saved maps of the driver
  unsigned char* spareFlags = nullptr;
};

WorkAreas& workAreas();
// Allocates the work areas once; returns 0.
int32_t setupWorkAreas();
// Frees every area of the set-up; the next set-up allocates them afresh.
int32_t releaseWorkAreas();
// Makes the library's work areas the current reaction.
void useWorkAreas();

// Saved copies for the second-generation driver (15 components).
int16_t* savedMaps();
unsigned char* savedFlags();

// Most components a reaction can have: the product and the 30 educts the
// mapping accepts. The library's own areas and the second-generation driver
// hold 15.
constexpr int32_t kMaxComponents = 31;

// Component count of the current reaction: neduct + 1, within 1..31.
int32_t componentCount();

}  // namespace rxtype
