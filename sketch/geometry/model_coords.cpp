// Restoring and writing back the original coordinates of models.
#include "sketch/geometry/model_coords.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_types.h"
#include "sketch/geometry/scaling.h"
#include "sketch/geometry/transforms.h"

#include <algorithm>
#include <cmath>

namespace {

// Moves a model's atoms between the drawn position and the position stored from the file.
// RestoreOriginalCoords replaces drawn by stored coordinates, WriteBackModelCoords stored by drawn
// ones. Both take the ratio of the two sizes from GetModelScale before they change an atom, reach
// nested atoms through ForEachAtomDeep, and negate y because the two systems point opposite ways.
// Restoring also brings the model back to its old size and centre on the page, so bounds are
// recalculated around it.
Sketch* ChildOf(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || !s->items[i].rec || !IsContainerType(s->items[i].type) ||
      (s->items[i].flags & kItemDeleted))
    return nullptr;
  return GetObjChildSketch(s, i);
}

// Hands f the sketch that directly holds the atom along with the index, since an index means
// nothing in another level. ChildOf gives null for non-containers and deleted containers, which
// ends that branch.
template <typename F>
void ForEachAtomDeep(Sketch* s, F&& f) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec) continue;
    if (s->items[i].type == kObjAtom)
      f(s, i);
    else
      ForEachAtomDeep(ChildOf(s, i), f);
  }
}

// Writes first and second only as far as atoms are found, so the caller may use both indices only
// when the count is at least 2.
int32_t LevelAtoms(Sketch* s, int32_t* first, int32_t* second) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjAtom || !s->items[i].rec) continue;
    if (n == 0) *first = i;
    if (n == 1) *second = i;
    ++n;
  }
  return n;
}

double Distance(const double a[3], const double b[3]) {
  double d = 0;
  for (int k = 0; k < 3; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(d);
}

// Starts inside out, so the first Add sets both corners to that point.
struct Box3 {
  double lo[3] = {1000000, 1000000, 1000000};
  double hi[3] = {-1000000, -1000000, -1000000};
  void Add(const double p[3]) {
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
  }
  double Centre(int k) const { return (lo[k] + hi[k]) / 2; }
};

bool LevelBounds(Sketch* s, SkRect* out) {
  *out = {0, 0, 0, 0};
  return SketchObjOp(s, kOpUnionBounds, 0, reinterpret_cast<intptr_t>(out), 1, 0) > 0;
}

void RecalcAll(Sketch* s) {
  SketchTreeObjOpDeep(s, kOpMarkChanged, 0, 0);
  RecalcChangedBounds(s);
}

}  // namespace

int GetOriginalCoordScale(Sketch* s, double scale[3]) {
  // The conversion to sketch units is uniform (240 per molfile unit);
  // per-axis scaling is not in use, so the vector stays 1, 1, 1.
  (void)s;
  if (scale)
    for (int k = 0; k < 3; ++k) scale[k] = 1.0;
  return 0;
}

// The outputs get their defaults before the first early return, so a caller can use them even when
// the answer is 0. The pair comes from this level or, failing that, from the first direct child
// with two atoms; deeper levels are not searched. Drawn 480 apart and stored 240 apart gives scale
// 2.
int GetModelScale(Sketch* s, double* scale, int* perAxis, double vector[3]) {
  double vec[3];
  int per = GetOriginalCoordScale(s, vec);
  if (perAxis) *perAxis = per;
  if (vector)
    for (int k = 0; k < 3; ++k) vector[k] = vec[k];
  if (scale) *scale = 1.0;
  if (!s) return 0;
  Sketch* used = nullptr;
  int32_t a = -1, b = -1;
  if (LevelAtoms(s, &a, &b) >= 2) {
    used = s;
  } else {
    for (int32_t i = 0; i < s->itemCount && !used; ++i) {
      Sketch* c = ChildOf(s, i);
      if (c && LevelAtoms(c, &a, &b) > 1) used = c;
    }
  }
  if (!used) return 0;
  double p[3], q[3], op[3], oq[3];
  SkGetAtomXYZ(used, a, p);
  SkGetAtomXYZ(used, b, q);
  SkGetAtomFileXYZInSketchUnits(used, a, per, vec, op);
  SkGetAtomFileXYZInSketchUnits(used, b, per, vec, oq);
  double d1 = Distance(p, q), d2 = Distance(op, oq);
  // A difference up to 0.1 counts as the same size, and d2 > 0 keeps coinciding stored atoms from
  // dividing by zero.
  if (std::fabs(d2 - d1) > 0.1 && d2 > 0) {
    if (scale) *scale = d1 / d2;
    return 1;
  }
  return 0;
}

void RestoreOriginalCoords(Sketch* s) {
  if (!s) return;
  // The old centre is measured next, so pending bounds changes must be settled first.
  RecalcChangedBounds(s);
  SkRect before;
  bool had = LevelBounds(s, &before);
  double scale = 1.0, vec[3];
  int per = 0;
  int found = GetModelScale(s, &scale, &per, vec);
  Box3 box;
  SkRect r2 = {0, 0, 0, 0};
  bool first = true;
  ForEachAtomDeep(s, [&](Sketch* c, int32_t i) {
    MarkObjChanged(c, i);
    double p[3];
    SkGetAtomFileXYZInSketchUnits(c, i, per, vec, p);
    p[1] = -p[1];  // file y points up, drawn y down: else the mirror image
    SkSetAtomXYZ(c, i, p);
    box.Add(p);
    int32_t x = static_cast<int32_t>(p[0]), y = static_cast<int32_t>(p[1]);
    // The first atom seeds the rectangle; a union with the zero rectangle would pull the origin
    // into it.
    r2 = first ? SkRect{x, y, x, y} : SkUnionRect(r2, {x, y, x, y});
    first = false;
  });
  if (found && !first) {
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    if (box.lo[2] != 0 || box.hi[2] != 0) {
      a[2] = box.lo[2];
      b[2] = box.hi[2];
    }
    // The stored coordinates have the file's size; this brings them back to the drawn size about
    // their own centre.
    ScaleAtomsAround(s, scale, {(r2.left + r2.right) / 2, (r2.top + r2.bottom) / 2}, a, b);
  }
  RecalcAll(s);
  SkRect after;
  if (had && LevelBounds(s, &after)) {
    // Bounds of 100 to 300 before and 40 to 140 after have centres 200 and 90, so the model moves
    // by 110.
    int32_t dx = (before.left + before.right) / 2 - (after.left + after.right) / 2;
    int32_t dy = (before.top + before.bottom) / 2 - (after.top + after.bottom) / 2;
    if (dx || dy) MoveSketchObjs(s, dx, dy);
  }
  s->modelState &= 1;
  RecalcAll(s);
}

// A container that fails the filter is still searched for nested ones that pass. Once one passes,
// the filter is no longer asked below it.
void RestoreModelCoords(Sketch* s, uint32_t filter) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    Sketch* c = ChildOf(s, i);
    if (!c) continue;
    if (!SkPassesFilter(s->items[i].flags, filter)) {
      RestoreModelCoords(c, filter);
      continue;
    }
    bool any = false;
    // Every rotated model below the container, the outermost first.
    struct Walk {
      static void Go(Sketch* m, bool* any) {
        if (m->modelState == kModelRotated) {
          RestoreOriginalCoords(m);
          *any = true;
          // Restoring already covers the atoms of the whole subtree, so the walk must not enter it
          // again.
          return;
        }
        for (int32_t k = 0; k < m->itemCount; ++k)
          if (Sketch* cc = ChildOf(m, k)) Go(cc, any);
      }
    };
    Walk::Go(c, &any);
    if (any) MarkObjChanged(s, i);
  }
}

void WriteBackModelCoords(Sketch* s) {
  if (!s || s->modelState != kModelRotated) return;
  double scale = 1.0, vec[3];
  int per = 0;
  int found = GetModelScale(s, &scale, &per, vec);
  Box3 drawn, original;
  bool any = false, anyZ = false;
  // Drawn y points down and file y up: the drawing is taken over turned
  // upright, or the file would get the drawing's mirror image.
  auto drawnUpright = [](Sketch* c, int32_t i, double p[3]) {
    SkGetAtomXYZ(c, i, p);
    p[1] = -p[1];
  };
  // Both boxes must be complete before the second pass, which overwrites the stored coordinates
  // that one of them measures.
  ForEachAtomDeep(s, [&](Sketch* c, int32_t i) {
    double p[3], o[3];
    drawnUpright(c, i, p);
    SkGetAtomFileXYZInSketchUnits(c, i, per, vec, o);
    drawn.Add(p);
    original.Add(o);
    if (p[2] != 0) anyZ = true;
    any = true;
  });
  if (!any) return;
  double cx = drawn.Centre(0), cy = drawn.Centre(1), cz = drawn.Centre(2);
  double sx = original.Centre(0) - cx, sy = original.Centre(1) - cy;
  ForEachAtomDeep(s, [&](Sketch* c, int32_t i) {
    double p[3];
    drawnUpright(c, i, p);
    if (found && scale != 0) {
      // With scale 2 and centre 1000, a drawn 1240 becomes 1120; if the stored centre is 100, the
      // shift of -900 makes it 220. z is scaled about its centre but not shifted.
      p[0] = cx + (p[0] - cx) / scale;
      p[1] = cy + (p[1] - cy) / scale;
      if (anyZ) p[2] = cz + (p[2] - cz) / scale;
    }
    p[0] += sx;
    p[1] += sy;
    SkSetAtomFileXYZFromSketchUnits(c, i, p, per, vec);
  });
}
