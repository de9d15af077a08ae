// Trace dumps of the common-skeleton search: one side's roots, members and
// trees, the solution trees of both sides, and one side's combination trees
// with the tree store. Options are "+" for on, one character per section.
#pragma once

#include "reaction/rxmap32/skeleton_data.h"

namespace rxmap {

// Sections: roots, members, NIV tables, trees.
void traceSkeleton(const GGSAtomData& g, const char* side, const char* options);
void traceSolutionTrees();
// Sections: level offsets, positions, level patterns, combinations, store.
void traceConnectTrees(const GGSAtomData& g, const char* side, const char* options);

}  // namespace rxmap
