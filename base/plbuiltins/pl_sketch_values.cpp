// PL sketches and sketch handles.
#include "base/plbuiltins/pl_sketch_values.h"

#include "pl/host/object_handles.h"
#include "pl/host/window_intrinsics.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/sketch.h"
#include "vokalib/ds/ds_query.h"

// Each function locks a PL sketch by id or a sketch by handle, works on the locked pointer and
// unlocks it before returning, so callers deal only in ids and handles. The two copying functions
// duplicate their source instead of sharing it. A missing sketch, a zero handle or a failed copy
// gives 0 or false.
bool PLSketchExists(int32_t skId) {
  Sketch* sketch = pl::PLLockSketch(skId);
  if (sketch == nullptr) return false;
  UnlockSketch(sketch);
  return true;
}

QELGlobalHandle CopyPLSketchToHandle(int32_t skId) {
  Sketch* sketch = pl::PLLockSketch(skId);
  if (sketch == nullptr) return 0;
  Sketch* copy = DuplicateSketch(sketch);
  UnlockSketch(sketch);
  return copy != nullptr ? UnlockSketch(copy) : 0;
}

int32_t MakePLSketchFromHandle(QELGlobalHandle handle) {
  Sketch* sketch = handle != 0 ? LockSketch(handle) : nullptr;
  if (sketch == nullptr) return 0;
  Sketch* copy = pl::MakePLCopyOfSketch(sketch);
  UnlockSketch(sketch);
  if (copy == nullptr) return 0;
  int32_t id = pl::PLSketchID(copy);
  UnlockSketch(copy);
  return id;
}

bool SendPLSketchAsQuery(int32_t skId, QELGlobalHandle query, int32_t field) {
  Sketch* q = query != 0 ? LockSketch(query) : nullptr;
  if (q == nullptr) return false;
  bool sent = false;
  Sketch* sketch = pl::PLLockSketch(skId);
  if (sketch != nullptr) {
    // A query structure the data source already knows keeps its id. A negative answer means it has
    // to be added first, and if that fails too, nothing is sent.
    int32_t id = DSFindQrySkID(q);
    if (id < 0) id = DSAddQrySk(q);
    if (id >= 0) sent = DSSendQuery(sketch, id, field) != 0;
    UnlockSketch(sketch);
  }
  UnlockSketch(q);
  return sent;
}

bool FitPLSketchIntoRect(int32_t skId, const RECT& rect) {
  Sketch* sketch = pl::PLLockSketch(skId);
  if (sketch == nullptr) return false;
  SkRect r{rect.left, rect.top, rect.right, rect.bottom};
  FitSketchIntoRect(sketch, r);
  UnlockSketch(sketch);
  return true;
}
