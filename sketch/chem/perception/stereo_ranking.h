// Priority ranking of the substituents around a stereocentre or at the two
// ends of a double bond, by a hierarchical digraph: each substituent starts
// a branch that grows sphere by sphere (with duplicate nodes for multiple
// bonds and implicit-hydrogen nodes), and branches are compared sphere by
// sphere, atomic number first and hydrogen-isotope mass in a second round.
// Not re-entrant: one ranking at a time between Begin and End.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Result codes.
constexpr int32_t kRankResolved = 4;
constexpr int32_t kRankQueryOrLimit = -3;  // query feature, sphere limit, or a tie over stereo bonds
constexpr int32_t kRankNotApplicable = -4;
constexpr int32_t kRankTie = -5;

void BeginStereoRanking(Sketch* sketch);
void EndStereoRanking();

// Ranks the atoms bonded to the centre. On 4 the atoms come out highest
// rank first, with their ranks (0 the highest) and their count.
int32_t RankAtomNeighbours(int32_t centre, int32_t maxNeighbours, int32_t* count, int32_t* atoms,
                           int32_t* ranks);
// For each end of a double bond the substituent of higher rank (-1 when
// that is an implicit hydrogen, or when the end has no drawn substituent).
int32_t RankDoubleBondEnds(int32_t bond, int32_t maxEnds, int32_t* found, int32_t* topAtoms);
