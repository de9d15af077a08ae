// Edit > Paste Link: a linked OLE 1 object made from the clipboard and
// placed as an OLE item.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// 1 when pastes read the Windows clipboard and a link can be made from it.
int CanPasteLink();
// The new item, or -1 when no link could be made (nothing is placed).
int32_t PasteLinkObject(Sketch* sketch, int32_t zoomIndex);
