// Applying a typed label to one atom: label parts, bond and ring forms,
// abbreviations and fragments of the template directory. The label
// application code replaces label_seam.cpp; the stand-in applies a text
// the typed-label grammar reads, and makes any other text an alias.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Applies the text to the atom of the holding sketch, or with atom -1 to a
// new atom at (x, y) in a new molecule group of the top sketch. An empty
// text makes a bonded atom carbon and deletes an atom without bonds (and
// does nothing without an atom). The text buffer may be changed.
void ApplyLabelToAtom(Sketch* top, int32_t atom, Sketch* holding, int32_t x, int32_t y, char* text);
