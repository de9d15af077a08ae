// Structure cells of the RTF export as metafile pictures.
#include "base/print/rtf_structure_cell.h"

#include "sketch/model/sketch.h"
#include "sketch/view/sketch_metafile.h"

QELGlobalHandle StructureCellMetafile(QELGlobalHandle handle) {
  Sketch* sketch = LockSketch(handle);
  if (sketch == nullptr) return 0;
  QELGlobalHandle picture = MakeSketchMetafile(sketch, nullptr, 0, 0);
  UnlockSketch(sketch);
  return picture;
}
