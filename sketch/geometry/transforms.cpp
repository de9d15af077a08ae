// Moves and similarity transforms of every item type, and copying the
// geometry of an item from its twin (used by undo).
#include "sketch/geometry/transforms.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/connected.h"
#include "sketch/view/arc_editing.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/sketch.h"

#include <cmath>

namespace {

// The guard for the item functions below: the index must be valid and the slot must hold a record
// before the header or record is read.
bool HasRec(Sketch* s, int32_t i) { return SkValidItem(s, i) && s->items[i].rec; }
bool IsContainer(int32_t t) { return t == 10 || t == 12 || t == 22 || t == 23; }
bool Is3D(int32_t t) { return t >= kObjFirst3D && t <= kObjLast3D; }

void Offset(SkRect* r, int32_t dx, int32_t dy) {
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}

// Returns the locked fragment of a residue atom, or null for other atoms and for residues without
// one. A non-null result has to go back through ReleaseFragment, which stores the handle that
// unlocking returns in the atom.
Sketch* AtomFragment(Sketch* s, int32_t i) {
  auto* a = SkRec<SkAtom>(s, i);
  if (a->element != kElemResidue || !a->subSketch) return nullptr;
  return LockSketch(a->subSketch);
}

void ReleaseFragment(Sketch* s, int32_t i, Sketch* f) {
  if (f) SkRec<SkAtom>(s, i)->subSketch = UnlockSketch(f);
}

// Control points are numbered from 1 to n, unlike the polygon points that CopyObjGeometry sets
// from 0.
void MoveCtrlPoints(Sketch* s, int32_t i, int32_t dx, int32_t dy) {
  int32_t n = GetObjNumCtrlPoints(s, i);
  for (int32_t k = 1; k <= n; ++k) {
    SkPoint p = {0, 0};
    GetObjCtrlPoint(s, i, k, &p);
    SetObjCtrlPoint(s, i, k, {p.x + dx, p.y + dy});
  }
}

SkPoint RectCentre(const SkRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Shifts an item without turning or resizing it: the transform is applied to the centre and
// MoveObj gets the difference. A quarter turn about the origin (c = 0, s = 1, scale = 1) carries
// the centre (15, 5) to (-5, 15), so the item moves by (-20, 10).
void MoveByCentre(Sketch* s, int32_t i, const SkRect& r, const SkTransform& t) {
  SkPoint c = RectCentre(r);
  SkPoint d = TransformIntPoint(c, t);
  MoveObj(s, i, d.x - c.x, d.y - c.y);
}

}  // namespace

// Integer move that the other move functions fall back on for types without real coordinates.
// Containers recurse into their child sketch. The crop rectangle is handled once at the end for
// all types, so callers must not shift it again.
void MoveObj(Sketch* s, int32_t i, int32_t dx, int32_t dy) {
  if (!HasRec(s, i)) return;
  MarkObjChanged(s, i);
  int32_t t = s->items[i].type;
  SkObjHeader* h = SkHeader(s, i);
  if (IsContainer(t)) {
    if (Sketch* c = GetObjChildSketch(s, i))
      for (int32_t k = 0; k < c->itemCount; ++k) MoveObj(c, k, dx, dy);
    Offset(&SkHeader(s, i)->bounds, dx, dy);
  } else if (t == kObjCircArc || t == kObjArc) {
    auto* g = SkRec<SkGraphicRec>(s, i);
    Offset(&g->geom, dx, dy);
    if (t == kObjCircArc) g->corner = {g->corner.x + dx, g->corner.y + dy};
    // The arc's stored points move with it; the fourth circular-arc point
    // is the one beside its three control points.
    if (t == kObjArc) {
      for (auto& p : g->arcEnds) p = {p.x + dx, p.y + dy};
    } else {
      for (auto& p : g->circArc) p = {p.x + dx, p.y + dy};
    }
    Offset(&h->bounds, dx, dy);
  } else if (t == kObjPolygon || t == kObjSpline || t == kObjSmoothSpline) {
    MoveCtrlPoints(s, i, dx, dy);
    Offset(&h->bounds, dx, dy);
  } else if (t == kObjBond) {
    // Bonds follow their atoms.
  } else if (t == kObjAtom) {
    // The fragment has its own coordinates, so its items are moved along with the atom. It is
    // released before the atom record is fetched for the atom's own move.
    if (Sketch* f = AtomFragment(s, i)) {
      for (int32_t k = 0; k < f->itemCount; ++k) MoveObj(f, k, dx, dy);
      ReleaseFragment(s, i, f);
    }
    auto* a = SkRec<SkAtom>(s, i);
    SkSetAtomPoint(s, i, {a->xInt + dx, a->yInt + dy});
    Offset(&SkHeader(s, i)->bounds, dx, dy);
  } else if (t == kObjText || t == kObjMeta || t == kObjOle || t == kObjNoStruct) {
    // Their box is the header's bounds: moved once.
    Offset(&h->bounds, dx, dy);
  } else if (t == kObjSgroup) {
    auto* g = SkRec<SkSgroup>(s, i);
    // The bracket count is held between 0 and the slot capacity, so the loop stays inside the slot
    // array: a count of 5 with 4 slots moves 4 brackets.
    int32_t nb = g->numBrackets < 0 ? 0 : (g->numBrackets > SkSgroupCapacity(g) ? SkSgroupCapacity(g) : g->numBrackets);
    for (int32_t k = 0; k < nb; ++k) {
      // A bracket is two points, x and y at indexes 0 and 1, then x and y at 2 and 3.
      int32_t* e = SkSgroupSlots(g)[k].bracket;
      e[0] += dx;
      e[1] += dy;
      e[2] += dx;
      e[3] += dy;
    }
    Offset(&h->bounds, dx, dy);
  } else if (Is3D(t)) {
    // 3D features are placed from their basis items.
  } else {
    // The geometry rectangle is read, shifted and written back, while the bounds in the header are
    // shifted separately.
    SkRect r;
    GetObjBounds(s, i, &r);
    Offset(&r, dx, dy);
    SetObjBounds(s, i, r);
    Offset(&SkHeader(s, i)->bounds, dx, dy);
    if (t != kObjRect && t != kObjEllipse && t != kObjLine && t != kObjRxnArrow && t != kObjDataSgroup) {
      auto* g = SkRec<SkGraphicRec>(s, i);
      if (t == kObjRxnPlus || t == kObjRGroupLabel) {
        // The label box is the geometry here; already moved.
      } else {
        Offset(&g->labelBox, dx, dy);
      }
    }
  }
  if (s->items[i].flags & kItemHasCrop) Offset(&SkHeader(s, i)->crop, dx, dy);
}

// Moves an atom without losing the fraction of the offset. The bounds are integers and take the
// offset cut towards zero: 2.7 shifts them by 2, and -2.7 by -2. The crop rectangle is left to the
// caller, as MoveObjReal does.
void MoveAtomXY(Sketch* s, int32_t i, double dx, double dy) {
  if (!HasRec(s, i) || s->items[i].type != kObjAtom) return;
  MarkObjChanged(s, i);
  if (Sketch* f = AtomFragment(s, i)) {
    for (int32_t k = 0; k < f->itemCount; ++k) MoveObjReal(f, k, dx, dy);
    ReleaseFragment(s, i, f);
  }
  SkRealPoint p = SkGetAtomXY(s, i);
  SkSetAtomXY(s, i, {p.x + dx, p.y + dy});
  Offset(&SkHeader(s, i)->bounds, static_cast<int32_t>(dx), static_cast<int32_t>(dy));
}

// Like MoveAtomXY with z added, and with fragment items going through MoveObj3D. The bounds are
// flat and take the x and y parts. MoveObj3D shifts the crop rectangle afterwards.
void MoveAtom3D(Sketch* s, int32_t i, const double v[3]) {
  if (!HasRec(s, i) || s->items[i].type != kObjAtom || !v) return;
  MarkObjChanged(s, i);
  if (Sketch* f = AtomFragment(s, i)) {
    for (int32_t k = 0; k < f->itemCount; ++k) MoveObj3D(f, k, v);
    ReleaseFragment(s, i, f);
  }
  double p[3];
  SkGetAtomXYZ(s, i, p);
  for (int k = 0; k < 3; ++k) p[k] += v[k];
  SkSetAtomXYZ(s, i, p);
  Offset(&SkHeader(s, i)->bounds, static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]));
}

void MoveObj3D(Sketch* s, int32_t i, const double v[3]) {
  if (!HasRec(s, i) || !v) return;
  int32_t t = s->items[i].type;
  if (IsContainer(t)) {
    MarkObjChanged(s, i);
    if (Sketch* c = GetObjChildSketch(s, i))
      for (int32_t k = 0; k < c->itemCount; ++k) MoveObj3D(c, k, v);
  } else if (t == kObjAtom) {
    MoveAtom3D(s, i, v);
  } else {
    // MoveObj moves the crop rectangle itself.
    MoveObj(s, i, static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]));
    return;
  }
  if (s->items[i].flags & kItemHasCrop)
    Offset(&SkHeader(s, i)->crop, static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]));
}

void MoveObjReal(Sketch* s, int32_t i, double dx, double dy) {
  if (!HasRec(s, i)) return;
  int32_t t = s->items[i].type;
  // MoveAtomXY leaves the crop rectangle alone, so it is shifted here. Types that reach MoveObj at
  // the end have it moved there.
  if (t == kObjAtom) {
    MoveAtomXY(s, i, dx, dy);
    if (s->items[i].flags & kItemHasCrop)
      Offset(&SkHeader(s, i)->crop, static_cast<int32_t>(dx), static_cast<int32_t>(dy));
    return;
  }
  if (IsContainer(t)) {
    if (Sketch* c = GetObjChildSketch(s, i))
      for (int32_t k = 0; k < c->itemCount; ++k) MoveObjReal(c, k, dx, dy);
    MarkObjChanged(s, i);
    return;
  }
  MoveObj(s, i, static_cast<int32_t>(dx), static_cast<int32_t>(dy));
}

void MoveSketchObjs(Sketch* s, int32_t dx, int32_t dy) { MoveSketchObjsFiltered(s, 0, dx, dy); }

// The filter is tested on the top-level items. A container that passes moves with all its
// children, whatever their own flags are.
void MoveSketchObjsFiltered(Sketch* s, uint32_t filter, int32_t dx, int32_t dy) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkPassesFilter(s->items[i].flags, filter)) MoveObj(s, i, dx, dy);
}

// Builds the turn about p0 from the direction of p1 to that of p2. The dot product of the unit
// vectors is the cosine and their cross product the sine. With p0 = (0, 0), p1 = (10, 0) and p2 =
// (0, 20), c = 0, s = 1 and scale = 2, which carries p1 exactly onto p2. keepModel is not written,
// so the caller must set it.
int MakeTransformFromDPoints(SkTransform* t, SkRealPoint p0, SkRealPoint p1, SkRealPoint p2) {
  double ax = p1.x - p0.x, ay = p1.y - p0.y, bx = p2.x - p0.x, by = p2.y - p0.y;
  double a = std::sqrt(ax * ax + ay * ay);
  double b = std::sqrt(bx * bx + by * by);
  // A side shorter than 1 gives no dependable direction, and a zero side would divide by zero, so
  // the result is then the identity about p0.
  if (a >= 1 && b >= 1) {
    double ux = ax / a, uy = ay / a, vx = bx / b, vy = by / b;
    t->c = ux * vx + uy * vy;
    t->s = ux * vy - vx * uy;
    t->scale = b / a;
  } else {
    t->c = 1;
    t->s = 0;
    t->scale = 1;
  }
  t->ox = p0.x;
  t->oy = p0.y;
  // Zero means that both points coincide with p0. A nonzero result does not promise a turn: sides
  // of 0.5 and 10 return 1 with the identity.
  return a > 0 || b > 0;
}

int MakeTransformFromPoints(SkTransform* t, SkPoint p0, SkPoint p1, SkPoint p2) {
  return MakeTransformFromDPoints(t, PointToDPoint(p0), PointToDPoint(p1), PointToDPoint(p2));
}

void MakeRotationTransform(SkTransform* t, SkPoint centre, double degrees) {
  double r = degrees * 2 * M_PI / 360;
  t->c = std::cos(r);
  t->s = std::sin(r);
  t->scale = 0;
  t->ox = centre.x;
  t->oy = centre.y;
  t->keepModel = 0;
}

SkRealPoint TransformPoint(SkRealPoint p, const SkTransform& t) {
  double dx = p.x - t.ox, dy = p.y - t.oy;
  return {t.ox + t.scale * (dx * t.c - dy * t.s), t.oy + t.scale * (dx * t.s + dy * t.c)};
}

SkPoint TransformIntPoint(SkPoint p, const SkTransform& t) {
  return DPointToPoint(TransformPoint(PointToDPoint(p), t));
}

// spec must point to an SkTransform. How much of the transform an item takes depends on its type:
// points are mapped one by one where the item has them, and items that can't be turned just follow
// their centre through MoveByCentre.
void TransformObj(Sketch* s, int32_t i, const void* spec) {
  if (!HasRec(s, i) || !spec) return;
  const SkTransform& t = *static_cast<const SkTransform*>(spec);
  MarkObjChanged(s, i);
  // A cropped item is shifted as a whole by the centre of its crop rectangle. MoveObj moves the
  // crop too, so nothing is left to do here.
  if (s->items[i].flags & kItemHasCrop) {
    MoveByCentre(s, i, SkHeader(s, i)->crop, t);
    return;
  }
  int32_t type = s->items[i].type;
  if (type == kObjRect || type == kObjEllipse) {
    SkRect r;
    GetObjBounds(s, i, &r);
    // A circle looks the same after a turn, so it stays an ellipse and follows its centre; its
    // size is kept even when the scale is not 1. The absolute values allow for a rectangle with
    // swapped edges.
    bool circle = type == kObjEllipse && std::abs(r.right - r.left) == std::abs(r.bottom - r.top);
    if (circle) {
      MoveByCentre(s, i, r, t);
      return;
    }
    // An upright rectangle can't describe a turned box or ellipse, so the item becomes a polygon
    // and its control points are transformed below. If the conversion fails, the item stays where
    // it is.
    if (!ConvertToPolygon(s, i)) return;
    type = kObjPolygon;
  }
  switch (type) {
    case kObjLine:
    case kObjRxnArrow: {
      SkRect r;
      GetObjBounds(s, i, &r);
      // A line's rectangle holds its two end points, not sorted edges, so left may exceed right
      // afterwards and must not be normalised.
      SkPoint a = TransformIntPoint({r.left, r.top}, t);
      SkPoint b = TransformIntPoint({r.right, r.bottom}, t);
      SetObjBounds(s, i, {a.x, a.y, b.x, b.y});
      return;
    }
    case kObjPolygon:
    case kObjSpline:
    case kObjSmoothSpline: {
      int32_t n = GetObjNumCtrlPoints(s, i);
      for (int32_t k = 1; k <= n; ++k) {
        SkPoint p = {0, 0};
        GetObjCtrlPoint(s, i, k, &p);
        SetObjCtrlPoint(s, i, k, TransformIntPoint(p, t));
      }
      return;
    }
    case 10: case 12: case 22: case 23: {
      Sketch* c = GetObjChildSketch(s, i);
      if (!c) return;
      // The children get the same spec, so they turn about the same fixed point and keep their
      // places relative to one another.
      for (int32_t k = 0; k < c->itemCount; ++k) TransformObj(c, k, spec);
      // Only a child sketch in one of these two states gets the extra bits, and only when the
      // caller did not ask to keep the model.
      if (!t.keepModel && (c->modelState == kModel || c->modelState == kModelRotated)) c->modelState |= 0x11;
      return;
    }
    case kObjCircArc: {
      // The arc moves with its circle's centre and is fitted to its circle
      // again.
      SkPoint c = RectCentre(SkRec<SkGraphicRec>(s, i)->geom);
      // Only the centre is transformed; the arc and its header bounds are then shifted by the same
      // difference.
      SkPoint d = TransformIntPoint(c, t);
      OffsetCircArc(s, i, d.x - c.x, d.y - c.y);
      Offset(&SkHeader(s, i)->bounds, d.x - c.x, d.y - c.y);
      MarkObjChanged(s, i);
      return;
    }
    case kObjBond:
      // A bond has no position of its own to change; it follows its atoms.
      return;
    case kObjAtom: {
      // The fragment is transformed with the same spec before the atom, so both turn about the
      // same point. The atom goes through real coordinates and is not rounded to whole units.
      if (Sketch* f = AtomFragment(s, i)) {
        for (int32_t k = 0; k < f->itemCount; ++k) TransformObj(f, k, spec);
        ReleaseFragment(s, i, f);
      }
      SkSetAtomXY(s, i, TransformPoint(SkGetAtomXY(s, i), t));
      return;
    }
    case kObjSgroup: {
      auto* g = SkRec<SkSgroup>(s, i);
      // Sgroups of the lower types return before their brackets are touched.
      if (SkSgroupTypeOf(g) < 3) return;
      int32_t nb = g->numBrackets < 0 ? 0 : (g->numBrackets > SkSgroupCapacity(g) ? SkSgroupCapacity(g) : g->numBrackets);
      for (int32_t k = 0; k < nb; ++k) {
        int32_t* e = SkSgroupSlots(g)[k].bracket;
        SkPoint a = TransformIntPoint({e[0], e[1]}, t);
        SkPoint b = TransformIntPoint({e[2], e[3]}, t);
        e[0] = a.x;
        e[1] = a.y;
        e[2] = b.x;
        e[3] = b.y;
      }
      return;
    }
    default: {
      if (Is3D(type)) return;
      SkRect r;
      // These types keep their box in the header's bounds, as in MoveObj; the others are asked for
      // their geometry rectangle.
      if (type == kObjText || type == kObjMeta || type == kObjOle)
        r = SkHeader(s, i)->bounds;
      else
        GetObjBounds(s, i, &r);
      MoveByCentre(s, i, r, t);
      return;
    }
  }
}

namespace {
// A marked item is transformed whole, and the walk doesn't enter it, because TransformObj already
// reaches a container's children; entering it would turn marked children twice. Unmarked
// containers are searched for marked items further down.
struct TransformWalk {
  static void Go(Sketch* s, const SkTransform& t) {
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (s->items[i].flags & kItemScratch8) {
        TransformObj(s, i, &t);
      } else if (Sketch* c = GetObjChildSketch(s, i)) {
        Go(c, t);
      }
    }
  }
};
}  // namespace

// The items to turn must carry kItemScratch8 before the call, and the flags are left set.
// keepModel is assigned after the transform is built, since building it leaves that field unset.
void RotateSketchObjs(Sketch* s, SkPoint p0, SkPoint p1, SkPoint p2, int keepModel) {
  if (!s) return;
  SkTransform t;
  MakeTransformFromPoints(&t, p0, p1, p2);
  t.keepModel = keepModel;
  TransformWalk::Go(s, t);
}

void RotateSketchObjsD(Sketch* s, SkRealPoint p0, SkRealPoint p1, SkRealPoint p2, int keepModel) {
  if (!s) return;
  SkTransform t;
  MakeTransformFromDPoints(&t, p0, p1, p2);
  t.keepModel = keepModel;
  TransformWalk::Go(s, t);
}

// p2 gives both the direction and the scale, and scaleAttributes decides whether the scale is
// used. With p1 at distance 10 from p0 and p2 at 20, the items double in size when it is set and
// merely turn when it is not. The geometry is scaled while dragging too; only the handling of the
// attributes differs.
void RotateScaleSketchObjs(Sketch* s, SkPoint p0, SkPoint p1, SkPoint p2, int interactive, int scaleAttributes) {
  if (!s) return;
  SkTransform t;
  MakeTransformFromPoints(&t, p0, p1, p2);
  t.keepModel = interactive;
  if (scaleAttributes) {
    if (interactive) {
      SetInteractiveScaleFactor(t.scale);
    } else {
      SkAttrScaleSpec spec{t.scale, 1, 0, {0, 0, 0, 0}, {0, 0, 0, 0}};
      // This pass selects items by the same flag as the walk below, so the flag has to stay set
      // until both are done.
      ScaleAttributesDeep(s, kItemScratch8, &spec);
    }
  } else {
    t.scale = 1;
  }
  TransformWalk::Go(s, t);
}

// Turns a bond and what is connected to it about the bond's midpoint, until the bond is horizontal
// (axis 0) or vertical (any other value). Returns 0 without changes when the item is not a bond or
// an end is unusable, otherwise 1.
int AlignBondAxis(Sketch* s, int32_t bond, int axis) {
  if (!HasRec(s, bond) || s->items[bond].type != kObjBond) return 0;
  auto* b = SkRec<SkBond>(s, bond);
  if (!HasRec(s, b->atom1) || s->items[b->atom1].type != kObjAtom || !HasRec(s, b->atom2)) return 0;
  // This marks the items that the walk in RotateScaleSketchObjs will turn.
  ClearAndMarkConnected(s, bond, kItemScratch8);
  SkPoint m = {0, 0};
  GetItemMidPoint(s, bond, &m);
  b = SkRec<SkBond>(s, bond);
  SkPoint q = {SkRec<SkAtom>(s, b->atom1)->xInt, SkRec<SkAtom>(s, b->atom1)->yInt};
  SkPoint target;
  if (axis == 0) {
    // The target lies on the same side as atom1, unless the bond is already aligned; then the sign
    // flips and the bond makes a half turn. With the midpoint at (50, 50), atom1 at (20, 40) gets
    // the target (-50, 50), and atom1 at (20, 50) gets (150, 50). The distance of 100 has no
    // effect on size, since the scale is forced to 1.
    int32_t g = q.y == m.y ? -100 : 100;
    target = q.x < m.x ? SkPoint{m.x - g, m.y} : SkPoint{m.x + g, m.y};
  } else {
    int32_t g = q.x == m.x ? -100 : 100;
    target = q.y < m.y ? SkPoint{m.x, m.y - g} : SkPoint{m.x, m.y + g};
  }
  RotateScaleSketchObjs(s, m, q, target, 0, 0);
  // The marks are temporary and are cleared so that a later walk does not turn these items again.
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemScratch8;
  return 1;
}

// Restores item i from the item with the same index in src. Geometry is copied when both types
// agree, or when a rectangle or ellipse has since become a polygon. Bonds, text, meta and OLE
// items skip that step and get just the header rectangles at the end.
void CopyObjGeometry(Sketch* s, int32_t i, Sketch* src) {
  if (!HasRec(s, i) || !HasRec(src, i)) return;
  int32_t t = src->items[i].type;
  int32_t tt = s->items[i].type;
  if (t == kObjArc && tt == t) {
    SkRec<SkGraphicRec>(s, i)->geom = SkRec<SkGraphicRec>(src, i)->geom;
    SkRec<SkGraphicRec>(s, i)->arcEnds[0] = SkRec<SkGraphicRec>(src, i)->arcEnds[0];
    SkRec<SkGraphicRec>(s, i)->arcEnds[1] = SkRec<SkGraphicRec>(src, i)->arcEnds[1];
  } else if (t == kObjText || t == kObjMeta || t == kObjOle || t == kObjBond) {
  } else if (IsContainer(t)) {
    Sketch* a = GetObjChildSketch(s, i);
    Sketch* b = GetObjChildSketch(src, i);
    // Children are paired by index up to the shorter list, so surplus items on either side are
    // left alone.
    if (a && b)
      for (int32_t k = 0; k < a->itemCount && k < b->itemCount; ++k) CopyObjGeometry(a, k, b);
  } else if ((t == kObjCircArc || t == kObjPolygon || t == kObjSpline || t == kObjSmoothSpline) && tt == t) {
    if (t == kObjCircArc) {
      auto* d = SkRec<SkGraphicRec>(s, i);
      auto* o = SkRec<SkGraphicRec>(src, i);
      d->geom = o->geom;
      d->corner = o->corner;
    }
    int32_t n = GetObjNumCtrlPoints(src, i);
    // With different point counts the numbers no longer match up, so no control points are copied.
    if (n == GetObjNumCtrlPoints(s, i))
      for (int32_t k = 1; k <= n; ++k) {
        SkPoint p = {0, 0};
        GetObjCtrlPoint(src, i, k, &p);
        SetObjCtrlPoint(s, i, k, p);
      }
  } else if (t == kObjAtom && tt == t) {
    // A residue's contracted fragment goes back with it, item by item;
    // otherwise a drag restored on every move turns it again each time.
    Sketch* fa = AtomFragment(s, i);
    Sketch* fb = AtomFragment(src, i);
    if (fa && fb)
      for (int32_t k = 0; k < fa->itemCount && k < fb->itemCount; ++k) CopyObjGeometry(fa, k, fb);
    // Each fragment is released on its own, since one may be locked while the other is null;
    // ReleaseFragment ignores null.
    ReleaseFragment(src, i, fb);
    ReleaseFragment(s, i, fa);
    auto* a = SkRec<SkAtom>(s, i);
    auto* b = SkRec<SkAtom>(src, i);
    // Whole and fractional parts are copied together, so the position comes back exactly, without
    // conversion or rounding.
    a->xInt = b->xInt;
    a->yInt = b->yInt;
    a->xFrac = b->xFrac;
    a->yFrac = b->yFrac;
    a->zInt = b->zInt;
    a->zFrac = b->zFrac;
  } else if (t == kObjSgroup && tt == t) {
    auto* a = SkRec<SkSgroup>(s, i);
    auto* b = SkRec<SkSgroup>(src, i);
    // The count is limited by both slot arrays, since one is read and the other written: 6
    // brackets with capacities of 4 and 8 copy 4. The target's own count is unchanged.
    int32_t n = b->numBrackets;
    if (n > SkSgroupCapacity(a)) n = SkSgroupCapacity(a);
    if (n > SkSgroupCapacity(b)) n = SkSgroupCapacity(b);
    for (int32_t k = 0; k < n; ++k)
      for (int j = 0; j < 4; ++j) SkSgroupSlots(a)[k].bracket[j] = SkSgroupSlots(b)[k].bracket[j];
  } else if (!Is3D(t)) {
    SkRect r;
    GetObjBounds(src, i, &r);
    if ((t == kObjRect || t == kObjEllipse) && tt == kObjPolygon) {
      // The item became a polygon since: its corners come from the rectangle.
      SkPoint p[4];
      if (t == kObjRect) {
        p[0] = {r.left, r.top}; p[1] = {r.right, r.top}; p[2] = {r.right, r.bottom}; p[3] = {r.left, r.bottom};
      } else {
        // An ellipse gives the midpoints of its four sides, rounded up: left = 0 and right = 5
        // give mx = 3.
        int32_t mx = r.left + (r.right - r.left + 1) / 2, my = r.top + (r.bottom - r.top + 1) / 2;
        p[0] = {mx, r.top}; p[1] = {r.right, my}; p[2] = {mx, r.bottom}; p[3] = {r.left, my};
      }
      // The four points fit only a polygon that still has exactly four; any other keeps its
      // points.
      if (GetObjPointCount(s, i) == 4)
        for (int k = 0; k < 4; ++k) SetPolyPoint(s, i, k, p[k]);
    } else if (tt == t) {
      SetObjBounds(s, i, r);
    }
  }
  // Runs for all types, including those whose geometry was not copied above. The crop is taken
  // over only when the source item has one.
  SkHeader(s, i)->bounds = SkHeader(src, i)->bounds;
  if (src->items[i].flags & kItemHasCrop) SkHeader(s, i)->crop = SkHeader(src, i)->crop;
}
