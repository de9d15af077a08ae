// What object bounds need of the chemistry records: a bond's own bounds
// and the marking of double bonds whose drawn side must change when an
// atom moves. The chemistry records replace bounds_seam.cpp; the stand-in
// takes the box of the bond's drawn ends and marks nothing.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

void CalcBondBounds(Sketch* sketch, int32_t bond);
void MarkAtomBondsForSideChange(Sketch* sketch, int32_t atom);
