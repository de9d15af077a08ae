// Query preparation: what each query atom demands of a target atom, the
// breadth-first order in which the matcher assigns query atoms with the
// tree bond and ring closures of each position, the ring demands of the
// bonds, and the stereo parities of the query's stereocentres and stereo
// double bonds. The parity routines serve the matcher on the target too.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>
#include <vector>

// Check bits of a search position.
constexpr int32_t kCheckH0 = 0x001;
constexpr int32_t kCheckHydrogens = 0x002;
constexpr int32_t kCheckCharge = 0x008;
constexpr int32_t kCheckIsotope = 0x010;
constexpr int32_t kCheckImplicitH = 0x080;
constexpr int32_t kCheckRadical = 0x100;

// Marks of the repeated-matching arrays.
constexpr int32_t kMapFree = -2;
constexpr int32_t kMapImplicitH = -3;

// The match data of a prepared query. Arrays are indexed by query atom
// index, search position or bond number (bond item index minus the atom
// count). The matcher's repeated-matching state lives here too; it owns
// its own arrays and never points into the matcher's shared work buffer.
struct MatchData {
  int32_t atomCount = 0;
  int32_t bondCount = 0;
  int32_t exact = 0;
  std::vector<int32_t> order;  // positions; -1 after the last
  std::vector<int32_t> parentAtom, parentBond, checks, closureStart, closures;
  std::vector<int32_t> hydrogens, bondRing, heavyDegree, heavyBondOrderSum, hydrogenAtom;
  std::vector<int32_t> tetraParity;       // empty: none
  std::vector<int32_t> doubleBondParity;  // empty: none
  // Repeated matching.
  int32_t targetAtomCount = 0;
  int32_t resumePosition = -1;
  int32_t multipleMode = 0;  // 0 none, 1 with the symmetry filter, 2 without
  std::vector<int32_t> targetToQuery, queryToTarget, candidateIndex, implicitHUsedAt, implicitHUsed;
  int32_t solutionBytes = 0, solutionCapacity = 0, solutionCount = 0;
  std::vector<uint8_t> solutions;
};

void PrepareMatchQuery(Sketch* sketch, int exact);
void FreeMatchData(Sketch* sketch);
// Frees what perception hangs on a sketch: its perception block, match
// classes and match data (the sketch model calls it when a sketch goes).
void FreePerceptionData(Sketch* sketch);
int IsStereoElement(int32_t element);
int QueryHasStereo(Sketch* sketch);
// Parity +1/-1 of a tetrahedral centre, 0 for none; with a target and a
// query-to-target map, positions come from the mapped target atoms.
int32_t StereoCentreParity(Sketch* query, Sketch* target, const int32_t* map, int32_t atom);
// The side (+1/-1) of the double bond a=b on which a's substituents lie.
int32_t DoubleBondSideSign(Sketch* sketch, Sketch* target, const int32_t* map, int32_t a, int32_t b);

inline MatchData* GetMatchData(Sketch* sketch) {
  return sketch ? static_cast<MatchData*>(sketch->matchData) : nullptr;
}
