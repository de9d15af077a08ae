// Drawn reaction schemes for the reaction tests: molecule groups, plus
// signs and single-headed arrows placed on a line.
#pragma once

#include "core/drawing/drawing_layer.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/sketch.h"

#include <cstdint>

namespace rxntest {

constexpr int32_t kBond = 200;

// A chain of n carbons from (x, y) to the right as a molecule group.
inline int32_t AddMolecule(Sketch* s, int32_t x, int32_t y, int32_t n = 2, int32_t charge = 0) {
  Sketch* c = NewSketch(2 * n);
  int32_t prev = -1;
  for (int32_t k = 0; k < n; ++k) {
    int32_t a = AddAtomObj(c, {x + k * kBond, y});
    SkRec<SkAtom>(c, a)->chg = static_cast<int8_t>(k == 0 ? charge : 0);
    if (prev >= 0) AddBondObj(c, 1, prev, a);
    prev = a;
  }
  int32_t g = AddChildSketchObj(s, c);
  s->items[g].flags &= ~kItemSelected;
  return g;
}

// A text plus sign centred on (x, y), not linked.
inline int32_t AddPlus(Sketch* s, int32_t x, int32_t y) {
  SkRect r{x - 50, y - 50, x + 50, y + 50};
  bool mapped = QELIsVirtualOn() != 0;
  int32_t p = AddRxnPlusObj(s, -1, -1, &r);
  // Making the "+" text ends the test's virtual mapping; it is put back.
  if (mapped && !QELIsVirtualOn()) {
    RECT unit{0, 0, 9999, 9999};
    QELSetMapping(&unit, &unit);
  }
  SetObjLink(s, p, 1, -1);
  SetObjLink(s, p, 2, -1);
  s->items[p].flags &= ~kItemSelected;
  return p;
}

// A line from (x1, y1) to (x2, y2) with one plain head: position byte 1
// puts it at the second point, 2 at the first; other bytes as given.
inline int32_t AddArrow(Sketch* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dir = 1,
                        int32_t style = 1) {
  int32_t a = AddLineObj(s, SkRect{x1, y1, x2, y2});
  SetObjArrowDir(s, a, dir);
  SetObjArrowStyle(s, a, style);
  s->items[a].flags &= ~kItemSelected;
  return a;
}

// Clears the selection on every item of the tree.
inline void DeselectTree(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    s->items[i].flags &= ~kItemSelected;
    DeselectTree(GetObjChildSketch(s, i));
  }
}

// "A + B -> C" on one line: items A, plus, B, arrow, C.
struct SimpleScheme {
  int32_t a, plus, b, arrow, c;
};
inline SimpleScheme AddSimpleScheme(Sketch* s, int32_t arrowDir = 1) {
  SimpleScheme r;
  r.a = AddMolecule(s, 0, 0);
  r.plus = AddPlus(s, 400, 0);
  r.b = AddMolecule(s, 600, 0);
  r.arrow = AddArrow(s, 1000, 0, 1500, 0, arrowDir);
  r.c = AddMolecule(s, 1700, 0);
  RecalcChangedBounds(s);
  DeselectTree(s);
  return r;
}

// "A -> B -> C": a two-step scheme on one line.
inline void AddTwoStepScheme(Sketch* s) {
  AddMolecule(s, 0, 0);
  AddArrow(s, 400, 0, 900, 0);
  AddMolecule(s, 1100, 0);
  AddArrow(s, 1500, 0, 2000, 0);
  AddMolecule(s, 2200, 0);
}

}  // namespace rxntest
