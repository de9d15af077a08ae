// What the sketch model needs of structure perception: freeing the data it
// hangs on a sketch and fusing atoms that lie on each other. The stub has
// no perception; the perception code replaces perception_seam.cpp.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

void FreePerceptionData(Sketch* sketch);
void FuseAllOverlappingAtoms(Sketch* sketch);

// The valence cure of an edit that left atoms over their valence (atoms
// marked with the valence mark bit): whether lowering multiple bonds can
// cure every marked atom, and lowering them. The temporary item flag bit
// the implicit-hydrogen pass marks such atoms with, 0 when none.
int CanReduceExcessValence(Sketch* sketch);
void ReduceExcessBondOrders(Sketch* sketch);
uint32_t GetValenceMarkBit();
void SetValenceMarkBit(uint32_t bit);
