// Fuzz target of 3D features in the sketch file: the input is read as a
// packed binary sketch and laid out, so that basis lists of the wrong kind
// or that loop reach the 3D layout if the read lets them through. Seeds
// are packed sketches with 3D features in fuzz/corpus.
#include "core/drawing/drawing_layer.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"
#include "sketch/view/object_bounds.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  if (Sketch* s = UnpackSketchFromBuffer(data, static_cast<int32_t>(size))) {
    RECT unit{0, 0, 9999, 9999};
    QELSetMapping(&unit, &unit);
    CalcSketchBounds(s);
    QELResetMapping();
    DisposeSketch(s);
  }
  return 0;
}
