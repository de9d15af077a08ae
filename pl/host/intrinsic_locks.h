// The locks every sketch intrinsic takes: a PL sketch by its id, or the
// sketch of an item id with the item's index, each held for the call and
// released at its end. A failed lock has already reported its error.
#pragma once

#include "pl/host/intrinsic_args.h"
#include "pl/host/object_handles.h"
#include "pl/host/window_context.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/sketch.h"

#include <cstdint>

namespace pl {

class PLSketchLock {
 public:
  // quiet: an invalid id reports nothing.
  explicit PLSketchLock(int32_t id, bool quiet = false);
  ~PLSketchLock();
  PLSketchLock(const PLSketchLock&) = delete;
  PLSketchLock& operator=(const PLSketchLock&) = delete;
  Sketch* get() const { return sketch_; }
  explicit operator bool() const { return sketch_ != nullptr; }

 private:
  Sketch* sketch_;
};

class PLObjectLock {
 public:
  explicit PLObjectLock(int32_t id, bool quiet = false);
  ~PLObjectLock();
  PLObjectLock(const PLObjectLock&) = delete;
  PLObjectLock& operator=(const PLObjectLock&) = delete;
  Sketch* sketch() const { return sketch_; }
  int32_t item() const { return item_; }
  int32_t type() const { return sketch_ != nullptr ? SkType(sketch_, item_) : 0; }
  uint32_t& flags() const { return sketch_->items[item_].flags; }
  explicit operator bool() const { return sketch_ != nullptr; }

 private:
  Sketch* sketch_ = nullptr;
  int32_t item_ = -1;
};

// An item of one type by its id (an atom or bond, or another record):
// the id's error when it names none, error 5 when it names another type.
class ChemLock {
 public:
  // idError: the error of an id that names nothing (0: the atom or bond
  // id error of the type); typeError: the error of another item type.
  ChemLock(int32_t id, int32_t type, int idError = 0, int typeError = kArgErrObjectType);
  explicit operator bool() const { return ok_; }
  Sketch* sketch() const { return object_.sketch(); }
  int32_t item() const { return object_.item(); }
  SkAtom* atom() const { return SkRec<SkAtom>(object_.sketch(), object_.item()); }
  SkBond* bond() const { return SkRec<SkBond>(object_.sketch(), object_.item()); }
  template <typename T>
  T* rec() const {
    return SkRec<T>(object_.sketch(), object_.item());
  }
  void Changed() const { MarkObjChanged(object_.sketch(), object_.item()); }

 private:
  PLObjectLock object_;
  bool ok_ = false;
};

// An atom of one of two kinds: the atom's errors, then error 5 for another
// kind.
class KindAtom {
 public:
  KindAtom(int32_t id, int32_t kind1, int32_t kind2);
  explicit operator bool() const { return ok_; }
  const ChemLock& atom() const { return atom_; }

 private:
  ChemLock atom_;
  bool ok_ = false;
};

// A valid item with a record that is not deleted, of the type (0: any).
bool IsLiveItemOfType(Sketch* sketch, int32_t item, int32_t type);
// The live items of one type at the sketch's top level: how many, and the
// index of the n-th (from 1; -1 when there is none).
int32_t CountItemsOfType(Sketch* sketch, int32_t type);
int32_t NthItemOfType(Sketch* sketch, int32_t type, int32_t n);
// A sketch made for a PL program gets its id and is handed over unlocked;
// none reports "failed". The id, or 0.
int32_t AdoptNewSketch(Sketch* sketch);

// The rectangle of four PL coordinates from argument first on, in sketch
// units; ordered: left above right and top above bottom.
SkRect PLRectArgs(const HostArgs& a, int first, bool ordered);

// The PL window context for a scope.
class PLWindowContextScope {
 public:
  PLWindowContextScope() { PLPushWindowContext(); }
  ~PLWindowContextScope() { PLPopWindowContext(); }
  PLWindowContextScope(const PLWindowContextScope&) = delete;
  PLWindowContextScope& operator=(const PLWindowContextScope&) = delete;
};

}  // namespace pl
