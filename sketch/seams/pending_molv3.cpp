#include "sketch/seams/pending_molv3.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/change_tracking.h"
#include "sketch/view/display_units.h"

#include <cmath>
#include <cstring>

void SkGetAtomMolfileXYZ(double out[3], Sketch* s, int32_t atom) {
  double v[3];
  SkGetAtomXYZ(s, atom, v);
  SketchToModelCoords(out, v);
}

void SkSetAtomMolfileXYZ(Sketch* s, int32_t atom, const double m[3]) {
  double v[3];
  ModelToSketchCoords(v, m);
  SkSetAtomXYZ(s, atom, v);
}

int32_t GetAtomParity(Sketch*, int32_t) { return 0; }

int AddExplicitHydrogens(Sketch* s, int32_t atom, int32_t n) {
  if (!SkAtomItem(s, atom)) return 0;
  SkRealPoint c = SkGetAtomXY(s, atom);
  for (int32_t k = 0; k < n; ++k) {
    double angle = 6.283185308 * (k + 0.5) / n;
    int32_t h = AddAtomObjXY(s, {c.x + 198.4248 * std::cos(angle), c.y - 198.4248 * std::sin(angle)});
    if (h < 0) return 0;
    SkRec<SkAtom>(s, h)->element = kElemHydrogen;
    if (AddBondObj(s, 1, atom, h) < 0) return 0;
  }
  return 1;
}

int32_t CreateLinkNodeSgroup(Sketch*, int32_t, int32_t, int32_t, int32_t) { return -1; }

void PlaceImportedSketch(Sketch*) {}

void LayoutComponentsInRect(Sketch*, int32_t, const SkRect&, int32_t) {}

int32_t MergeMoleculeGroups(Sketch* s, int32_t group, int32_t other) {
  Sketch* a = GetObjChildSketch(s, group);
  Sketch* b = GetObjChildSketch(s, other);
  if (!a || !b || !MergeSketchMarked(a, b, 0, 0)) return -1;
  DeleteObj(s, other);
  return group;
}
