// Sketch ids from the object-ID registry, and PL coordinate units.
#include "pl/host/object_handles.h"

#include "pl/core/pl_errors.h"
#include "pl/core/pl_format.h"

namespace pl {
namespace {

constexpr int32_t kSketchItem = -5;

struct Units {
  int kind = 3;
  double factor = 1.0;
  double angstrom = 240.0;
};
Units g_units;

bool SketchEntry(int32_t id, PLSketchHandle* sketch, int32_t* parentId) {
  int32_t item = 0;
  return PLRegistryGet(id, sketch, &item, parentId) && item == kSketchItem && *sketch != 0;
}

}  // namespace

PLSketchHandle PLLockSketch(int32_t id) {
  PLSketchHandle s = 0;
  int32_t parent = 0;
  if (!SketchEntry(id, &s, &parent) || !PLModelLockSketch(s)) return 0;
  return s;
}

int32_t PLSketchID(PLSketchHandle sketch) {
  if (sketch == 0) return 0;
  int32_t id = PLModelGetOwnID(sketch);
  if (id == 0) {
    id = PLRegistryNew(sketch, kSketchItem, 0);
    PLModelSetOwnID(sketch, id);
  }
  return id;
}

int32_t PLChildSketchID(PLSketchHandle parent, PLSketchHandle child) {
  if (child == 0) return 0;
  int32_t id = PLModelGetOwnID(child);
  if (id == 0) {
    int32_t parentId = PLSketchID(parent);
    id = PLRegistryNew(child, kSketchItem, parentId);
    PLModelSetOwnID(child, id);
  }
  return id;
}

int32_t PLNewSketchID(int capacity) {
  PLSketchHandle s = PLModelNewSketch(capacity);
  return s == 0 ? 0 : PLSketchID(s);
}

PLSketchHandle PLLockRootSketch(int32_t id) {
  PLSketchHandle s = 0;
  int32_t parent = 0;
  if (!SketchEntry(id, &s, &parent)) return 0;
  PLSketchHandle root = s;
  int guard = 0;
  while (parent != 0) {
    if (++guard > 1000 || !SketchEntry(parent, &root, &parent)) return 0;
  }
  return PLModelLockSketch(root) ? root : 0;
}

PLSketchHandle PLLockSketchAndParent(int32_t id, PLSketchHandle* parent) {
  *parent = 0;
  PLSketchHandle child = 0, p = 0;
  int32_t parentId = 0, grand = 0;
  if (!SketchEntry(id, &child, &parentId) || parentId == 0) return 0;
  if (!SketchEntry(parentId, &p, &grand) || !PLModelLockSketch(p)) return 0;
  if (!PLModelLockSketch(child)) {
    PLModelUnlockSketch(p);
    return 0;
  }
  *parent = p;
  return child;
}

void PLUnlockSketches(PLSketchHandle a, PLSketchHandle b) {
  if (a != 0) PLModelUnlockSketch(a);
  if (b != 0) PLModelUnlockSketch(b);
}

bool PLDeleteSketch(int32_t id) {
  PLSketchHandle s = 0;
  int32_t parent = 0;
  if (!SketchEntry(id, &s, &parent) || !PLModelLockSketch(s)) {
    ErrDiagMesWithType(3);
    return false;
  }
  // A child sketch belongs to its container, and a sketch that a window
  // still shows belongs to the window: neither may be freed by id.
  if (parent != 0 || PLModelShownInWindow(s)) {
    ErrDiagMesWithType(3);
    PLModelUnlockSketch(s);
    return false;
  }
  PLModelDisposeSketch(s);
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
