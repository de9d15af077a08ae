// Match perception: feature codes per atom, extended-connectivity
// invariants, the atoms renumbered by decreasing invariant, and the
// 32-byte key block (screening keys for a substructure query, an invariant
// sum for an exact comparison) with, in exact mode, the class range of
// every atom. The sketch must hold its atoms first and its bonds after
// them (as the structure tests' normalisation leaves it).
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <vector>

constexpr int kMatchSubstructure = 1;
constexpr int kMatchExact = 2;
constexpr int32_t kMatchKeyBytes = 32;

// The class ranges of an exact-mode perception: for atom position i the
// first and last position whose invariant equals its own.
struct MatchClasses {
  std::vector<int32_t> classFirst;
  std::vector<int32_t> classLast;
};

// 1 when completed; 0 for a null sketch or one without atoms (nothing
// touched) or when the host stopped it after the time limit (atoms keep
// their order, no class ranges; WasLastSearchStopped then answers 1).
int PerceiveForMatch(Sketch* sketch, int mode);
void FreeMatchClasses(Sketch* sketch);
// The class ranges of the last exact-mode perception; null when none.
const MatchClasses* GetMatchClasses(Sketch* sketch);
// Copies the key block; 0 when the sketch has none.
int GetMatchKeys(Sketch* sketch, uint8_t out[kMatchKeyBytes]);
// A key pass the time limit cut short sets every four-bond key, which no
// target need share. Clears those keys in a query's block when all are
// set (a complete pass rarely sets them all; clearing only widens the
// screen). 1 when they were cleared.
int DropCutFourBondKeys(uint8_t keys[kMatchKeyBytes]);
// The feature codes perception gave an atom position in the last run of
// this process (for tests and diagnostics).
std::vector<int32_t> LastMatchFeatureCodesForTest(int32_t atom);

int IsHeteroForMatch(Sketch* sketch, int32_t atom);
// Exchanges the records of two item slots, leaving type and flags.
void SwapItemSlots(Sketch* sketch, int32_t a, int32_t b);
