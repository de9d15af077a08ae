// Scaling of drawing attributes alone (fonts, label metrics, arrowheads,
// S-group and 3D feature sizes), the z coordinates of atoms, the 3D boxes
// that z is scaled between, and the interactive scale factor.
#include "sketch/view/grid.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/geometry/model_coords.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/geometry/scaling.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/model/sketch.h"
#include "sketch/view/geometry_ops.h"

#include <algorithm>
#include <cmath>

namespace {

// An interactive scale is this pair: switching it off puts the factor back to 1.0, while switching
// it on keeps whatever factor is already stored.
bool g_interactive = false;
double g_interactiveFactor = 1.0;

bool HasRec(Sketch* s, int32_t i) { return SkValidItem(s, i) && s->items[i].rec; }
// These are the types whose child sketches the deep walks enter. Atoms are not among them, so a
// sub-sketch held by an atom is reached only through SkLockAtomSubSketch in
// ScaleObjAttributesSpec.
bool IsContainer(int32_t t) { return t == 10 || t == 12 || t == 22 || t == 23; }
bool Is3D(int32_t t) { return t >= kObjFirst3D && t <= kObjLast3D; }

// The five line and arrow types count only when bits 8 to 15 of arrowWord are not all zero: 0x0300
// gives 3 and counts, 0x00FF gives 0 and does not.
bool HasArrowhead(Sketch* s, int32_t i) {
  int32_t t = s->items[i].type;
  return ((t == 4 || t == 7 || t == 8 || t == 24 || t == 25) && ((SkHeader(s, i)->arrowWord >> 8) & 0xFF)) ||
         t == kObjRxnArrow || t == kObj3DNormal;
}

// Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. NaN fails the comparison and, like a value
// out of range, gives 0, because casting either to an integer is undefined.
int32_t Trunc(double v) {
  if (!(v > -2147483648.0 && v < 2147483647.0)) return 0;
  return static_cast<int32_t>(v);
}

SkRect Square(int32_t cx, int32_t cy, int32_t half) { return {cx - half, cy - half, cx + half, cy + half}; }

// Walks every atom of the tree through containers.
template <typename F>
void ForEachAtomDeep(Sketch* s, F&& f) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec) continue;
    // The callback gets the sketch that holds the atom, since the index means nothing in the top
    // sketch. A null child is caught by the check at the top of the recursion.
    if (s->items[i].type == kObjAtom)
      f(s, i);
    else if (IsContainer(s->items[i].type))
      ForEachAtomDeep(GetObjChildSketch(s, i), f);
  }
}

bool TreeHasNonZeroZ(Sketch* s) {
  bool any = false;
  ForEachAtomDeep(s, [&](Sketch* c, int32_t i) {
    auto* a = SkRec<SkAtom>(c, i);
    if (a->zInt != 0 || a->zFrac != 0) any = true;
  });
  return any;
}

// Centre of the atoms' 3D bounding box.
void Atoms3DCentre(Sketch* s, double centre[3]) {
  // The first atom sets both corners. Starting from the zeros instead would pull the box to the
  // origin: z values 100 and 300 must give 200, not 150. A tree without atoms gives a centre of
  // zeros.
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  bool first = true;
  ForEachAtomDeep(s, [&](Sketch* c, int32_t i) {
    double p[3];
    SkGetAtomXYZ(c, i, p);
    for (int k = 0; k < 3; ++k) {
      lo[k] = first ? p[k] : std::min(lo[k], p[k]);
      hi[k] = first ? p[k] : std::max(hi[k], p[k]);
    }
    first = false;
  });
  for (int k = 0; k < 3; ++k) centre[k] = (lo[k] + hi[k]) / 2;
}

// The horizontal axis of both boxes carries z, centred on a. With a = 40 and factor 1.5 the source
// runs from -60 to 140 and the destination from -110 to 190. The half side is a whole number, so a
// factor of 1.257 acts as 1.25.
int MakeBoxesAbout(int32_t a, int32_t b, double factor, SkRect* zs, SkRect* zd) {
  if (!zs || !zd) return 0;
  *zs = Square(a, b, 100);
  *zd = Square(a, b, Trunc(100 * factor));
  return 1;
}

}  // namespace

// The factor is written even when the result is 0, so a caller must look at the result to know
// whether scaling is on.
int GetInteractiveScale(double* factor) {
  if (factor) *factor = g_interactiveFactor;
  return g_interactive ? 1 : 0;
}

void SetInteractiveScaling(int on) {
  g_interactive = on != 0;
  if (!on) g_interactiveFactor = 1.0;
}

void SetInteractiveScaleFactor(double factor) { g_interactiveFactor = factor; }

// The size is 180 at a bond length of 198.4248 and follows it in proportion, but the floor of 80
// takes over below a length of about 88.
double GetPlusSignSize() { return std::max(80.0, GetStdBondLength() * 180.0 / 198.4248); }

// Returns the font index the object ends up with, or -1 when it has no record or no font index.
int32_t ScaleObjFont(Sketch* s, int32_t i, double factor) {
  if (!HasRec(s, i)) return -1;
  int32_t index = GetObjFontIndex(s, i);
  if (index < 0) return -1;
  FontSpec font{};
  if (index == 0 || !GetTableFont(index, &font)) GetDefaultFontSpec(&font);
  // The size is cut to a whole number, so scaling up and back can lose some: 12 times 1.3 gives
  // 15, and 15 divided by 1.3 gives 11.
  font.fontSize = Trunc(font.fontSize * factor);
  // The scaled font goes in through the table rather than over the old entry, so other objects
  // that use the old index keep their size.
  int32_t n = AddFontToTable(&font);
  if (n < 0) return index;  // a full table keeps the old font
  SetObjFontIndex(s, i, n);
  return n;
}

// Only atoms directly in this sketch are scaled; containers are not entered.
void ScaleAtomFonts(Sketch* s, double factor) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjAtom && s->items[i].rec) ScaleObjFont(s, i, factor);
}

void ScaleSgroupAttributes(Sketch* s, int32_t i, double factor) {
  if (!HasRec(s, i) || s->items[i].type != kObjSgroup) return;
  auto* g = SkRec<SkSgroup>(s, i);
  g->crossMarkLength = Trunc(g->crossMarkLength * factor);
  ScaleObjFont(s, i, factor);
}

void Scale3DAttributes(Sketch* s, int32_t i, double factor) {
  if (!HasRec(s, i) || !Is3D(s->items[i].type)) return;
  int32_t t = s->items[i].type;
  auto* f = SkRec<Sk3DObject>(s, i);
  if (t == 48 || t == 49 || t == 50 || t == 54) {
    f->distance *= factor;
    if (Sk3DClassOf(t) == 4) f->drawDistance *= factor;
  } else if (t == 63) {
    // Element 1 is the scaled radius and element 0 the fallback while element 1 is still zero. {2,
    // 0} with factor 1.5 becomes {2, 3}, and a second call starts from the 3.
    double r = f->exclusionRadius[1] != 0 ? f->exclusionRadius[1] : f->exclusionRadius[0];
    f->exclusionRadius[1] = factor * r;
  }
  ScaleObjFont(s, i, factor);
}

void ScaleAtomZ(Sketch* s, int32_t i, const SkRect& zs, const SkRect& zd) {
  if (!HasRec(s, i) || s->items[i].type != kObjAtom) return;
  double p[3];
  SkGetAtomXYZ(s, i, p);
  // The z value travels as the x of a point because the mapping works on rects. Its fraction is
  // cut off first, while x and y go back as they were read.
  SkPoint z = MappedBetweenRects({Trunc(p[2]), 0}, zs, zd);
  p[2] = z.x;
  SkSetAtomXYZ(s, i, p);
}

void ScaleAtomsAround(Sketch* s, double factor, SkPoint point, const double a[3], const double b[3]) {
  if (!s) return;
  SkRect from = Square(point.x, point.y, 100);
  SkRect to = Square(point.x, point.y, Trunc(100 * factor));
  // Depth is scaled only when a or b has a z other than zero. Its centre is half their sum, a null
  // pointer counting as 0, so 100 and 300 give 200. Otherwise each atom's z is written back
  // unchanged.
  bool withZ = (a && a[2] != 0) || (b && b[2] != 0);
  int32_t mz = withZ ? Trunc(((a ? a[2] : 0) + (b ? b[2] : 0)) / 2) : 0;
  SkRect zs = Square(mz, 0, 100), zd = Square(mz, 0, Trunc(100 * factor));
  ForEachAtomDeep(s, [&](Sketch* c, int32_t i) {
    MarkObjChanged(c, i);
    double p[3];
    SkGetAtomXYZ(c, i, p);
    SkPoint q = MappedBetweenRects({Trunc(p[0]), Trunc(p[1])}, from, to);
    p[0] = q.x;
    p[1] = q.y;
    if (withZ) p[2] = MappedBetweenRects({Trunc(p[2]), 0}, zs, zd).x;
    SkSetAtomXYZ(c, i, p);
  });
}

// A flat tree returns 0 and leaves both boxes untouched. Callers keep the result as has3D, which
// ScaleObjAttributesSpec tests before it uses the boxes.
int Make3DScaleBoxes(Sketch* s, double factor, SkRect* zs, SkRect* zd) {
  if (!s || !TreeHasNonZeroZ(s)) return 0;
  double c[3];
  Atoms3DCentre(s, c);
  return MakeBoxesAbout(Trunc(c[2]), Trunc(c[1]), factor, zs, zd);
}

int Make3DScaleBoxesAtRect(Sketch* s, double factor, SkRect* zs, SkRect* zd) {
  if (!s || !TreeHasNonZeroZ(s)) return 0;
  SkRect r;
  GetAtomsRect(s, &r, 0);
  return MakeBoxesAbout((r.left + r.right) / 2, (r.top + r.bottom) / 2, factor, zs, zd);
}

void GetAtomsRect(Sketch* s, SkRect* out, int fromOriginal) {
  if (!out) return;
  // A tree without atoms gives this unit rect, not an empty one.
  SkRect r = {0, 0, 1, 1};
  double scale[3] = {1, 1, 1};
  int perAxis = fromOriginal ? GetOriginalCoordScale(s, scale) : 0;
  ForEachAtomDeep(s, [&](Sketch* c, int32_t i) {
    int32_t x, y;
    if (fromOriginal) {
      double v[3];
      SkGetAtomFileXYZInSketchUnits(c, i, perAxis, scale, v);
      x = Trunc(v[0]);
      y = Trunc(v[1]);
    } else {
      x = SkRec<SkAtom>(c, i)->xInt;
      y = SkRec<SkAtom>(c, i)->yInt;
    }
    r.left = std::min(r.left, x);
    r.top = std::min(r.top, y);
    r.right = std::max(r.right, x);
    r.bottom = std::max(r.bottom, y);
  });
  *out = r;
}

// Sizes one object by type. The arrowhead and shaft steps stand outside the chain of cases, so an
// object can get those and its own case as well. A factor that is zero, negative or NaN changes
// nothing.
void ScaleObjAttributesSpec(Sketch* s, int32_t i, const SkAttrScaleSpec& spec) {
  if (!HasRec(s, i) || !(spec.factor > 0)) return;
  double f = spec.factor;
  int32_t t = s->items[i].type;
  if (HasArrowhead(s, i)) ScaleArrowheads(s, i, f, 0);
  if (IsCurvedArrow(s, i)) ScaleArrowShaftSpacing(s, i, f);
  if (t == 17) {
    ScaleObjFont(s, i, f);
  } else if (t == kObjBond) {
    ScaleBondStyle(s, i, f);
  } else if (t == kObjAtom) {
    SkScaleAtomDisplay(s, i, f);
    if (Sketch* frag = SkLockAtomSubSketch(s, i)) {
      SkAttrScaleSpec child = spec;
      // The sub-sketch gets boxes about its own depth centre, as the caller's belong to another
      // set of atoms. The spec is copied so that the caller's boxes survive for its next objects.
      child.has3D = Make3DScaleBoxes(frag, f, &child.zSource, &child.zDestination);
      for (int32_t k = 0; k < frag->itemCount; ++k) ScaleObjAttributesSpec(frag, k, child);
      SkUnlockAtomSubSketch(s, i, frag);
    } else if (spec.has3D) {
      ScaleAtomZ(s, i, spec.zSource, spec.zDestination);
    }
  } else if (t == kObjSgroup) {
    ScaleSgroupAttributes(s, i, f);
  } else if (Is3D(t)) {
    Scale3DAttributes(s, i, f);
  }
}

// With has3D at 0 a plain atom keeps its z. An atom with a sub-sketch still has the depths in
// there scaled, because boxes are made for it on the way.
void ScaleObjAttributes(Sketch* s, int32_t i, double factor) {
  SkAttrScaleSpec spec{factor, 1, 0, {0, 0, 0, 0}, {0, 0, 0, 0}};
  ScaleObjAttributesSpec(s, i, spec);
}

// Objects lying directly in s are not touched, only those inside its containers, so the top level
// is left to the caller.
void ScaleAttributesDeep(Sketch* s, uint32_t filter, const SkAttrScaleSpec* spec) {
  if (!s || !spec) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || !IsContainer(s->items[i].type)) continue;
    Sketch* c = GetObjChildSketch(s, i);
    if (!c) continue;
    // A container that passes the filter takes all its direct children along; otherwise each child
    // is judged by its own flags. A nested container is judged afresh in the recursion.
    bool passes = SkPassesFilter(s->items[i].flags, filter);
    SkAttrScaleSpec child = *spec;
    child.has3D = 0;
    if (passes || CountAtomsInTree(c, filter, 0))
      child.has3D = Make3DScaleBoxes(c, spec->factor, &child.zSource, &child.zDestination);
    for (int32_t k = 0; k < c->itemCount; ++k)
      if (passes || SkPassesFilter(c->items[k].flags, filter)) ScaleObjAttributesSpec(c, k, child);
    ScaleAttributesDeep(c, filter, spec);
  }
}
