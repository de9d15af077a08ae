// Small sketches built for the model's tests.
#pragma once

#include "core/drawing/drawing_layer.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"

#include <vector>

// Adds a chain of n atoms joined by single bonds; answers the atoms.
inline std::vector<int32_t> AddChain(Sketch* s, int32_t n, int32_t x0 = 0, int32_t y0 = 0) {
  std::vector<int32_t> atoms;
  for (int32_t i = 0; i < n; ++i) {
    atoms.push_back(AddAtomObj(s, {x0 + 240 * i, y0}));
    if (i > 0) AddBondObj(s, 1, atoms[i - 1], atoms[i]);
  }
  return atoms;
}

inline SkAtom* AtomRec(Sketch* s, int32_t i) { return SkRec<SkAtom>(s, i); }
inline SkBond* BondRec(Sketch* s, int32_t i) { return SkRec<SkBond>(s, i); }

// A drawing target's virtual mapping (one virtual unit a pixel) for the
// length of a test: object bounds are only computed while one is open.
struct ScopedVirtualDrawing {
  ScopedVirtualDrawing() {
    RECT unit{0, 0, 9999, 9999};
    QELSetMapping(&unit, &unit);
  }
  ~ScopedVirtualDrawing() { QELResetMapping(); }
  ScopedVirtualDrawing(const ScopedVirtualDrawing&) = delete;
  ScopedVirtualDrawing& operator=(const ScopedVirtualDrawing&) = delete;
};

// Disposes a sketch when the test ends.
struct SketchHolder {
  Sketch* s;
  explicit SketchHolder(Sketch* p) : s(p) {}
  ~SketchHolder() { DisposeSketch(s); }
  SketchHolder(const SketchHolder&) = delete;
  SketchHolder& operator=(const SketchHolder&) = delete;
  Sketch* operator->() const { return s; }
  operator Sketch*() const { return s; }
};
