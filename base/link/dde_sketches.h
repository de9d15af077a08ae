// The sketch side of the box items, kept apart from the form model (the
// two name their object kinds alike): structures between sketch handles
// and the DDE formats.
#pragma once

#include "core/memory/global_handle.h"
#include "platform/platform.h"

#include <cstdint>

// A poked block read by the checked sketch (format 3) or connection-table
// (format 2) reader into a new sketch handle; 0 for anything they refuse.
// The block stays the caller's.
QELGlobalHandle ReadPokedStructure(HGLOBAL block, int32_t size, int32_t format);
// A sketch handle as a packed sketch (format 3) or connection-table text
// (format 2, reaction when asked) in a new DDE block; 0 when it cannot be.
HGLOBAL StructureToDDEBlock(QELGlobalHandle sketch, int32_t format, int reaction, int32_t* size);
// 1 for a sketch holding nothing (or no sketch).
int IsSketchHandleEmpty(QELGlobalHandle sketch);
