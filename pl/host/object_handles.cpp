// Sketch ids from the object-ID registry, and PL coordinate units.
#include "pl/host/object_handles.h"

#include "core/memory/global_handle.h"
#include "pl/core/pl_errors.h"
#include "pl/host/intrinsic_args.h"
#include "pl/core/pl_format.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/sketch_disposal.h"

namespace pl {
namespace {

struct Units {
  int kind = 3;
  double factor = 1.0;
  double angstrom = 240.0;
};
Units g_units;

// The handle and parent id of a valid sketch id.
bool SketchEntry(int32_t id, QELGlobalHandle* owner, int32_t* parentId) {
  if (id < 1 || id >= GetSkObjIDTableSize()) return false;
  const SkObjIDEntry& e = GetSkObjIDTable()[id];
  if (e.owner == 0 || e.index != kPLSketchItemIndex) return false;
  *owner = e.owner;
  *parentId = e.link;
  return true;
}

// Whether a sketch is locked now (without locking it).
bool IsLocked(QELGlobalHandle handle) {
  auto* s = static_cast<Sketch*>(QELGlobalLock(handle));
  if (s == nullptr) return false;
  bool locked = s->lockDepth > 0;
  QELGlobalUnlock(handle);
  return locked;
}

}  // namespace

Sketch* PLLockSketch(int32_t id) {
  QELGlobalHandle owner = 0;
  int32_t parent = 0;
  if (!SketchEntry(id, &owner, &parent)) return nullptr;
  return LockSketch(owner);
}

int32_t PLSketchID(Sketch* sketch) { return sketch == nullptr ? 0 : GetSketchID(sketch); }

int32_t PLChildSketchID(Sketch* parent, Sketch* child) {
  if (child == nullptr) return 0;
  if (child->objectID == 0) {
    int32_t parentId = PLSketchID(parent);
    int32_t id = NewSkObjID(child->self, kPLSketchItemIndex, parentId);
    if (id > 0) child->objectID = id;
  }
  return child->objectID;
}

int32_t PLNewSketchID(int32_t capacity) {
  Sketch* s = NewSketch(capacity);
  if (s == nullptr) return 0;
  int32_t id = GetSketchID(s);
  UnlockSketch(s);
  return id;
}

Sketch* PLLockRootSketch(int32_t id) {
  QELGlobalHandle owner = 0, root = 0;
  int32_t parent = 0;
  if (!SketchEntry(id, &owner, &parent)) return nullptr;
  root = owner;
  int guard = 0;
  while (parent != 0) {
    if (++guard > 10000 || !SketchEntry(parent, &root, &parent)) return nullptr;
  }
  Sketch* r = LockSketch(root);
  if (r == nullptr) return nullptr;
  // Locking the root locks the sketches of its container items; the given
  // sketch must be one of them.
  if (!IsLocked(owner)) {
    UnlockSketch(r);
    return nullptr;
  }
  return r;
}

Sketch* PLLockSketchAndParent(int32_t id, Sketch** parent) {
  *parent = nullptr;
  QELGlobalHandle child = 0, parentOwner = 0;
  int32_t parentId = 0, grand = 0;
  if (!SketchEntry(id, &child, &parentId) || parentId == 0) return nullptr;
  if (!SketchEntry(parentId, &parentOwner, &grand)) return nullptr;
  Sketch* p = LockSketch(parentOwner);
  if (p == nullptr) return nullptr;
  if (IsLocked(child)) {
    // The parent's lock reaches this child: it is not one for this call.
    UnlockSketch(p);
    return nullptr;
  }
  Sketch* c = LockSketch(child);
  if (c == nullptr) {
    UnlockSketch(p);
    return nullptr;
  }
  *parent = p;
  return c;
}

void PLUnlockSketches(Sketch* a, Sketch* b) {
  if (a != nullptr) UnlockSketch(a);
  if (b != nullptr) UnlockSketch(b);
}

bool PLDeleteSketch(int32_t id) {
  QELGlobalHandle owner = 0;
  int32_t parent = 0;
  Sketch* s = SketchEntry(id, &owner, &parent) ? LockSketch(owner) : nullptr;
  if (s == nullptr) {
    PLArgError(kArgErrSketchId);
    return false;
  }
  // A child sketch belongs to its container, and a sketch that a window
  // still shows belongs to the window: neither may be freed by id.
  if (parent != 0 || s->ownerWindow != nullptr) {
    PLArgError(kArgErrSketchId);
    UnlockSketch(s);
    return false;
  }
  // A holder further up the stack (an intrinsic whose call ran a message
  // loop) keeps the sketch until it lets go; the id goes now.
  DisposeSketchWhenFree(s);
  return true;
}

void SetPLUnits(int kind) {
  switch (kind) {
    case 1: g_units.kind = 1; g_units.factor = 720.0; break;
    case 2: g_units.kind = 2; g_units.factor = 283.5; break;
    case 3: g_units.kind = 3; g_units.factor = 1.0; break;
    case 4: g_units.kind = 4; g_units.factor = g_units.angstrom; break;
    default: g_units.kind = 3; g_units.factor = 1.0; break;
  }
}

int GetPLUnits() { return g_units.kind; }
void SetPLAngstromFactor(double factor) { g_units.angstrom = factor; }
double GetPLAngstromFactor() { return g_units.angstrom; }
int32_t PLToSketchUnits(double value) { return RealToInt32(value * g_units.factor); }
double SketchToPLUnits(int32_t value) { return value / g_units.factor; }

}  // namespace pl
