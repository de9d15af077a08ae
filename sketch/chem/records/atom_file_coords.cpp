// Atom positions in molfile units and the file coordinates of atoms added
// to a 3-D model.
#include "sketch/chem/records/atom_access.h"

#include "sketch/geometry/model_coords.h"
#include "sketch/model/model_state.h"
#include "sketch/model/tree_utils.h"

namespace {
// Converts atom positions between sketch units and molfile units, and derives an atom's file
// coordinates from an anchor atom plus a 2-D offset. The molfile conversion shifts the origin and
// flips y, and its two directions must stay exact inverses.
constexpr double kSketchPerMolfile = 240.0;
}

void SkGetAtomMolfileXYZ(double out[3], Sketch* s, int32_t atom) {
  double p[3];
  SkGetAtomXYZ(s, atom, p);
  // Sketch (1440, 960, 0) becomes the molfile origin: 1440 / 240 - 6 = 0 and 4 - 960 / 240 = 0.
  out[0] = p[0] / kSketchPerMolfile - 6;
  out[1] = 4 - p[1] / kSketchPerMolfile;
  out[2] = p[2] / kSketchPerMolfile;
}

void SkSetAtomMolfileXYZ(Sketch* s, int32_t atom, const double v[3]) {
  const double p[3] = {(v[0] + 6) * kSketchPerMolfile, (4 - v[1]) * kSketchPerMolfile, v[2] * kSketchPerMolfile};
  SkSetAtomXYZ(s, atom, p);
}

void SkCopyAtomZ(Sketch* s, int32_t atom, int32_t source) {
  SkAtom* a = SkAtomItem(s, atom);
  SkAtom* b = SkAtomItem(s, source);
  if (!a || !b || b->zInt == 0) return;
  a->zInt = b->zInt;
  a->zFrac = b->zFrac;
}

void SkOffsetAtomFileXYZ(Sketch* s, int32_t atom, int32_t anchor, SkRealPoint d) {
  if (!SkAtomItem(s, atom) || !SkAtomItem(s, anchor)) return;
  double scale = 1.0, vector[3] = {1.0, 1.0, 1.0};
  int perAxis = 0;
  // The model is the sketch itself or its parent, whose first two atoms
  // give the scale.
  Sketch* model = IsModelState(s->modelState) ? s : GetParentSketch(s);
  // The negated test also catches a NaN scale, so the divisions below stay defined.
  if (!model || !GetModelScale(model, &scale, &perAxis, vector) || !(scale > 0)) scale = 1.0;
  double v[3];
  SkGetAtomFileXYZInSketchUnits(s, anchor, perAxis, vector, v);
  v[0] += d.x / scale;
  // Sketch y runs opposite to file y, so the offset is subtracted here but added for x.
  v[1] -= d.y / scale;
  SkSetAtomFileXYZFromSketchUnits(s, atom, v, perAxis, vector);
}

void SkPlaceAtomFileXYZ(Sketch* s, int32_t atom, int32_t anchor) {
  if (!SkAtomItem(s, atom) || !SkAtomItem(s, anchor)) return;
  SkRealPoint p = SkGetAtomXY(s, atom), q = SkGetAtomXY(s, anchor);
  SkOffsetAtomFileXYZ(s, atom, anchor, {p.x - q.x, p.y - q.y});
}
