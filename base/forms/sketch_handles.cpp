// Copying and freeing a sketch named by its handle.
#include "base/forms/sketch_handles.h"

#include "sketch/model/sketch.h"

QELGlobalHandle CopySketchHandle(QELGlobalHandle handle) {
  Sketch* sketch = LockSketch(handle);
  if (!sketch) return 0;
  Sketch* copy = DuplicateSketch(sketch);
  UnlockSketch(sketch);
  return copy ? UnlockSketch(copy) : 0;
}

void DeleteSketchHandle(QELGlobalHandle handle) {
  if (handle) DisposeSketch(LockSketch(handle));
}
