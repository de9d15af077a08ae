// Ring matching between one educt slot and the product: rings that survive
// the reaction are found by their descriptors and marked, and their atoms are
// listed with values so the skeleton search keeps each such ring whole.
#pragma once

#include <cstdint>

namespace rxmap {

// Ring match states of a ring slot that count as matched.
inline bool ringMatched(int32_t state) { return state >= 1 && state <= 20; }

// Matches the rings of educt slot `eductSlot` with those of product slot 0.
// `type` 0..6 chooses the stages (1 on the first run), `run` 1..3 the run.
// -1 when neither molecule has a ring; otherwise 0, with the ring states,
// the atoms' ring marks (work word 8), the matched-ring atom lists and the
// per-run matched counts of both ring records updated.
int32_t ringProt(int32_t eductSlot, int32_t type, int32_t run);

}  // namespace rxmap
