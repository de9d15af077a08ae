// The search for the largest common skeleton of one educt slot and the
// product: trees grown sphere by sphere from every free atom of both sides,
// kept while the other side has a tree of equal descriptor; the trees of the
// largest common size become the solutions of the current solution table.
#pragma once

#include <cstdint>

namespace rxmap {

// Free atoms (present and not yet committed) of the given slot.
int32_t skeletonAtoms(bool educt, int32_t slot);

// Builds the skeletons of educt slot `eductSlot` and the product: 0, 1 or 2.
int32_t prepareSkeletons(int32_t eductSlot);
// Roots of the skeleton last built for the side.
int32_t skeletonRoots(bool educt);

// Searches educt slot `eductSlot` against the product after
// prepareSkeletons: 0 success, 3 no descriptor candidate on a side, 6 the
// high-degree loop did not settle, else the result of the solution step
// (1: no solution).
int32_t comske(int32_t eductSlot);

}  // namespace rxmap
