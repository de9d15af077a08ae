// Whether a pairing is searched a second time with its rings protected, and
// which of the two searches is kept.
#pragma once

#include "reaction/rxmap32/mapping_tables.h"

#include <cstdint>

namespace rxmap {

// Examines the cheapest block of `table` for educt slot `eductSlot` against
// the product. `code` receives the ring-protection type of the second run:
// 1 none, 0 rings matched by equal descriptors, 2 and 3 protect broken
// aromatic rings, 4 to 6 ring systems changed. The rings to protect carry
// candidate states for the ring matching. Non-zero when a second run is
// wanted (code not 1).
int32_t repRun(int32_t eductSlot, int32_t& code, const RxSolutionTable& table);

// 1 when the second run (c pairs at cost d) beats the first (a pairs at
// cost b) under ring-protection type `code`.
int32_t repRes(int32_t code, int32_t a, int32_t b, int32_t c, int32_t d);

}  // namespace rxmap
