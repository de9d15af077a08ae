// Placing an atom's number label (atom number or map number) clear of the
// label pieces measured so far, along the atom's free direction.
#pragma once

#include "sketch/chem/records/atom.h"
#include "sketch/model/sketch_types.h"

void PlaceNumberLabel(SkAtom* atom, SkRect* box);
