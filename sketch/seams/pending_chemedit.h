// What the chemistry editing code calls of the editing tools that are being
// built at the same time: stand-ins until they land.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Pushes the selected and moved flags of the nearest selected enclosing
// container down to its items (stand-in until the selection code of the
// editing tools lands: it does nothing).
void PushSelectionIntoGroup(Sketch* sketch, int select);

// Merges a copy of the fragment into the holding sketch with its first atom
// on the atom (add mode: one standard bond length to the right of it,
// bonded to it), or at the point when the atom is -1; the merged items come
// out selected; overlapping atoms are fused when fuse is set. Stand-in
// until the template code of the editing tools lands.
void ApplyTemplateAtAtom(Sketch* top, int32_t atom, Sketch* holding, Sketch* fragment, SkPoint point, int addMode,
                         int fuse);
