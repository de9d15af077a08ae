// Display switches set over a whole sketch tree: atom numbers and the
// hydrogen display mode of every atom.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Items matching the flag mask (0: every item) are visited; a container is
// entered with mask 0. Mode 1 shows each atom's number, 2 keeps the
// atom's own stored choice, any other value hides it. Every atom
// visited is marked changed.
void SetAtomNumberDisplayTree(Sketch* sketch, uint32_t mask, int32_t mode);
// Each matching atom gets the hydrogen display mode (mode AND 3); where
// that mode draws no implicit hydrogens their placement is cleared. A
// molecule group passes the mode to its child sketch. Items are marked
// changed.
void SetHydrogenDisplay(Sketch* sketch, uint32_t mask, int32_t mode);
