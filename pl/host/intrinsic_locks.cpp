/*
 * Turns the ids that PL programs pass into locked sketches and objects, and searches the items of
 * a sketch. The lock classes take the lock in their constructor and give it back in their
 * destructor, so a caller tests the object and may then return at any point. They build on one
 * another: KindAtom uses ChemLock, which uses PLObjectLock. A failed lock reports an argument
 * error unless it was asked to be quiet.
 */
#include "pl/host/intrinsic_locks.h"

#include "sketch/model/obj_ids.h"

#include <algorithm>

namespace pl {

PLSketchLock::PLSketchLock(int32_t id, bool quiet) : sketch_(PLLockSketch(id)) {
  if (sketch_ == nullptr && !quiet) PLArgError(kArgErrSketchId);
}

PLSketchLock::~PLSketchLock() {
  if (sketch_ != nullptr) UnlockSketch(sketch_);
}

// The id is resolved to an owning sketch and an item index, and the sketch is locked before the
// item can be checked.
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
    // The members are not set yet, so the destructor would not release this lock; it has to be
    // done here.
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

// The object is locked quietly so that only the error chosen here is reported. An idError of 0
// stands for the default, the atom error for atoms and the bond error for other types.
ChemLock::ChemLock(int32_t id, int32_t type, int idError, int typeError) : object_(id, true) {
  if (idError == 0) idError = type == kObjAtom ? kArgErrAtomId : kArgErrBondId;
  if (!object_) {
    PLArgError(idError);
  } else if (object_.type() != type) {
    PLArgError(typeError);
  } else {
    ok_ = true;
  }
}

KindAtom::KindAtom(int32_t id, int32_t kind1, int32_t kind2) : atom_(id, kObjAtom) {
  // ChemLock has already reported the error, so a second report is avoided.
  if (!atom_) return;
  int32_t kind = atom_.atom()->element;
  ok_ = kind == kind1 || kind == kind2;
  if (!ok_) PLArgError(kArgErrObjectType);
}

bool IsLiveItemOfType(Sketch* s, int32_t item, int32_t type) {
  // The index is checked first, as the later tests read the item. Type 0 accepts items of any
  // type.
  return SkValidItem(s, item) && s->items[item].rec != nullptr && (s->items[item].flags & kItemDeleted) == 0 &&
         (type == 0 || s->items[item].type == type);
}

int32_t CountItemsOfType(Sketch* s, int32_t type) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) n += IsLiveItemOfType(s, i, type) ? 1 : 0;
  return n;
}

// Counts from 1, and n goes down only at matching items. For types atom, bond, atom and n = 2,
// item 0 lowers n to 1 and item 2 to 0, so the result is 2; too few matches give -1.
int32_t NthItemOfType(Sketch* s, int32_t type, int32_t n) {
  if (n < 1) return -1;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsLiveItemOfType(s, i, type) && --n == 0) return i;
  return -1;
}

// Expects the new sketch locked: the id is taken under that lock, which is then released.
int32_t AdoptNewSketch(Sketch* s) {
  if (s == nullptr) {
    PLArgError(kArgErrFailed);
    return 0;
  }
  int32_t id = PLSketchID(s);
  UnlockSketch(s);
  return id;
}

// Reads four arguments from first on. Ordered corners (10, 8) and (2, 3) become (2, 3) and (10,
// 8).
SkRect PLRectArgs(const HostArgs& a, int first, bool ordered) {
  int32_t x1 = PLToSketchUnits(a.Real(first)), y1 = PLToSketchUnits(a.Real(first + 1));
  int32_t x2 = PLToSketchUnits(a.Real(first + 2)), y2 = PLToSketchUnits(a.Real(first + 3));
  if (!ordered) return SkRect{x1, y1, x2, y2};
  return SkRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

}  // namespace pl
