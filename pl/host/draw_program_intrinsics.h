// Group 8000 of the intrinsics as the drawing program serves it: structure
// matching and molecular values on PL sketch ids. Every other number of
// the group belongs to the database program and is refused.
#pragma once

#include "pl/core/pl_types.h"

#include <cstdint>

namespace pl {

void PLDispatchGroup8000(XILArgs* record, int localNumber);
// The colour hits are marked in (red in the low byte); blue until set.
uint32_t PLMarkColor();
void PLResetMarkColor();

}  // namespace pl
