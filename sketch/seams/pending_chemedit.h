// What the chemistry editing code calls of the editing tools that are being
// built at the same time: stand-ins until they land.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Pushes the selection of a selected group down onto its items (stand-in
// until the selection code of the editing tools lands: it does nothing).
void PushSelectionIntoGroup(Sketch* sketch);
