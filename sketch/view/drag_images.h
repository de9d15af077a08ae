// Drag images: off-screen pictures of text-like items taken before a drag,
// so that the moving items can be shown by inverting screen pixels.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Texts, R-group labels, no-structure objects, data S-groups and atoms
// without bonds have drag images.
int HasDragImage(Sketch* sketch, int32_t item);
// Takes the item's picture into a monochrome image kept in its header (for
// a sub-sketch, of every item inside); other items: nothing.
void CacheObjectImage(Sketch* sketch, int32_t item);
void FreeObjectImage(Sketch* sketch, int32_t item);
