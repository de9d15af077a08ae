// Pairs every bond row with the row of the reverse direction.
#pragma once

#include "reaction/rxmap32/rxmap32.h"

#include <cstdint>

namespace rxmap {

// revBond[r] = the row (b, a) of row r = (a, b). Returns 0, or 1 when a row
// below the last has no reverse row.
int32_t setRevBond(const RxMolRecord* mol, int16_t* revBond);

}  // namespace rxmap
