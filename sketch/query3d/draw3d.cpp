// Drawing, marks and picking of 3D features.
#include "sketch/query3d/draw3d.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/geometry/plane_geometry.h"
#include "core/geometry/splines.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/query3d/geometry3d.h"
#include "sketch/query3d/layout3d.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/arrowheads.h"
#include "sketch/view/display_units.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_drawing.h"
#include "sketch/tools/hover.h"
#include "platform/platform.h"
#include "sketch/tools/draw_colors.h"

#include <cmath>
#include <vector>

namespace {

// Draws 3D features with their labels and marks, and tests whether a point picks one.
// Draw3DObject, Draw3DMarks and Hit3DObject each return at once unless Is3DFeature accepts the
// item, then switch on its class, with the raw type choosing variants inside a class. Their
// geometry comes from record fields such as corners, foot, arc, legEnds and closest, and from the
// positions of basis objects, so layout must have filled the record first. Each switch builds its
// shapes separately, so a change to how a class is drawn needs a matching change in its marks and
// picking.
Sk3DObject* R(Sketch* s, int32_t i) { return SkRec<Sk3DObject>(s, i); }
Vec3 Load3(const double v[3]) { return {v[0], v[1], v[2]}; }
POINT P(SkPoint p) { return POINT{p.x, p.y}; }
POINT P(Vec3 v) {
  SkPoint p = To2DPoint(v);
  return POINT{p.x, p.y};
}

// NaN gives 0 and larger magnitudes are clamped to 2.0e9 before the cast, because converting a
// double outside the int32 range is undefined. So 3.0e9 becomes 2000000000, while -7.9 is cut
// toward zero to -7.
int32_t Sat32(double v) {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(v > 2.0e9 ? 2.0e9 : v < -2.0e9 ? -2.0e9 : v);
}

SkPoint At(Sketch* s, int32_t i, int32_t k) { return Get3DPoint2D(s, Get3DBasis(s, i, k)); }
// The sums are taken in 64 bits, so two large coordinates cannot overflow before the halving.
// Division cuts toward zero: 0 and -3 give -1.
SkPoint Mid(SkPoint a, SkPoint b) { return {static_cast<int32_t>((int64_t{a.x} + b.x) / 2), static_cast<int32_t>((int64_t{a.y} + b.y) / 2)}; }

// The result is empty when Arc3DPoints fails, so callers look at the size before they use the
// points.
std::vector<POINT> ArcPoints(Vec3 a, Vec3 b, Vec3 c, int32_t segments, double step) {
  std::vector<Vec3> v;
  std::vector<POINT> out;
  if (!Arc3DPoints(a, b, c, segments, step, &v)) return out;
  for (const Vec3& p : v) out.push_back(P(p));
  return out;
}

void Segment(SkPoint a, SkPoint b) { DrawSegment(a, b); }

// A leg between two basis objects, unless a bond already shows it.
void Leg(Sketch* s, int32_t i, int32_t k1, int32_t k2) {
  if (!SegmentIsBond(s, Get3DBasis(s, i, k1), Get3DBasis(s, i, k2))) Segment(At(s, i, k1), At(s, i, k2));
}

void Arc(const double a[3], const double b[3], const double c[3]) {
  // The arc runs from a to b about the centre c. If no arc can be built, fewer than two points
  // come back and nothing is drawn.
  std::vector<POINT> pts = ArcPoints(Load3(a), Load3(b), Load3(c), 4, 10);
  if (pts.size() >= 2) DrawSpline(pts.data(), static_cast<int32_t>(pts.size()), 0);
}

bool Near(SkPoint p, SkPoint a, SkPoint b) {
  // The pick tolerance is the handle rectangle built round p with size 2: the segment counts as
  // near when it meets that rectangle, so no distance is computed.
  SkRect h;
  MakeHandleRect(&h, p.x, p.y, 2);
  RECT r{h.left, h.top, h.right, h.bottom};
  return QELInceptLine(&r, a.x, a.y, b.x, b.y) != 0;
}

bool Inside(SkPoint p, const std::vector<POINT>& poly) {
  // Fewer than three points enclose nothing. Hit3DObject relies on this: when ArcPoints fails, its
  // polygon holds the arc centre alone and simply misses.
  return poly.size() >= 3 && PointInPolygon(POINT{p.x, p.y}, poly.data(), static_cast<int32_t>(poly.size()));
}

// Differences are formed in double, so distant points cannot overflow. From (0,0), a at (3,4) is 5
// away and b at (0,6) is 6 away, so b is returned; a tie also returns b.
SkPoint Farther(SkPoint from, SkPoint a, SkPoint b) {
  double da = std::hypot(double(a.x) - from.x, double(a.y) - from.y);
  double db = std::hypot(double(b.x) - from.x, double(b.y) - from.y);
  return da > db ? a : b;
}

SkPoint PlanePoint(Sketch* s, int32_t plane) { return To2DPoint(Get3DLinePoint(s, plane, 0)); }

// Gives the sphere's centre, its radius in sketch units and the six ends of three perpendicular
// axes. The first axis follows the centre's own position vector, and two cross products supply the
// others, so the sphere's orientation changes with its place. e[0] and e[1], e[2] and e[3], e[4]
// and e[5] are opposite ends. A nonzero exclusionRadius[1] takes precedence over
// exclusionRadius[0].
void SphereAxes(Sketch* s, int32_t i, Vec3* c, double* r, Vec3 e[6]) {
  auto* f = R(s, i);
  *r = ModelToSketchLength(f->exclusionRadius[1] != 0 ? f->exclusionRadius[1] : f->exclusionRadius[0]);
  *c = Get3DPointPosition(s, Get3DBasis(s, i, 1), 0);
  Vec3 a1 = *c;
  // Raises the magnitude to at least m and keeps the sign: with m = 2.4, -1 becomes -2.4 and 0
  // becomes 2.4.
  auto atLeast = [](double v, double m) { return v < 0 ? std::min(v, -m) : std::max(v, m); };
  a1.y = atLeast(a1.y, 2.4);
  a1.z = atLeast(a1.z, 9.6);
  // This product is (-z, 0, x) of a1. Since z was kept at least 9.6 away from zero, it cannot
  // vanish, even for a centre at the origin, where a1 is (0, 2.4, 9.6) and a2 is (-9.6, 0, 0).
  Vec3 a2 = Cross3(a1, {0, 1, 0});
  Vec3 a3 = Cross3(a1, a2);
  Vec3 ax[3] = {a1, a2, a3};
  for (int k = 0; k < 3; ++k) {
    Vec3 u = ScaledTo3(ax[k], *r);
    e[2 * k] = *c + u;
    e[2 * k + 1] = *c - u;
  }
}

// Maps a point of the box proportionally into the box inset by 36 on every
// side, as the hover outlines of points and planes are drawn.
SkPoint InsetPoint(SkPoint p, const SkRect& box) {
  SkRect in{box.left + 36, box.top + 36, box.right - 36, box.bottom - 36};
  auto map = [](int32_t v, int32_t lo, int32_t hi, int32_t nlo, int32_t nhi) {
    // A box without extent would divide by zero, so its points go to the middle. Otherwise, with a
    // box from 0 to 144, the inset runs from 36 to 108, and 144 maps to 108 while 72 stays 72.
    if (hi == lo) return (nlo + nhi) / 2;
    return static_cast<int32_t>(nlo + (int64_t{v} - lo) * (int64_t{nhi} - nlo) / (int64_t{hi} - lo));
  };
  return {map(p.x, box.left, box.right, in.left, in.right), map(p.y, box.top, box.bottom, in.top, in.bottom)};
}

void Draw3DHoverMarks(Sketch* s, int32_t i) {
  int32_t t = SkType(s, i), c = Sk3DClassOf(t);
  auto* f = R(s, i);
  SkRect g;
  GetObjBounds(s, i, &g);
  switch (c) {
    case 1: case 4: {
      POINT tri[3];
      Get3DMarkerTriangle(s, i, tri);
      SkRect box{g.left, g.top + 11, g.right, g.bottom + 11};
      SkPoint q[3];
      for (int k = 0; k < 3; ++k) q[k] = InsetPoint({tri[k].x, tri[k].y}, box);
      DrawGreyOutline(q, 3);
      break;
    }
    case 8: {
      SkPoint q[4];
      for (int k = 0; k < 4; ++k) q[k] = InsetPoint(f->corners[k], g);
      DrawGreyOutline(q, 4);
      break;
    }
    case 7: case 3: DrawSegmentMark(f->corners[0], f->corners[1]); break;
    case 11:
      DrawSegmentMark(t == 56 ? At(s, i, 1) : f->foot, At(s, i, 2));
      if (t == 58) DrawSegmentMark(f->foot, PlanePoint(s, Get3DBasis(s, i, 1)));
      break;
    case 9:
      // Only the plain connecting segment gets a mark here; type 59 and pairs with atIntersection
      // set are left unmarked.
      if (t != 59 && !f->atIntersection)
        DrawSegmentMark(To2DPoint(Get3DLinePoint(s, Get3DBasis(s, i, 1), 0)),
                        To2DPoint(Get3DLinePoint(s, Get3DBasis(s, i, 2), 0)));
      break;
    case 2: {
      SkRect b = f->hdr.bounds;
      DrawGreyRect({b.left + 1, b.top + 1, b.right - 1, b.bottom - 1});
      break;
    }
    case 5: DrawGreyRect(f->hdr.bounds); break;
    case 6: DrawSegmentMark(At(s, i, 1), At(s, i, 2)); break;
    default: break;
  }
}

}  // namespace

int SegmentIsBond(Sketch* s, int32_t a, int32_t b) {
  // The type test keeps SkGetBondBetweenAtoms to pairs of valid atoms. When either index is
  // invalid or names another kind of object the answer is 0, and Leg then draws the segment
  // itself.
  if (!SkValidItem(s, a) || !SkValidItem(s, b) || SkType(s, a) != kObjAtom || SkType(s, b) != kObjAtom) return 0;
  return SkGetBondBetweenAtoms(s, a, b) >= 0 ? 1 : 0;
}

// The position is the centroid of a nearly equilateral triangle, with one corner 2e away and the
// other two e away on the opposite side. At scale 1 and position (1000, 2000) the corners are
// (960, 2023), (1000, 1954) and (1040, 2023). A scale of 0 counts as 1; at scale 0.5, c is 20 and
// e is cut from 11.5 to 11.
void Get3DMarkerTriangle(Sketch* s, int32_t i, POINT out[3]) {
  auto* f = R(s, i);
  double sc = f->markerScale != 0 ? f->markerScale : 1.0;
  double c = std::trunc(40 * sc), e = std::trunc(23 * sc);
  double x = f->pos[0], y = f->pos[1];
  out[0] = {Sat32(x - c), Sat32(y + e)};
  out[1] = {Sat32(x), Sat32(y - 2 * e)};
  out[2] = {Sat32(x + c), Sat32(y + e)};
}

void Draw3DLabels(Sketch* s, int32_t i) {
  char name[32], value[64];
  // The label's font first: the unit signs follow its code page.
  SelectTableFont(GetObjFontIndex(s, i));
  Format3DLabelTexts(s, i, name, value);
  if (!name[0] && !value[0]) return;
  QELTextAlign(TA_BOTTOM | TA_LEFT);
  auto* f = R(s, i);
  if (name[0]) QELDrawText(f->nameLabel.x, f->nameLabel.y, name, 1);
  if (value[0]) {
    // Classes below 5 place the value at nameLabel; from class 5 on it has a position of its own.
    SkPoint v = Sk3DClassOf(SkType(s, i)) >= 5 ? f->valueLabel : f->nameLabel;
    QELDrawText(v.x, v.y, value, 1);
  }
}

void Draw3DObject(Sketch* s, int32_t i) {
  if (!Is3DFeature(s, i)) return;
  int32_t t = SkType(s, i), c = Sk3DClassOf(t);
  auto* f = R(s, i);
  switch (c) {
    case 1: case 4: {
      POINT tri[3];
      Get3DMarkerTriangle(s, i, tri);
      QELFramePolygon(tri, 3);
      break;
    }
    case 7: Segment(f->corners[0], f->corners[1]); break;
    case 8: {
      POINT q[4] = {P(f->corners[0]), P(f->corners[1]), P(f->corners[2]), P(f->corners[3])};
      QELFramePolygon(q, 4);
      break;
    }
    case 3: {
      // A direction that is zero or negative is replaced by 1 before it reaches DrawLineWithHeads.
      int32_t dir = GetObjArrowDir(s, i);
      DrawLineWithHeads(GetObjArrowStyle(s, i), dir > 0 ? dir : 1, P(f->corners[0]), P(f->corners[1]),
                        f->hdr.arrowLength, f->hdr.arrowWidth);
      break;
    }
    case 11: {
      // Type 56 joins its two basis objects directly. The other types of this class start at the
      // stored foot, and type 58 also ties that foot to point 0 of its first basis entry. Marks
      // and picking choose the ends the same way.
      SkPoint e1 = t == 56 ? At(s, i, 1) : f->foot, e2 = At(s, i, 2);
      Segment(e1, e2);
      if (t == 58) Segment(f->foot, PlanePoint(s, Get3DBasis(s, i, 1)));
      break;
    }
    case 9: case 10: {
      if (t == 59) {
        Leg(s, i, 1, 2);
        Leg(s, i, 2, 3);
        Arc(f->arc[0], f->arc[1], f->arc[2]);
        break;
      }
      // Without an intersection there is no arc to show, so one segment joins point 0 of each
      // basis object.
      if (t != 62 && !f->atIntersection) {
        Segment(To2DPoint(Get3DLinePoint(s, Get3DBasis(s, i, 1), 0)),
                To2DPoint(Get3DLinePoint(s, Get3DBasis(s, i, 2), 0)));
        break;
      }
      // The path goes from one leg end to the arc's start, through the arc's centre and its other
      // end to the second leg end, which outlines both sides of the angle in one stroke.
      POINT broken[5] = {P(f->legEnds[0]), P(Load3(f->arc[0])), P(Load3(f->arc[2])), P(Load3(f->arc[1])),
                         P(f->legEnds[1])};
      QELPolyline(broken, 5);
      Arc(f->arc[0], f->arc[1], f->arc[2]);
      if (t == 62) {
        Leg(s, i, 1, 2);
        Leg(s, i, 2, 3);
        Leg(s, i, 3, 4);
      } else {
        Segment(f->closest[0], f->closest[1]);
        if (t == 61)
          for (int k = 0; k < 2; ++k) {
            SkPoint q = PlanePoint(s, Get3DBasis(s, i, k + 1));
            // A single segment to the farther of the two points covers both when they lie in the
            // same direction, whichever of them is nearer to q.
            Segment(q, Farther(q, f->closest[k], f->legEnds[k]));
          }
      }
      break;
    }
    case 2: {
      Vec3 ctr, e[6];
      double r;
      SphereAxes(s, i, &ctr, &r, e);
      double cc[3] = {ctr.x, ctr.y, ctr.z};
      auto arc = [&](Vec3 a, Vec3 b) {
        double x[3] = {a.x, a.y, a.z}, y[3] = {b.x, b.y, b.z};
        Arc(x, y, cc);
      };
      // Both ends of the third axis are joined to the four ends of the other two. With the ring
      // below this makes twelve quarter arcs, which together form three great circles.
      for (int k = 4; k < 6; ++k)
        for (int j = 0; j < 4; ++j) arc(e[k], e[j]);
      // The ring alternates between the first and second axis, so each arc spans a quarter turn.
      // Opposite ends such as e[0] and e[1] lie in line with the centre and would not fix the
      // plane of an arc.
      arc(e[0], e[2]);
      arc(e[2], e[1]);
      arc(e[1], e[3]);
      arc(e[3], e[0]);
      break;
    }
    case 6: Segment(At(s, i, 1), At(s, i, 2)); break;
    default: break;
  }
  // Labels follow for each class, including those whose switch branch draws no shape.
  Draw3DLabels(s, i);
}

void Draw3DBasisEditMarks(const SkPoint* points, int32_t n, int small) {
  QELPenState saved;
  // The pen is saved before it is changed, and the former XOR mode is kept separately in was. Both
  // are put back at the end, so that later drawing does not inherit the XOR mode or the palette
  // colour.
  QELGetPenState(&saved);
  COLORREF colour = GetPaletteColor(2);
  QELPenAttribute(0, &colour, PS_SOLID);
  int was = QELXOR(1);
  int32_t r = small ? 28 : 57;
  for (int32_t k = 0; k < n; ++k) {
    RECT oval{points[k].x - r, points[k].y - r, points[k].x + r, points[k].y + r};
    QELFrameOval(&oval);
  }
  QELXOR(was);
  QELSetPen(&saved);
}

// Marks come in order of precedence: basis edit circles, then hover marks, then handles. Because a
// second call erases the first, the edited flag, the hover mode and the stored geometry must be
// the same at both calls, or remains stay on the screen.
void Draw3DMarks(Sketch* s, int32_t i) {
  if (!Is3DFeature(s, i)) return;
  int32_t t = SkType(s, i), c = Sk3DClassOf(t);
  auto* f = R(s, i);
  // Only the classes handled in this block get circles. An edited feature of another class falls
  // through to its usual marks.
  if (s->items[i].flags & kItem3DEdited) {
    // The feature under basis editing shows circles where it can be seen.
    if (c == 1 || c == 4) {
      SkPoint p{f->pos[0], f->pos[1]};
      Draw3DBasisEditMarks(&p, 1, 0);
      return;
    }
    if (c == 7) {
      SkPoint m = Mid(f->corners[0], f->corners[1]);
      Draw3DBasisEditMarks(&m, 1, 0);
      return;
    }
    if (c == 8) {
      Draw3DBasisEditMarks(f->corners, 4, 1);
      return;
    }
    if (c == 2) {
      SkPoint p = To2DPoint(Get3DPointPosition(s, Get3DBasis(s, i, 1), 0));
      Draw3DBasisEditMarks(&p, 1, 0);
      return;
    }
  }
  if (IsHoverMarkMode()) {
    Draw3DHoverMarks(s, i);
    return;
  }
  switch (c) {
    case 1: case 4: DrawHandle(f->pos[0], f->pos[1], 1); break;
    case 7: case 3: {
      SkPoint m = Mid(f->corners[0], f->corners[1]);
      DrawHandle(m.x, m.y, 1);
      break;
    }
    case 8:
      for (int k = 0; k < 4; ++k) DrawHandle(f->corners[k].x, f->corners[k].y, 1);
      break;
    case 11: {
      SkPoint m = Mid(t == 56 ? At(s, i, 1) : f->foot, At(s, i, 2));
      DrawHandle(m.x, m.y, 1);
      break;
    }
    case 9: case 10: {
      SkPoint m;
      if (t == 59 || t == 62 || f->atIntersection) {
        // Two segments give three points, and the middle one lies halfway along the arc, where the
        // handle goes. If the arc cannot be built, the handle falls back to the arc's centre.
        std::vector<POINT> pts = ArcPoints(Load3(f->arc[0]), Load3(f->arc[1]), Load3(f->arc[2]), 2, 0);
        m = pts.size() == 3 ? SkPoint{pts[1].x, pts[1].y} : To2DPoint(Load3(f->arc[2]));
      } else {
        m = Mid(To2DPoint(Get3DLinePoint(s, Get3DBasis(s, i, 1), 0)),
                To2DPoint(Get3DLinePoint(s, Get3DBasis(s, i, 2), 0)));
      }
      DrawHandle(m.x, m.y, 1);
      break;
    }
    case 2: {
      Vec3 ctr, e[6];
      double r;
      SphereAxes(s, i, &ctr, &r, e);
      SkPoint p = To2DPoint(ctr);
      // The radius is rounded to a whole number, 10.6 to 11, and the four handles sit that far
      // from the projected centre along x and y.
      double d = std::trunc(r + 0.5);
      DrawHandle(p.x, Sat32(p.y - d), 1);
      DrawHandle(Sat32(p.x + d), p.y, 1);
      DrawHandle(p.x, Sat32(p.y + d), 1);
      DrawHandle(Sat32(p.x - d), p.y, 1);
      break;
    }
    case 5: {
      SkRect b = f->hdr.bounds;
      DrawHandle((b.left + b.right) / 2, (b.top + b.bottom) / 2, 1);
      break;
    }
    case 6: {
      SkPoint m = Mid(At(s, i, 1), At(s, i, 2));
      DrawHandle(m.x, m.y, 1);
      break;
    }
    default: break;
  }
}

int Hit3DObject(Sketch* s, int32_t i, SkPoint p) {
  if (!Is3DFeature(s, i)) return 0;
  int32_t t = SkType(s, i), c = Sk3DClassOf(t);
  auto* f = R(s, i);
  auto legNear = [&](int32_t k1, int32_t k2) {
    // A leg that a bond already shows is not drawn by the feature, so a point on it does not pick
    // the feature either.
    return !SegmentIsBond(s, Get3DBasis(s, i, k1), Get3DBasis(s, i, k2)) && Near(p, At(s, i, k1), At(s, i, k2));
  };
  switch (c) {
    case 1: case 4: {
      POINT tri[3];
      Get3DMarkerTriangle(s, i, tri);
      return Inside(p, {tri[0], tri[1], tri[2]}) ? 1 : 0;
    }
    case 7: case 3: return Near(p, f->corners[0], f->corners[1]) ? 1 : 0;
    case 8: return Inside(p, {P(f->corners[0]), P(f->corners[1]), P(f->corners[2]), P(f->corners[3])}) ? 1 : 0;
    case 11: {
      SkPoint e1 = t == 56 ? At(s, i, 1) : f->foot;
      if (Near(p, e1, At(s, i, 2))) return 1;
      return t == 58 && Near(p, f->foot, PlanePoint(s, Get3DBasis(s, i, 1))) ? 1 : 0;
    }
    case 9: case 10: {
      Vec3 a0 = Load3(f->arc[0]), a1 = Load3(f->arc[1]), ac = Load3(f->arc[2]);
      if (t == 59) {
        // Three segments approximate the arc, and adding its centre closes the polygon into a
        // sector, so the area between the legs picks as well as the legs.
        std::vector<POINT> poly = ArcPoints(a0, a1, ac, 3, 0);
        poly.push_back(P(ac));
        return (Inside(p, poly) || legNear(1, 2) || legNear(2, 3)) ? 1 : 0;
      }
      if (t != 62 && !f->atIntersection)
        return Near(p, To2DPoint(Get3DLinePoint(s, Get3DBasis(s, i, 1), 0)),
                    To2DPoint(Get3DLinePoint(s, Get3DBasis(s, i, 2), 0)))
                   ? 1
                   : 0;
      std::vector<POINT> poly = ArcPoints(a0, a1, ac, 3, 0);
      poly.push_back(P(ac));
      if (Inside(p, poly)) return 1;
      for (int k = 0; k < 2; ++k) {
        // Each side of the angle picks as a four-cornered area between leg end, arc end, arc
        // centre and an inner point. For type 62 the inner points are basis entries 2 and 3, for
        // the others the stored closest points.
        SkPoint cp = t == 62 ? At(s, i, k + 2) : f->closest[k];
        if (Inside(p, {P(f->legEnds[k]), P(k == 0 ? a0 : a1), P(ac), P(cp)})) return 1;
        if (t == 61) {
          SkPoint q = PlanePoint(s, Get3DBasis(s, i, k + 1));
          if (Near(p, q, Farther(q, f->closest[k], f->legEnds[k]))) return 1;
        }
      }
      return t == 62 && (legNear(1, 2) || legNear(3, 4)) ? 1 : 0;
    }
    case 2: {
      Vec3 ctr, e[6];
      double r;
      SphereAxes(s, i, &ctr, &r, e);
      SkPoint q = To2DPoint(ctr);
      // The whole projected disc picks, not just the drawn arcs. Both lengths are cut to whole
      // numbers, so a distance of 10.9 still hits a radius of 10.7.
      double d = std::trunc(std::hypot(double(p.x) - q.x, double(p.y) - q.y));
      return d <= std::trunc(r) ? 1 : 0;
    }
    case 6: return Near(p, At(s, i, 1), At(s, i, 2)) ? 1 : 0;
    default: return 0;
  }
}
