// Hydrogen counts of an atom item: the hydrogens drawn as neighbour atoms
// and, added to them, the implicit ones the valence rule derives.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Neighbours of element 1; 0 for an item that is no atom.
int32_t SkCountHydrogenNeighbors(Sketch* sketch, int32_t atom);
// Implicit hydrogens plus hydrogen neighbours; only the neighbours when the
// bonds exceed the valence (a negative implicit count adds nothing).
int32_t SkGetAtomTotalHydrogens(Sketch* sketch, int32_t atom);
