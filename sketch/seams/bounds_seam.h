// What object bounds need of the chemistry records: the marking of double
// bonds whose drawn side must change when an atom moves (the stand-in
// marks nothing). A bond's own bounds are the records' CalcBondBounds.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

#include "sketch/chem/records/bond_geometry.h"

void MarkAtomBondsForSideChange(Sketch* sketch, int32_t atom);
