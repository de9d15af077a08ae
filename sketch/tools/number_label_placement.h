// Placing an atom's number label (atom number or map number) clear of the
// label pieces measured so far, along the atom's free direction.
#pragma once

#include "sketch/chem/records/atom.h"
#include "sketch/model/sketch_types.h"

#include <functional>

// blocked, when given, says of a box that it covers something more than
// the label pieces (the lines of the atom's bonds).
void PlaceNumberLabel(SkAtom* atom, SkRect* box, const std::function<bool(const SkRect&)>& blocked = {});
