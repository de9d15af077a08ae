// Snapping points onto objects, and the snap marker.
#include "sketch/tools/snapping.h"

#include "sketch/seams/shell_seam.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/geometry/plane_geometry.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_drawing.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/grid.h"

#include <cmath>

namespace {

// Finds the item that catches a point and keeps one exclusive-or marker in step with the result.
// The searches go through FindSnapObject, which checks the setting, to FindIn, which walks the
// items and asks SnapPointToObject about each candidate. The Marker variants then show or hide the
// marker, whose flag and position live in the two globals here. Those must match the screen,
// because drawing the marker a second time is what removes it.
int g_markerShown = 0;
SkPoint g_markerPoint{0, 0};

bool Live(Sketch* s, int32_t i) {
  return s && i >= 0 && i < s->itemCount && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

bool IsChemKind(int32_t kind) {
  return (kind >= kObjBond && kind <= kObjDataSgroup) || (kind >= kObjFirst3D && kind <= kObjLast3D);
}

bool KindMatches(int32_t type, int32_t kind) {
  if (kind == kSnapAnyItem) return true;
  if (kind == kSnapAnyGraphic) return type != kObjAtom && type != kObjBond;
  return type == kind;
}

SkRect Geometry(Sketch* s, int32_t i) {
  SkRect r{};
  GetObjBounds(s, i, &r);
  return r;
}

// Floor rounds the same way on both sides of zero: -0.5 becomes -1, where a cast would give 0.
SkPoint AtomPosition(Sketch* s, int32_t a) {
  SkRealPoint p = SkGetAtomXY(s, a);
  return SkPoint{static_cast<int32_t>(std::floor(p.x)), static_cast<int32_t>(std::floor(p.y))};
}

int32_t BoxHandle(Sketch* s, int32_t i, SkPoint* p) {
  SkRect r = SkNormalRect(Geometry(s, i));
  int32_t code = RectHandleAtPoint(*p, r, 1);
  if (code) *p = GetHandlePoint(r, code);
  return code;
}

// Points outside the item's bounds are refused before the control points are searched.
int32_t CtrlPointSnap(Sketch* s, int32_t i, SkPoint* p) {
  SkRect r = SkNormalRect(Geometry(s, i));
  if (p->x < r.left || p->x > r.right || p->y < r.top || p->y > r.bottom) return 0;
  int32_t n = 0;
  if (!ControlPointAtPoint(s, i, *p, &n)) return 0;
  GetObjCtrlPoint(s, i, n, p);
  return kSnapCtrlPoint;
}


int32_t EllipseSnap(Sketch* s, int32_t i, SkPoint* p) {
  SkRect g = SkNormalRect(Geometry(s, i));
  RECT r{g.left, g.top, g.right, g.bottom};
  POINT q{p->x, p->y};
  // The absolute value lets the outline catch from inside and outside alike, at less than one
  // character width.
  if (std::abs(OvalFocalExcess(q, &r)) >= SystemCharWidth()) return 0;
  POINT out{};
  OvalPointToward(&r, q, &out);
  *p = SkPoint{out.x, out.y};
  return kSnapCtrlPoint;
}

int32_t SgroupSnap(Sketch* s, int32_t i, SkPoint* p) {
  int32_t k = FindBracketAtPoint(s, i, *p);
  if (k < 0) return 0;
  SkRect br{};
  SkGetSgroupBracket(s, i, k, &br);
  SkPoint a{br.left, br.top}, b{br.right, br.bottom};
  SkPoint tests[3] = {a, {(b.x - a.x) / 2 + a.x, (b.y - a.y) / 2 + a.y}, b};
  int32_t code = 0;
  // The loop does not stop at a hit, so where the reaches of a short bracket's points overlap, the
  // highest code wins.
  for (int32_t n = 0; n < 3; ++n)
    if (PtInHandle(*p, tests[n].x, tests[n].y, 2)) code = n + 1;
  return code;
}

// Searches in item order, depth first, and the first catch wins. A molecule group is entered
// before it is itself compared, and only for chemical kinds. The index returned belongs to the
// sketch stored in *level, which may be a group's child, so the two must be used together; *level
// is not written when nothing is found.
int32_t FindIn(Sketch* s, uint32_t filter, int32_t kind, SkPoint* p, Sketch** level) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    int32_t type = s->items[i].type;
    if (type == kObjMolGroup && IsChemKind(kind) && GroupMayHoldPoint(s, i, *p)) {
      int32_t k = FindIn(GetObjChildSketch(s, i), filter, kind, p, level);
      if (k >= 0) return k;
    }
    if (!KindMatches(type, kind) || !PassesFlagFilter(s->items[i].flags, filter)) continue;
    if (SnapPointToObject(s, i, p)) {
      if (level) *level = s;
      return i;
    }
  }
  return -1;
}

}  // namespace

int32_t SystemCharWidth() {
  HFONT old = QELGetFont();
  QELSetFont(QELSystemFont());
  // The metrics are refreshed after each font change, so the width is measured in the system font
  // and later callers get metrics for their own font again.
  QELRefreshFontMetrics();
  int32_t w = QELXSize(1);
  QELSetFont(old);
  QELRefreshFontMetrics();
  return w;
}

void SetSnapToObject(int on) {
  // Works on a copy of all the settings, so storing it changes this one only.
  SkDrawSettings s = *GetDrawSettings();
  s.snapToObject = on ? 1 : 0;
  StoreDrawSettings(&s);
}
int GetSnapToObject() {
  const SkDrawSettings* s = GetDrawSettings();
  return s && s->snapToObject ? 1 : 0;
}

int32_t SnapPointToObject(Sketch* s, int32_t i, SkPoint* p) {
  if (!Live(s, i) || !p) return 0;
  switch (s->items[i].type) {
    case kObjRect:
    case kObjRoundRect:
    case kObjText:
    case kObjBracketRect:
    case kObjCircArc:
      return BoxHandle(s, i, p);
    case kObjLine:
    case kObjRxnArrow: {
      // Not sorted, unlike the box kinds: the corners are the two ends of the line, and sorting
      // would move them off a line that runs from lower left to upper right.
      SkRect r = Geometry(s, i);
      SkPoint ends[2] = {{r.left, r.top}, {r.right, r.bottom}};
      const int32_t codes[2] = {kHandleTop | kHandleLeft, kHandleBottom | kHandleRight};
      for (int n = 0; n < 2; ++n)
        if (PtInHandle(*p, ends[n].x, ends[n].y, 2)) {
          *p = ends[n];
          return codes[n];
        }
      return 0;
    }
    case kObjEllipse:
      return EllipseSnap(s, i, p);
    case kObjArc:
      // Box handles go first, so a control point catches only where no handle did.
      if (int32_t code = BoxHandle(s, i, p)) return code;
      return CtrlPointSnap(s, i, p);
    case kObjPolygon:
    case kObjSpline:
    case kObjSmoothSpline:
      return CtrlPointSnap(s, i, p);
    case kObjBond: {
      SkBond* b = SkBondItem(s, i);
      // A bond with a missing or deleted atom has no middle and catches nothing.
      if (!b || !Live(s, b->atom1) || !Live(s, b->atom2)) return 0;
      SkPoint a1 = AtomPosition(s, b->atom1), a2 = AtomPosition(s, b->atom2);
      // Halves the difference, not the sum: ends at 10 and 15 give 5 / 2 + 10 = 12, and two large
      // coordinates are not added together.
      SkPoint mid{(a2.x - a1.x) / 2 + a1.x, (a2.y - a1.y) / 2 + a1.y};
      if (!PtInHandle(*p, mid.x, mid.y, 2)) return 0;
      *p = mid;
      return 1;
    }
    case kObjAtom: {
      SkPoint a = AtomPosition(s, i);
      SkRect box{};
      GetAtomRect(s, i, &box);
      // An atom catches near its position or anywhere in its box. An all-zero box is ruled out, or
      // it would catch a point at the origin.
      bool inBox = !SkRectIsZero(box) && p->x >= box.left && p->x <= box.right && p->y >= box.top &&
                   p->y <= box.bottom;
      if (!PtInHandle(*p, a.x, a.y, 2) && !inBox) return 0;
      *p = a;
      return 1;
    }
    case kObjSgroup:
    case kObjDataSgroup:
      return SgroupSnap(s, i, p);
    default:
      return 0;
  }
}

int32_t FindSnapObject(Sketch* s, uint32_t filter, int32_t kind, SkPoint* p, Sketch** level) {
  if (!s || !p) return -1;
  // With the setting off, even a search for any item finds nothing; only a search for atoms alone
  // goes on.
  if (!GetSnapToObject() && kind != kObjAtom) return -1;
  return FindIn(s, filter, kind, p, level);
}

int32_t FindSnapObjectWithMarker(Sketch* s, uint32_t filter, int32_t kind, SkPoint* p, Sketch** level) {
  int32_t i = FindSnapObject(s, filter, kind, p, level);
  // The search has already moved *p, so the marker stands at the resulting point, not at the
  // mouse.
  if (p) ShowSnapMarker(i >= 0, *p);
  return i;
}

int32_t SnapPointToObjectOrGrid(Sketch* s, uint32_t filter, int32_t kind, SkPoint* p, Sketch** level) {
  if (!s || !p) return -1;
  int32_t i = FindSnapObjectWithMarker(s, filter, kind, p, level);
  if (i >= 0 || kind != kSnapAnyGraphic) return i;
  SkPoint before = *p;
  SnapPoint(p);
  // A point already on the grid does not move and answers -1. Since 0 can mean either item 0 or a
  // grid move, callers must look at the level to tell them apart.
  return (p->x != before.x || p->y != before.y) ? 0 : -1;
}

int32_t SnapPointToAtom(Sketch* s, uint32_t filter, SkPoint* p, Sketch** level) {
  return FindSnapObjectWithMarker(s, filter, kObjAtom, p, level);
}

int32_t SnapPointToBond(Sketch* s, uint32_t filter, SkPoint* p, Sketch** level) {
  return FindSnapObjectWithMarker(s, filter, kObjBond, p, level);
}

int32_t SnapDPointToAtom(Sketch* s, uint32_t filter, SkRealPoint* p, Sketch** level) {
  if (!p) return -1;
  SkPoint q{static_cast<int32_t>(p->x), static_cast<int32_t>(p->y)};
  Sketch* found = nullptr;
  int32_t a = SnapPointToAtom(s, filter, &q, &found);
  if (a >= 0) {
    *p = SkGetAtomXY(found, a);
    if (level) *level = found;
  }
  return a;
}

int CanSnapToObject(Sketch* s, uint32_t filter, int32_t kind, SkPoint p) {
  return FindSnapObject(s, filter, kind, &p, nullptr) >= 0 ? 1 : 0;
}

void ShowSnapMarker(int found, SkPoint p) {
  if (!found) {
    HideSnapMarker();
    return;
  }
  // Drawing again at the same place would remove the marker instead of keeping it.
  if (g_markerShown && g_markerPoint.x == p.x && g_markerPoint.y == p.y) return;
  // Has to run before g_markerPoint changes, because the old marker is erased at the stored
  // position.
  HideSnapMarker();
  g_markerPoint = p;
  g_markerShown = 1;
  DrawHandle(p.x, p.y, 1);
}

void HideSnapMarker() {
  if (!g_markerShown) return;
  DrawHandle(g_markerPoint.x, g_markerPoint.y, 1);
  g_markerShown = 0;
}

void ForgetSnapMarker() { g_markerShown = 0; }

int IsSnapMarkerShownForTest(SkPoint* where) {
  if (where && g_markerShown) *where = g_markerPoint;
  return g_markerShown;
}

void SnapAngleSteps(SkPoint start, SkPoint* end, double degrees, double base) {
  double dx = end->x - start.x, dy = end->y - start.y;
  double d = std::hypot(dx, dy);
  // A segment of no length has no direction, and a step of 0 would divide by zero.
  if (d == 0 || degrees <= 0) return;
  double a = std::atan2(dy, dx) * 180.0 / M_PI - base;
  // Rounds to the nearest step. From (0,0) to (100,20) with 15 degree steps and base 0, the angle
  // 11.3 becomes 15 and the length 102 is kept, so the end lands on (99,26).
  a = std::floor(a / degrees + 0.5) * degrees + base;
  const double rad = a * M_PI / 180.0;
  end->x = start.x + static_cast<int32_t>(std::lround(d * std::cos(rad)));
  end->y = start.y + static_cast<int32_t>(std::lround(d * std::sin(rad)));
}
