// What the data tool may attach data to: the highlighted or selected
// atoms, bonds and bracketed S-groups, searched through the child sketches
// of the tree.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// With the highlight bit in use, whether the highlighted items hold
// something to attach to; else 0.
int HasAttachTargets(Sketch* sketch);
// 1 when an item passing the mask is an atom, a bond or an S-group of a
// bracketed type (above 2).
int SelectionHasAttachables(Sketch* sketch, uint32_t mask);
// The number of items passing the mask when every one is of the kind; 0
// when one is not.
int32_t CountIfAllOfKind(Sketch* sketch, int32_t kind, uint32_t mask);
// The only item of the kind passing the mask, with its sketch; -1 and
// null when there is none or more than one.
int32_t OnlyItemOfKind(Sketch* sketch, int32_t kind, uint32_t mask, Sketch** level);
