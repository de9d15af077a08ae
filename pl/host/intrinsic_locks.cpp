#include "pl/host/intrinsic_locks.h"

#include "sketch/model/obj_ids.h"

namespace pl {

PLSketchLock::PLSketchLock(int32_t id, bool quiet) : sketch_(PLLockSketch(id)) {
  if (sketch_ == nullptr && !quiet) PLArgError(kArgErrSketchId);
}

PLSketchLock::~PLSketchLock() {
  if (sketch_ != nullptr) UnlockSketch(sketch_);
}

PLObjectLock::PLObjectLock(int32_t id, bool quiet) {
  QELGlobalHandle owner = 0;
  int32_t index = -1;
  if (!ValidSkObjID(id, &owner, &index)) {
    if (!quiet) PLArgError(kArgErrObjectId);
    return;
  }
  Sketch* s = LockSketch(owner);
  if (s == nullptr) {
    if (!quiet) PLArgError(kArgErrSketchId);
    return;
  }
  // An id whose item went (or lies beyond the sketch) names nothing.
  if (!SkValidItem(s, index) || (s->items[index].flags & kItemDeleted) != 0 ||
      s->items[index].rec == nullptr) {
    UnlockSketch(s);
    if (!quiet) PLArgError(kArgErrObjectId);
    return;
  }
  sketch_ = s;
  item_ = index;
}

PLObjectLock::~PLObjectLock() {
  if (sketch_ != nullptr) UnlockSketch(sketch_);
}

}  // namespace pl
