// Fuzz target of 3D features in the sketch file: the input is read as a
// packed binary sketch and laid out, so that basis lists of the wrong kind
// or that loop reach the 3D layout if the read lets them through. Seeds
// are packed sketches with 3D features in fuzz/corpus.
//
// Sketches with items at the far edge of the coordinate range are read but
// not laid out: the label layout of atoms and texts there is the business
// of the sketch view, not of this target (the 3D layout works in doubles).
#include "core/drawing/drawing_layer.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/view/object_bounds.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kFar = 1 << 24;

bool Near(double v) { return std::fabs(v) < kFar; }

bool WithinRange(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!s->items[i].rec) continue;
    SkRect b = SkHeader(s, i)->bounds, g;
    GetObjBounds(s, i, &g);
    for (int32_t v : {b.left, b.top, b.right, b.bottom, g.left, g.top, g.right, g.bottom})
      if (!Near(v)) return false;
    if (s->items[i].type == kObjAtom) {
      double p[3];
      SkGetAtomXYZ(s, i, p);
      if (!Near(p[0]) || !Near(p[1]) || !Near(p[2])) return false;
    }
    if (!WithinRange(GetObjChildSketch(s, i))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  if (Sketch* s = UnpackSketchFromBuffer(data, static_cast<int32_t>(size))) {
    if (WithinRange(s)) {
      RECT unit{0, 0, 9999, 9999};
      QELSetMapping(&unit, &unit);
      CalcSketchBounds(s);
      QELResetMapping();
    }
    DisposeSketch(s);
  }
  return 0;
}
