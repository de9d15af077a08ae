// Aromatic ring perception of one work molecule by a Kekule pattern test:
// a six-membered ring is aromatic when each of its atoms carries a multiple
// bond inside the candidate rings. Fills the ring record's aromatic flags and
// marks and the molecule's multiple-bond excess.
#pragma once

#include "reaction/rxmap32/reaction_sides.h"

namespace rxmap {

// Runs after perceiveRings on the same molecule. Returns 0.
int32_t aroRing(RxMolRecord* mol, RxRingRecord* rings);

}  // namespace rxmap
