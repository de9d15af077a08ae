// Layout of 3D features.
#include "sketch/query3d/layout3d.h"

#include "core/fonts/font_cache.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/query3d/geometry3d.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/display_units.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Recomputes the stored drawing data of a 3D feature whose bounds are dirty. Layout3DObject brings
// the basis objects up to date, then picks one layout function by the class of the type; that
// function writes points and directions into the record and, except for atom data, ends in
// Place3DLabels. Drawn geometry uses sketch positions (model flag 0), measured values use flag 1.
// Lines and normals also look at the features that draw on them, so layout runs from basis to
// dependent and back; g_depth counts this nesting across calls.
int g_depth = 0;

// The unit signs in the code page of the font the label is drawn in: a
// Japanese face takes their double-byte forms.
const char* DegreeSign() { return QELDegreeString(); }
const char* AngstromSign() { return QELAngstromString(); }

Sk3DObject* R(Sketch* s, int32_t i) { return SkRec<Sk3DObject>(s, i); }
void Store3(double out[3], Vec3 v) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }
Vec3 Load3(const double v[3]) { return {v[0], v[1], v[2]}; }

// The first point seeds all four edges, so the origin is not drawn into the box; an empty list
// gives a zero rectangle.
SkRect BoxOf(const std::vector<Vec3>& pts) {
  SkRect r{0, 0, 0, 0};
  bool first = true;
  for (const Vec3& v : pts) {
    SkPoint p = To2DPoint(v);
    if (first) r = {p.x, p.y, p.x, p.y};
    r.left = std::min(r.left, p.x), r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x), r.bottom = std::max(r.bottom, p.y);
    first = false;
  }
  return r;
}

void Extent(const char* text, int32_t* w, int32_t* h) {
  int32_t hh = 0;
  // An empty text is measured as "X", so the line height is still usable while the width becomes
  // 0.
  GetDefaultLabelExtent(text && *text ? text : "X", w, &hh);
  if (!text || !*text) *w = 0;
  *h = hh;
}

// Places the labels by anchor p, direction v and extra offset a, and
// stores the geometry and bounding rectangles.
void Place3DLabels(Sketch* s, int32_t i, Vec3 p, Vec3 v, int32_t a, SkRect geom) {
  // The widened geometry rectangle is stored without the labels; hdr.bounds gets its union with
  // them at the end.
  InflateByHandle(&geom);
  InflateByHandle(&geom);
  SetObjBounds(s, i, geom);
  char name[32], value[64];
  Format3DLabelTexts(s, i, name, value);
  int32_t wn = 0, wv = 0, h = 0;
  Extent(name, &wn, &h);
  Extent(value, &wv, &h);
  int32_t w = std::max(wn, wv);
  SkPoint anchor = To2DPoint(p);
  int32_t px = anchor.x, py = anchor.y;
  // The sign of v.x picks the side. With px 100 and width 60 the text starts at 120 (right), 70
  // (centred) or 20 (left, ending at 80).
  auto xFor = [&](int32_t width) { return v.x > 0 ? px + 20 : v.x == 0 ? px - width / 2 : px - (width + 20); };
  // Label positions are the bottom left of the text and y grows downwards. With py 100, h 12 and a
  // 0, a downward v gives name 112 and value 124; an upward v gives value 100 and name 88, so the
  // name stays on top both ways.
  SkPoint np{xFor(w), v.y >= 0 ? py + h + a : py - a};
  SkPoint vp{xFor(wv), np.y};
  if (v.y >= 0)
    vp.y = np.y + h;
  else
    np.y -= h;
  // Without a name the value moves up into the first row, which would otherwise stay blank.
  if (!name[0] && v.y > 0) vp = np;
  auto* f = R(s, i);
  f->nameLabel = np;
  if (Sk3DClassOf(SkType(s, i)) >= 5) f->valueLabel = vp;
  SkRect b = geom;
  if (name[0]) b = SkUnionRect(b, SkRect{np.x, np.y - h, np.x + wn, np.y});
  if (value[0]) b = SkUnionRect(b, SkRect{vp.x, vp.y - h, vp.x + wv, vp.y});
  f->hdr.bounds = b;
}

// The label hangs from the middle of the segment, at right angles to it in the drawing plane. The
// direction is flipped when it points up: p1 (10, 0) and p2 (0, 0) give (0, -10), stored as (0,
// 10).
void SegmentAnchor(Vec3 p1, Vec3 p2, Vec3* anchor, Vec3* dir) {
  *anchor = (p1 + p2) * 0.5;
  Vec3 d = p1 - p2;
  *dir = {d.y, -d.x, 0};
  if (dir->y < 0) *dir = *dir * -1.0;
}

// Takes the end farther from the given point, the second on a tie. The outward direction has its x
// mirrored so that the text lies beside the line: an end at (30, 40) seen from the origin gives
// (-30, 40).
void EndAnchor(Vec3 e1, Vec3 e2, Vec3 from, Vec3* anchor, Vec3* dir, bool* atSecond) {
  *atSecond = Distance3D(e2, from) >= Distance3D(e1, from);
  Vec3 a = *atSecond ? e2 : e1, o = *atSecond ? e1 : e2;
  *anchor = a;
  *dir = a - o;
  dir->x = -dir->x;
}

void CornerAnchor(const Vec3 c[4], Vec3* anchor, Vec3* dir) {
  int best = 0;
  // Looks for the lowest corner; the x / 20 term favours the left one when heights are close. For
  // the square (0,0), (100,0), (100,100), (0,100) the scores are 0, -5, 95 and 100, so the last
  // corner wins.
  for (int k = 1; k < 4; ++k)
    if (c[k].y - c[k].x / 20 > c[best].y - c[best].x / 20) best = k;
  Vec3 A = c[best];
  int first = best == 0 ? 1 : 0;
  Vec3 cc = c[first];
  for (int k = first + 1; k < 4; ++k) {
    if (k == best) continue;
    // The cross product keeps the corner turned farthest round A, which is the right-hand
    // neighbour. In the square above that is (100, 100), and the direction (-100, 1) sends the
    // label left, off the plane.
    if ((cc.y - A.y) * (c[k].x - A.x) < (c[k].y - A.y) * (cc.x - A.x)) cc = c[k];
  }
  *anchor = A;
  *dir = {A.x - cc.x, 1, 0};
}

// Arc of two lines, planes or the dihedral from nearest points and legs.
void Build3DArc(Sketch* s, int32_t i, const Closest3D& c, Vec3* anchor, Vec3* dir) {
  // Skew lines do not meet, so the arc is centred midway between their nearest points, while the
  // legs still start on the lines themselves.
  Vec3 m = (c.n1 + c.n2) * 0.5;
  auto* f = R(s, i);
  Store3(f->arc[0], m + c.d1);
  Store3(f->arc[1], m + c.d2);
  Store3(f->arc[2], m);
  f->legEnds[0] = To2DPoint(c.n1 + c.d1);
  f->legEnds[1] = To2DPoint(c.n2 + c.d2);
  Vec3 b = c.d1 + c.d2;
  double l1 = Length3(c.d1);
  // Legs that point opposite ways cancel and leave no bisector; a fixed direction down and to the
  // left replaces it.
  if (Length3(b) <= 0.001 * l1) {
    *anchor = m;
    *dir = {-1, 1, 0};
  } else {
    // Scaled to the leg length, the bisector ends on the arc, so the label sits at its middle.
    b = ScaledTo3(b, l1);
    *anchor = m + b;
    *dir = b;
  }
}

double AvgBond(Sketch* s) { return GetAverageBondLength(s, 0); }

// The span of a line's or normal's own points along its direction.
void OwnSpan(Sketch* s, int32_t line, Vec3* c, Vec3* d, double* lo, double* hi) {
  *c = Get3DLinePoint(s, line, 0);
  *d = ScaledTo3(Get3DLineDirection(s, line, 0), 1.0);
  // A normal is not spanned by its basis points, so it counts as one average bond long from its
  // foot.
  if (SkType(s, line) == kObj3DNormal) {
    *lo = 0;
    *hi = AvgBond(s);
    return;
  }
  bool first = true;
  for (int32_t e : Get3DBasisList(s, line)) {
    double t = Dot3(Get3DPointPosition(s, e, 0) - *c, *d);
    *lo = first ? t : std::min(*lo, t);
    *hi = first ? t : std::max(*hi, t);
    first = false;
  }
  if (first) *lo = *hi = 0;
}

// Widens [lo, hi] along the line over the points its dependents draw on it.
void StretchOverDependents(Sketch* s, int32_t line, Vec3 c, Vec3 d, double* lo, double* hi) {
  auto cover = [&](Vec3 q) {
    double t = Dot3(q - c, d);
    *lo = std::min(*lo, t);
    *hi = std::max(*hi, t);
  };
  // Must be cleared before the loop: laying out a dependent refreshes its basis, which includes
  // this line, and a flag still set would start this layout again.
  s->items[line].flags &= ~kItemBoundsDirty;
  for (int32_t k = 0; k < s->itemCount; ++k) {
    if (k == line || !Is3DDependentOf(s, k, line)) continue;
    int32_t t = SkType(s, k);
    if (t != 60 && t != 57 && t != kObj3DPlaneLine) continue;
    // The points read below are stored by the dependent's own layout, so a dirty one is laid out
    // first.
    if (s->items[k].flags & kItemBoundsDirty) CalcObjectBounds(s, k);
    auto* f = R(s, k);
    if (t == 60 && f->atIntersection) {
      // Index 0 of closest and legEnds belongs to the first basis object, index 1 to the second.
      int which = Get3DBasis(s, k, 1) == line ? 0 : 1;
      cover(From2DPoint(f->closest[which]));
      cover(From2DPoint(f->legEnds[which]));
    } else if (t == 57) {
      cover(From2DPoint(f->foot));
    } else if (t == kObj3DPlaneLine) {
      cover(From2DPoint(f->corners[2]));
      cover(From2DPoint(f->corners[3]));
    }
  }
}

void LayoutPoint(Sketch* s, int32_t i) {
  if (Is3DModelSketch(s)) Store3(R(s, i)->modelPos, Compute3DFeaturePoint(s, i, 1));
  Vec3 p = Compute3DFeaturePoint(s, i, 0);
  Set3DFeaturePosition(s, i, p.x, p.y, p.z);
  // Read back after the store, so that label and box sit on the whole coordinates actually kept.
  int32_t x = R(s, i)->pos[0], y = R(s, i)->pos[1];
  Place3DLabels(s, i, {static_cast<double>(x), static_cast<double>(y), 0}, {0, 1, 0}, 23,
                SkRect{x - 40, y - 46, x + 40, y + 23});
}

// Outside a model the model set is a copy of the drawn one and cm and dm are ignored, so callers
// may pass zero vectors for them.
void StoreLineSets(Sketch* s, int32_t i, Vec3 c, Vec3 d, Vec3 cm, Vec3 dm) {
  auto* f = R(s, i);
  Store3(f->point, c);
  Store3(f->dir, d);
  Store3(f->pointModel, Is3DModelSketch(s) ? cm : c);
  Store3(f->dirModel, Is3DModelSketch(s) ? dm : d);
}

void LayoutLine(Sketch* s, int32_t i) {
  std::vector<int32_t> b = Get3DBasisList(s, i);
  Vec3 cm{}, dm{}, c{}, d{};
  // The value is the RMS of the fit to the model positions; the second fit serves only the drawing
  // and its RMS is dropped.
  double rms = Fit3DLine(s, b, &cm, &dm, 1);
  Fit3DLine(s, b, &c, &d, 0);
  R(s, i)->measured = rms;
  StoreLineSets(s, i, c, d, cm, dm);
  double lo = 0, hi = 0;
  OwnSpan(s, i, &c, &d, &lo, &hi);
  StretchOverDependents(s, i, c, d, &lo, &hi);
  double l = AvgBond(s);
  // The line is drawn one average bond past both ends: a span from -300 to 500 with bond 200 runs
  // from -500 to 700.
  Vec3 e1 = c + d * (lo - l), e2 = c + d * (hi + l);
  auto* f = R(s, i);
  f->corners[0] = To2DPoint(e1);
  f->corners[1] = To2DPoint(e2);
  Vec3 anchor, dir;
  bool second;
  EndAnchor(e1, e2, c, &anchor, &dir, &second);
  Place3DLabels(s, i, anchor, dir, 0, BoxOf({e1, e2}));
}

void LayoutNormal(Sketch* s, int32_t i) {
  Vec3 d = ScaledTo3(Compute3DNormalDirection(s, i, 0), 1.0);
  Vec3 p = Get3DPointPosition(s, Get3DBasis(s, i, 2), 0);
  Store3(R(s, i)->dir, d);
  double l = AvgBond(s), lo = 0, hi = l;
  // With no dependents the span stays 0 to l, and the margin below draws the normal from -l to 2l.
  StretchOverDependents(s, i, p, d, &lo, &hi);
  Vec3 e1 = p + d * (lo - l), e2 = p + d * (hi + l);
  auto* f = R(s, i);
  f->corners[0] = To2DPoint(e1);
  f->corners[1] = To2DPoint(e2);
  Vec3 anchor, dir;
  bool atHead;
  EndAnchor(e1, e2, p, &anchor, &dir, &atHead);
  int32_t extra = 0;
  // At the head of a mostly horizontal normal the label is moved off by the arrow length, to keep
  // clear of the arrowhead.
  if (atHead && std::fabs(e2.x - e1.x) > std::fabs(e2.y - e1.y)) extra = f->hdr.arrowLength;
  Place3DLabels(s, i, anchor, dir, extra, BoxOf({e1, e2}));
}

void LayoutPlane(Sketch* s, int32_t i) {
  int32_t t = SkType(s, i);
  std::vector<int32_t> b = Get3DBasisList(s, i);
  Vec3 corners[4], point{}, normal{};
  // Builds either kind of plane in either set of coordinates; a plane through a line takes its
  // basis point as the stored point.
  auto planeOf = [&](int model, Vec3 cs[4], Vec3* pt, Vec3* n) {
    if (t == kObj3DPlanePoint) {
      Get3DPlaneRectangle(s, b, cs, pt, n, model);
      return;
    }
    int32_t line = b.size() > 0 ? b[0] : -1, pnt = b.size() > 1 ? b[1] : -1;
    Vec3 p = Get3DPointPosition(s, pnt, model);
    Plane3DThroughLine(Get3DLinePoint(s, line, model), Get3DLineDirection(s, line, model), p, cs, n);
    *pt = p;
  };
  // Only a plane fitted to points has an RMS; a plane through a line leaves measured alone.
  if (t == kObj3DPlanePoint) {
    Vec3 c, ax[2];
    R(s, i)->measured = Fit3DPlane(s, b, &c, ax, 1);
  }
  Vec3 mc[4], mp{}, mn{};
  if (Is3DModelSketch(s)) planeOf(1, mc, &mp, &mn);
  planeOf(0, corners, &point, &normal);
  StoreLineSets(s, i, point, normal, mp, mn);
  auto* f = R(s, i);
  for (int k = 0; k < 4; ++k) f->corners[k] = To2DPoint(corners[k]);
  Vec3 anchor, dir;
  CornerAnchor(corners, &anchor, &dir);
  Place3DLabels(s, i, anchor, dir, 0, BoxOf({corners[0], corners[1], corners[2], corners[3]}));
}

void LayoutDistance(Sketch* s, int32_t i) {
  int32_t t = SkType(s, i);
  std::vector<int32_t> b = Get3DBasisList(s, i);
  R(s, i)->measured = Measure3DValue(s, t, b, 1, nullptr);
  int32_t b1 = b.size() > 0 ? b[0] : -1, b2 = b.size() > 1 ? b[1] : -1;
  Vec3 p2 = Get3DPointPosition(s, b2, 0), p1;
  std::vector<Vec3> box;
  if (t == 56) {
    p1 = Get3DPointPosition(s, b1, 0);
  } else {
    Vec3 l0 = Get3DLinePoint(s, b1, 0), d = Get3DLineDirection(s, b1, 0);
    double dd = Dot3(d, d);
    // Foot of p2 on the line (57) or on the plane (58). Dividing by dd lets d have any length:
    // with l0 at the origin, d (2,0,0) and p2 (6,5,0), the line foot is d * (12 / 4) = (6,0,0). A
    // zero direction falls back to l0.
    p1 = dd > 0 ? (t == 57 ? l0 + d * (Dot3(d, p2 - l0) / dd) : p2 + d * (Dot3(d, l0 - p2) / dd)) : l0;
    R(s, i)->foot = To2DPoint(p1);
    if (t == 58) box.push_back(l0);
  }
  box.push_back(p1);
  box.push_back(p2);
  Vec3 anchor, dir;
  SegmentAnchor(p1, p2, &anchor, &dir);
  Place3DLabels(s, i, anchor, dir, 0, BoxOf(box));
}

void LayoutAngle(Sketch* s, int32_t i) {
  int32_t t = SkType(s, i);
  std::vector<int32_t> b = Get3DBasisList(s, i);
  Closest3D c{};
  R(s, i)->measured = Measure3DValue(s, t, b, 1, nullptr);
  // This second call is needed for c, the nearest points and legs in drawn coordinates; its value
  // only tells whether there is an angle to draw.
  double v = Measure3DValue(s, t, b, 0, &c);
  Vec3 anchor{}, dir{};
  std::vector<Vec3> box;
  auto* f = R(s, i);
  if (t == 59) {
    Vec3 p1 = Get3DPointPosition(s, b[0], 0), p2 = Get3DPointPosition(s, b[1], 0),
         p3 = Get3DPointPosition(s, b[2], 0);
    Vec3 u = p1 - p2, w = p3 - p2;
    // The arc cuts both legs at 0.45 of the shorter one: legs of 1000 and 600 give a radius of
    // 270. A leg of no length collapses to the vertex.
    double lu = Length3(u), lw = Length3(w), m = 0.45 * std::min(lu, lw);
    Vec3 a0 = lu > 0 ? p2 + u * (m / lu) : p2, a1 = lw > 0 ? p2 + w * (m / lw) : p2;
    Store3(f->arc[0], a0);
    Store3(f->arc[1], a1);
    Store3(f->arc[2], p2);
    std::vector<Vec3> pts;
    // With two segments pts[1] is the middle of the arc; a degenerate arc puts the label at the
    // vertex.
    anchor = Arc3DPoints(a0, a1, p2, 2, 0, &pts) ? pts[1] : p2;
    dir = anchor - p2;
    box = {p1, p2, p3, a0, a1, anchor};
    Place3DLabels(s, i, anchor, dir, 0, BoxOf(box));
    return;
  }
  bool arc = v != 0;
  // Two lines get an arc only if a nearest point lies within 2880 units (12 angstroms) of an end
  // of its line's own span; one line suffices. For a span of 0 to 1000, a point at 3500 is 2500
  // away and counts, one at 4000 does not.
  if (t == 60 && arc) {
    arc = false;
    for (int k = 0; k < 2 && !arc; ++k) {
      Vec3 lc, ld;
      double lo, hi;
      OwnSpan(s, b[static_cast<size_t>(k)], &lc, &ld, &lo, &hi);
      double tn = Dot3((k == 0 ? c.n1 : c.n2) - lc, ld);
      arc = std::fabs(tn - lo) <= 2880 || std::fabs(tn - hi) <= 2880;
    }
  }
  // A dihedral keeps its arc even at 0 degrees, where v alone would drop it.
  if (t == 62) arc = true;
  f = R(s, i);
  // StretchOverDependents reads this to decide whether a line must reach to the arc's legs.
  f->atIntersection = arc ? 1 : 0;
  if (arc) {
    Build3DArc(s, i, c, &anchor, &dir);
    f = R(s, i);
    f->closest[0] = To2DPoint(c.n1);
    f->closest[1] = To2DPoint(c.n2);
    box = {c.n1, c.n2, c.n1 + c.d1, c.n2 + c.d2, Load3(f->arc[0]), Load3(f->arc[1]), anchor};
    if (t == 62)
      for (int32_t e : b) box.push_back(Get3DPointPosition(s, e, 0));
  } else {
    Vec3 q1 = Get3DLinePoint(s, b[0], 0), q2 = Get3DLinePoint(s, b[1], 0);
    SegmentAnchor(q1, q2, &anchor, &dir);
    box = {q1, q2};
  }
  Place3DLabels(s, i, anchor, dir, 0, BoxOf(box));
}

void LayoutSphere(Sketch* s, int32_t i) {
  auto* f = R(s, i);
  double r = ModelToSketchLength(f->exclusionRadius[1] != 0 ? f->exclusionRadius[1] : f->exclusionRadius[0]);
  // Bounds the radius before the conversion to int32_t and the rectangle sums; a negative radius
  // counts by its size.
  r = std::min(std::fabs(r), 1.0e8);
  Vec3 c = Get3DPointPosition(s, Get3DBasis(s, i, 1), 0);
  SkPoint p = To2DPoint(c);
  int32_t ri = static_cast<int32_t>(r);
  // Passing the radius as extra offset puts the label below the circle instead of at its centre.
  Place3DLabels(s, i, {static_cast<double>(p.x), static_cast<double>(p.y), 0}, {0, 1, 0}, ri,
                SkRect{p.x - ri, p.y - ri, p.x + ri, p.y + ri});
}

void LayoutAtomData(Sketch* s, int32_t i) {
  SkRect ab{0, 0, 0, 0};
  int32_t atom = Get3DBasis(s, i, 1);
  if (SkValidItem(s, atom) && s->items[atom].rec) ab = SkHeader(s, atom)->bounds;
  char name[32], value[64];
  Format3DLabelTexts(s, i, name, value);
  int32_t wn = 0, wv = 0, h = 0;
  Extent(name, &wn, &h);
  Extent(value, &wv, &h);
  auto* f = R(s, i);
  // Both texts end at the left edge of the atom's box, below it, name above value. Without a
  // usable atom the box is zero and they end at the origin.
  f->nameLabel = {ab.left - wn, ab.bottom + h};
  f->valueLabel = {ab.left - wv, ab.bottom + 2 * h};
  SkRect r{ab.left - std::max(wn, wv), ab.bottom, ab.left, ab.bottom + 2 * h};
  SetObjBounds(s, i, r);
  R(s, i)->hdr.bounds = r;
}

void LayoutAtomPair(Sketch* s, int32_t i) {
  Vec3 p1 = Get3DPointPosition(s, Get3DBasis(s, i, 1), 0), p2 = Get3DPointPosition(s, Get3DBasis(s, i, 2), 0);
  Vec3 anchor, dir;
  SegmentAnchor(p1, p2, &anchor, &dir);
  Place3DLabels(s, i, anchor, dir, 0, BoxOf({p1, p2}));
}

// "1.50" becomes "1.5" and "2.00" becomes "2"; a text without a point is left alone, so "100"
// keeps its zeros.
void TrimZeros(char* t) {
  if (!std::strchr(t, '.')) return;
  size_t n = std::strlen(t);
  while (n > 0 && t[n - 1] == '0') t[--n] = 0;
  if (n > 0 && t[n - 1] == '.') t[--n] = 0;
}

}  // namespace

int Get3DMeasureMode() {
  int on = 0;
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    on = d->measure3D;
    UnlockSketchWindowData();
  }
  return on;
}

void Set3DFeaturePosition(Sketch* s, int32_t i, double x, double y, double z) {
  if (!Is3DFeature(s, i)) return;
  auto* f = R(s, i);
  double v[3] = {x, y, z};
  for (int k = 0; k < 3; ++k) {
    double c = std::clamp(v[k], -2.0e9, 2.0e9);
    // NaN passes through the clamp unchanged and is caught here, before the integer conversion.
    if (!(c == c)) c = 0;
    double fl = std::floor(c);
    f->pos[k] = static_cast<int32_t>(fl);
    // The fraction counts 1/65536 steps up from the floor, so it is never negative: -1.25 is
    // stored as -2 and 49152.
    f->posFrac[k] = static_cast<uint32_t>((c - fl) * 65536.0);
  }
}

void FormatMeasuredValue(double value, int degrees, char* out, int32_t size) {
  char t[64];
  std::snprintf(t, sizeof t, degrees ? "%.1lf" : "%.2lf", value);
  // Must come before the unit is added, since the zeros are trimmed from the end of the text.
  TrimZeros(t);
  std::snprintf(out, static_cast<size_t>(size), "%s %s", t, degrees ? DegreeSign() : AngstromSign());
}

int Get3DMeasuredValue(Sketch* s, int32_t i, double* value) {
  if (!Is3DFeature(s, i)) return 0;
  int32_t t = SkType(s, i), c = Sk3DClassOf(t);
  int32_t n = static_cast<int32_t>(Get3DBasisList(s, i).size());
  // Two points fix a line and three a plane exactly, so the RMS of such a fit tells nothing and is
  // not offered.
  if (c < 7 || (t == kObj3DLine && n < 3) || (t == kObj3DPlanePoint && n < 4) || t == kObj3DPlaneLine) return 0;
  if (value) *value = R(s, i)->measured;
  return 1;
}

void Format3DLabelTexts(Sketch* s, int32_t i, char name[32], char value[64]) {
  name[0] = value[0] = 0;
  if (!Is3DFeature(s, i)) return;
  Get3DName(s, i, name, 31);
  int32_t t = SkType(s, i), c = Sk3DClassOf(t);
  bool degrees = c == 9 || c == 10;
  auto* f = R(s, i);
  // In measure mode a feature without a measured value gets an empty value text, even if it has a
  // range or query.
  if (Get3DMeasureMode()) {
    double v = 0;
    if (Get3DMeasuredValue(s, i, &v)) FormatMeasuredValue(v, degrees, value, 64);
    return;
  }
  // For fitted lines and planes low alone is used, as a single tolerance.
  if ((t == kObj3DLine || t == kObj3DPlanePoint) && f->valueFlag) {
    std::snprintf(value, 21, "%.7lg %s", f->low, AngstromSign());
  } else if (c == 5 || c == 6) {
    Get3DQueryText(s, i, value, 61);
  } else if (c >= 9 && f->valueFlag) {
    // The forced sign shows that the range of a dihedral is a signed one.
    const char* form = t == 62 && f->chirality ? "%+.7lg - %+.7lg %s" : "%.7lg - %.7lg %s";
    std::snprintf(value, 44, form, f->low, f->high, degrees ? DegreeSign() : AngstromSign());
  }
}

int Layout3DObject(Sketch* s, int32_t i) {
  if (!Is3DFeature(s, i)) return 0;
  // Damaged input may still chain features deeply; the depth bound keeps
  // the stack.
  if (g_depth > 64) return 0;
  ++g_depth;
  int32_t t = SkType(s, i);
  std::vector<int32_t> b = Get3DBasisList(s, i);
  // A type 63 feature is drawn from its first basis object alone, so the others need no refresh
  // here.
  for (size_t k = 0; k < b.size() && (t != 63 || k == 0); ++k)
    if (b[k] != i && SkValidItem(s, b[k])) RefreshObjectBounds(s, b[k]);
  --g_depth;
  // Refreshing a basis line may already have laid this feature out as one of its dependents; the
  // flag is then clear.
  if (!(s->items[i].flags & kItemBoundsDirty)) return 0;
  int32_t n = static_cast<int32_t>(b.size());
  auto* f = R(s, i);
  if ((t == kObj3DLine && n < 3) || (t == kObj3DPlanePoint && n < 4)) f->valueFlag = 0;
  ++g_depth;
  int32_t c = Sk3DClassOf(t);
  switch (c) {
    case 1: case 4: LayoutPoint(s, i); break;
    case 7: LayoutLine(s, i); break;
    case 8: LayoutPlane(s, i); break;
    case 3: LayoutNormal(s, i); break;
    case 11: LayoutDistance(s, i); break;
    case 9: case 10:
      // LayoutAngle indexes the basis list directly, so a short list must not reach it; the
      // feature then keeps its old drawing data.
      if (n >= (t == 59 ? 3 : t == 62 ? 4 : 2)) LayoutAngle(s, i);
      break;
    case 2: LayoutSphere(s, i); break;
    case 5: LayoutAtomData(s, i); break;
    case 6: LayoutAtomPair(s, i); break;
    default: break;
  }
  --g_depth;
  return 1;
}
