// Automatic atom-atom mapping of a reaction for the host's mapping call.
// The reaction travels as rxnfile text through the classification
// library's reader; each product is mapped on its own, as the mapping
// report does, and the numbers come back on a copy read from that text.
#pragma once

#include "sketch/model/sketch_types.h"

#include <string>

// A mapped copy of the reaction (the caller disposes of it), or null with
// the reason in *error. Maps the reaction held before are replaced; atoms
// the mapping leaves out carry none. The first product keeps the library's
// numbers; a later product's atom stays unmapped when its reactant atom
// went to an earlier product, and takes a fresh number where its own would
// collide.
Sketch* MapReactionCopy(Sketch* reaction, std::string* error);
