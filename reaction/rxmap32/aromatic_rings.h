// Aromatic ring perception of one work molecule by a Kekule pattern test:
// a six-membered ring is aromatic when each of its atoms carries a multiple
// bond inside the candidate rings. Fills the ring record's aromatic flags and
// marks and the molecule's multiple-bond excess.
#pragma once

#include "reaction/rxmap32/reaction_sides.h"

namespace rxmap {

// Runs after perceiveRings on the same molecule. Returns 0.
// modeFlag 1 keeps only rings that are already aromatic as candidates and
// skips the candidate walk; ringMode 99 runs the pattern test alone. The
// preparation uses 0 and 0. outFlag (when given) receives the fused-ring
// sum of aroFuse.
int32_t aroRing(RxMolRecord* mol, RxRingRecord* rings, int modeFlag = 0, int32_t* outFlag = nullptr,
                int ringMode = 0);

// Increments for fused aromatic rings: adds to `sum` by the codes of the
// rings' sizes and their atoms shared with other candidate rings.
int32_t aroFuse(const RxMolRecord* mol, RxRingRecord* rings, int ringMode, int32_t sum);

}  // namespace rxmap
