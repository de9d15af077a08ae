// What the chemistry editing code calls of the editing tools that are being
// built at the same time: stand-ins until they land.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Pushes the selected and moved flags of the nearest selected enclosing
// container down to its items (stand-in until the selection code of the
// editing tools lands: it does nothing).
void PushSelectionIntoGroup(Sketch* sketch, int select);

// Typed fragments are attached as templates are.
#include "sketch/tools/template_attach.h"
