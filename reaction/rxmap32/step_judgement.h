// Whether a step's best combination improves the mapping: the change count
// of the slot's pairs and the judgement.
#pragma once

#include "reaction/rxmap32/mapping_evaluator.h"

#include <cstdint>

namespace rxmap {

// The change count of the pairs: hydrogen and valence changes, and each
// changed bond at an atom not committed before (entries of the lists are
// negated while counted and made positive again).
int16_t stepCost(int32_t eductSlot, int32_t productSlot, int32_t n, const int16_t* educt,
                 const int16_t* product, ChangedBonds& make, ChangedBonds& brk);

// 1 to accept the step, 0 to reject it. `changes` comes in as the remaining
// change total and leaves as the step's change count.
int32_t stepRes(int32_t mapped, int16_t& changes, int32_t committedMapped, int32_t committedChanges,
                int32_t step, int32_t eductSlot, int32_t productSlot);

}  // namespace rxmap
