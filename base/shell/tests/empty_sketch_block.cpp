/*
 * Packs a newly made sketch into a global block, giving 0 when no sketch can be made.
 */
#include "base/shell/tests/empty_sketch_block.h"

#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"

HGLOBAL PackedEmptySketch() {
  Sketch* nothing = NewSketch(4);
  if (nothing == nullptr) return 0;
  int32_t length = 0;
  HGLOBAL block = PackSketchShared(nothing, &length);
  // Only the block goes back to the caller, so the sketch is released here.
  DisposeSketch(nothing);
  return block;
}
