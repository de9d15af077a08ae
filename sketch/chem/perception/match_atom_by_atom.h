// The atom-by-atom matcher: a depth-first backtracking search that gives
// every search position of a prepared query a distinct target atom (or an
// implicit hydrogen of its parent's target atom) satisfying the atom, bond,
// ring and stereo demands; in exact mode heavy degrees, bond-order sums,
// hydrogen counts and invariant classes must agree as well. It can mark the
// hit, and for repeated matching it keeps its state on the query, skips
// hits over the same target atoms and resumes where it stopped.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int kMarkTestOnly = 1;
constexpr int kMarkHit = 2;

// 1 hit, 0 no hit, -1 stopped by the time limit (the host said stop) or by
// Esc: a stopped search is never a hit and marks nothing, and
// WasLastSearchStopped answers 1.
int32_t MatchAtomByAtom(Sketch* query, Sketch* target, int exact, int markMode, int reactantOnly);
int PrepareMultipleMatch(Sketch* query, Sketch* target, int symmetryFilter);
void FreeMultipleMatch(Sketch* sketch);
// With from target 0 the target atom assigned to query atom `index`,
// otherwise the query atom assigned to target atom `index`; -1 unless the
// query is prepared for repeated matching against a target of this size.
int32_t MappedAtom(Sketch* target, Sketch* query, int fromTarget, int32_t index);
// Bond numbers: a bond's item index minus its sketch's atom count.
int BondMatches(Sketch* query, Sketch* target, int32_t queryBond, int32_t targetBond);
int StereoMatches(Sketch* query, Sketch* target, const int32_t* queryToTarget);

void SetSSSHitMarkColor(const uint32_t* colour);
uint32_t GetSSSHitMarkColor(uint32_t* colour);
// Bit n (1..15) of the collection word; other values clear the bits.
void SetSSSHitMarkCollection(int32_t n);
uint32_t GetSSSHitMarkCollectionBits();
