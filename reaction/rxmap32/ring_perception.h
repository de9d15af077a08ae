// Small-ring perception of one work molecule: at most 20 rings, sorted,
// grouped into fused systems and graded, with their atom lists.
#pragma once

#include "reaction/rxmap32/reaction_sides.h"

namespace rxmap {

void perceiveRings(const RxMolRecord* mol, RxRingRecord* rings);

}  // namespace rxmap
