// Pictures of sketches for other programs: a placeable metafile file that
// carries the packed sketch, and a picture put on the clipboard together
// with data of a chosen format.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

namespace pl {

// The union of the bounds of every item of the sketch (flagged ones too),
// recomputed first.
SkRect SketchPictureRect(Sketch* sketch);
// Nothing is written when the file cannot be created. True when written.
bool WriteSketchMetafile(Sketch* sketch, const char* fileName);
// Drawn at 100% zoom; the data (when given) travels in the picture's
// comments and beside it under the clipboard format of the code. True
// when a picture was made.
bool CopySketchPictureToClipboard(Sketch* sketch, int32_t format, const void* data, int32_t length);

}  // namespace pl
