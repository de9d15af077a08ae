// OLE 1 objects pasted from the clipboard: Edit > Paste Link makes a
// linked object, and Paste an embedded one when the clipboard holds an
// object of another program; either is placed as an OLE item.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// 1 when pastes read the Windows clipboard and a link can be made from it.
int CanPasteLink();
// The new item, or -1 when no link could be made (nothing is placed).
int32_t PasteLinkObject(Sketch* sketch, int32_t zoomIndex);
// The new item of an embedded object made from the clipboard, or -1 when
// the clipboard holds none (nothing is placed).
int32_t PasteEmbeddedObject(Sketch* sketch, int32_t zoomIndex);
