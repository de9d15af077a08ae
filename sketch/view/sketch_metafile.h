// A sketch recorded as a metafile picture, optionally carrying the packed
// sketch in its comment records so that a paste recovers the editable
// sketch from the picture alone.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// Records the sketch's objects in the rectangle (sketch units), or in the
// bounds of all its items when none is given (an empty sketch: a two-inch
// square). The packed sketch, when given, goes into "QELSK" comments
// before any drawing. The picture, 0 when no recording could be made.
QELGlobalHandle MakeSketchMetafile(Sketch* sketch, const SkRect* rect, QELGlobalHandle packed, int32_t length);
