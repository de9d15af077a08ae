// The search for the largest common skeleton of one educt slot and the
// product: the atoms still free on both sides, matched by element and mass
// along their bonds, the cheapest distinct correspondences of the largest
// size entered into the current solution table.
#pragma once

#include <cstdint>

namespace rxmap {

// Free atoms (present and not yet committed) of the given slot.
int32_t skeletonAtoms(bool educt, int32_t slot);

// Searches educt slot `eductSlot` against the product. 0 when the current
// solution table holds a solution, else 1. Sets the solution size and cost.
int32_t comske(int32_t eductSlot);

}  // namespace rxmap
