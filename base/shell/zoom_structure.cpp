// The zoom window's structure: the sketch fitted into the window's work
// area and drawn into the current drawing target.
#include "base/shell/zoom_window.h"

#include "sketch/geometry/scaling.h"
#include "sketch/model/sketch.h"
#include "sketch/view/object_drawing.h"

void DrawZoomStructure(QELGlobalHandle handle, const RECT* target) {
  Sketch* sketch = handle != 0 ? LockSketch(handle) : nullptr;
  if (sketch == nullptr) return;
  SkRect rect{target->left, target->top, target->right, target->bottom};
  FitSketchIntoRect(sketch, rect);
  DrawSketchObjects(sketch, 0, nullptr);
  UnlockSketch(sketch);
}
