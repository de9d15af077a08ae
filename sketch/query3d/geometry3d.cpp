// 3D geometry of query features.
#include "sketch/query3d/geometry3d.h"

#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/model_state.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/view/display_units.h"

#include <algorithm>
#include <cmath>

// Computes positions, directions, fits and measured values for 3D query features from the atoms
// and features they rest on. Basis items become points through Get3DPointPosition and lines
// through Get3DLinePoint and Get3DLineDirection; the fits and measurements build on those. The
// model argument asks for model coordinates and takes effect just in sketches Is3DModelSketch
// accepts. Directions of lines and planes are read from their records, so these must be current
// before a feature resting on them is measured. Invalid items yield zero vectors instead of an
// error.
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double t) { return {a.x * t, a.y * t, a.z * t}; }
double Dot3(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross3(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length3(Vec3 a) { return std::sqrt(Dot3(a, a)); }
double Distance3D(Vec3 a, Vec3 b) { return Length3(a - b); }
// A zero vector comes back unchanged, so the result can still have length 0; (3,4,0) scaled to 10
// gives (6,8,0).
Vec3 ScaledTo3(Vec3 a, double l) {
  double n = Length3(a);
  return n > 0 ? a * (l / n) : a;
}

namespace {
// Converting a double outside the int32_t range is undefined in C++, so NaN becomes 0 and large
// values stop at two billion either way.
int32_t Trunc32(double v) {
  if (!(v == v)) return 0;
  if (v > 2.0e9) return 2000000000;
  if (v < -2.0e9) return -2000000000;
  return static_cast<int32_t>(v);
}

Sk3DObject* Feature(Sketch* s, int32_t i) { return Is3DFeature(s, i) ? SkRec<Sk3DObject>(s, i) : nullptr; }

// posFrac counts 65536ths of a unit: pos 10 with posFrac 32768 is 10.5.
Vec3 StoredPosition(const Sk3DObject* f) {
  return {f->pos[0] + f->posFrac[0] / 65536.0, f->pos[1] + f->posFrac[1] / 65536.0,
          f->pos[2] + f->posFrac[2] / 65536.0};
}

double LegLength(Sketch* s, int model) {
  if (model && Is3DModelSketch(s)) return 360.0;
  return GetAverageBondLength(s, 0);
}

std::vector<Vec3> Positions(Sketch* s, const std::vector<int32_t>& basis, int model) {
  std::vector<Vec3> p;
  for (int32_t e : basis) p.push_back(Get3DPointPosition(s, e, model));
  return p;
}

Vec3 Centroid(const std::vector<Vec3>& p) {
  Vec3 c{0, 0, 0};
  for (const Vec3& v : p) c = c + v;
  return p.empty() ? c : c * (1.0 / static_cast<double>(p.size()));
}

// Scatter of the positions about their centroid, decomposed.
void ScatterFit(const std::vector<Vec3>& p, Vec3* c, double w[3], Vec3 u[3]) {
  *c = Centroid(p);
  // The sums are not divided by the count, so w[k] becomes the sum of squared offsets along u[k],
  // which the fits divide themselves.
  double m[3][3] = {};
  for (const Vec3& v : p) {
    double d[3] = {v.x - c->x, v.y - c->y, v.z - c->z};
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) m[r][k] += d[r] * d[k];
  }
  Scatter3DDecompose(m, w, u);
}

// Drops a perpendicular from p to the line. Dividing by dd lets d have any length: from the
// origin, d (2,0,0) and p (3,4,0) give 6/4 = 1.5 and the foot (3,0,0).
Vec3 Foot(Vec3 l0, Vec3 d, Vec3 p) {
  double dd = Dot3(d, d);
  return dd > 0 ? l0 + d * (Dot3(d, p - l0) / dd) : l0;
}
}  // namespace

SkPoint To2DPoint(Vec3 v) { return {Trunc32(v.x), Trunc32(v.y)}; }
Vec3 From2DPoint(SkPoint p) { return {static_cast<double>(p.x), static_cast<double>(p.y), 0.0}; }

int Is3DModelSketch(Sketch* s) {
  if (!s) return 0;
  if (s->modelState == kModel || s->modelState == kModelRotated) return 1;
  int rotated = 0;
  return IsParentSketchModel(s, &rotated) ? 1 : 0;
}

double Angle3D(Vec3 a, Vec3 b) {
  double l = Length3(a) * Length3(b);
  if (l <= 0) return 0;
  // Rounding can push the quotient just past 1, where acos gives NaN.
  double c = std::clamp(Dot3(a, b) / l, -1.0, 1.0);
  return std::acos(c) * kDegreesPerRadian;
}

Vec3 Get3DPointPosition(Sketch* s, int32_t i, int model) {
  Vec3 v{0, 0, 0};
  if (!SkValidItem(s, i) || !s->items[i].rec) return v;
  bool m = model && Is3DModelSketch(s);
  if (SkType(s, i) == kObjAtom) {
    double p[3];
    if (m)
      SkGetAtomFileXYZInSketchUnits(s, i, 0, nullptr, p);
    else
      SkGetAtomXYZ(s, i, p);
    return {p[0], p[1], p[2]};
  }
  if (Sk3DObject* f = Feature(s, i)) {
    if (m) return {f->modelPos[0], f->modelPos[1], f->modelPos[2]};
    return StoredPosition(f);
  }
  return v;
}

Vec3 Get3DPointModelPosition(Sketch* s, int32_t i, int model) {
  // Both sets of a feature and of an atom stay in one frame, so that
  // distances between atoms and features are true.
  Vec3 v{0, 0, 0};
  if (!SkValidItem(s, i) || !s->items[i].rec) return v;
  bool m = model && Is3DModelSketch(s);
  if (m) return Get3DPointPosition(s, i, 1) * (1.0 / kSketchPerAngstrom);
  double p[3], q[3];
  if (SkType(s, i) == kObjAtom) {
    SkGetAtomMolfileXYZ(q, s, i);
    return {q[0], q[1], q[2]};
  }
  Vec3 w = Get3DPointPosition(s, i, 0);
  p[0] = w.x, p[1] = w.y, p[2] = w.z;
  SketchToModelCoords(q, p);
  return {q[0], q[1], q[2]};
}

SkPoint Get3DPoint2D(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || !s->items[i].rec) return {0, 0};
  if (SkType(s, i) == kObjAtom) {
    SkRealPoint p = SkGetAtomXY(s, i);
    return {Trunc32(p.x), Trunc32(p.y)};
  }
  if (Sk3DObject* f = Feature(s, i)) return {f->pos[0], f->pos[1]};
  return {0, 0};
}

Vec3 Get3DLinePoint(Sketch* s, int32_t i, int model) {
  Sk3DObject* f = Feature(s, i);
  if (!f) return {0, 0, 0};
  // A normal starts at its basis point, read afresh, rather than at a start kept in its record.
  if (SkType(s, i) == kObj3DNormal) return Get3DPointPosition(s, Get3DBasis(s, i, 2), model);
  bool m = model && Is3DModelSketch(s);
  const double* p = m ? f->pointModel : f->point;
  return {p[0], p[1], p[2]};
}

Vec3 Get3DLineDirection(Sketch* s, int32_t i, int model) {
  Sk3DObject* f = Feature(s, i);
  if (!f) return {0, 0, 0};
  // A normal keeps to dir even when model coordinates are asked for.
  bool m = model && Is3DModelSketch(s) && SkType(s, i) != kObj3DNormal;
  const double* d = m ? f->dirModel : f->dir;
  return {d[0], d[1], d[2]};
}

void Scatter3DDecompose(const double in[3][3], double w[3], Vec3 u[3]) {
  // Jacobi rotations: the scatter matrix is symmetric and positive
  // semi-definite, so its eigenvalues are its singular values.
  double a[3][3], v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) a[r][k] = in[r][k];
  for (int sweep = 0; sweep < 50; ++sweep) {
    double off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
    double scale = std::fabs(a[0][0]) + std::fabs(a[1][1]) + std::fabs(a[2][2]);
    if (off <= 1e-15 * scale || off == 0) break;
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        if (a[p][q] == 0) continue;
        double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        // Takes the smaller root for the tangent, a turn of at most 45 degrees. With 2 and 2 on
        // the diagonal and 1 beside it, theta is 0, t is 1 and the diagonal becomes 1 and 3.
        double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        double c = 1 / std::sqrt(t * t + 1), sn = t * c;
        for (int k = 0; k < 3; ++k) {
          double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - sn * akq;
          a[k][q] = sn * akp + c * akq;
        }
        // The rows must work on the result of the column step; both together clear a[p][q] and
        // keep the matrix symmetric.
        for (int k = 0; k < 3; ++k) {
          double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - sn * aqk;
          a[q][k] = sn * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k) {
          double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - sn * vkq;
          v[k][q] = sn * vkp + c * vkq;
        }
      }
  }
  int order[3] = {0, 1, 2};
  // Largest spread first. The fits rely on this order: u[0] is the line direction, u[0] and u[1]
  // span the plane, and w[2] is what lies off it.
  std::sort(order, order + 3, [&](int x, int y) { return a[x][x] > a[y][y]; });
  for (int k = 0; k < 3; ++k) {
    int j = order[k];
    // Rounding can leave a tiny negative eigenvalue, which would turn the square roots in the fits
    // into NaN.
    w[k] = std::fabs(a[j][j]);
    u[k] = {v[0][j], v[1][j], v[2][j]};
  }
}

double Fit3DLine(Sketch* s, const std::vector<int32_t>& basis, Vec3* c, Vec3* d, int model) {
  std::vector<Vec3> p = Positions(s, basis, model);
  double w[3];
  Vec3 u[3];
  ScatterFit(p, c, w, u);
  *d = u[0];
  size_t n = p.size();
  // w[1] + w[2] is the sum of squared distances from the line. Two points fix a line, hence n - 2:
  // three points with a sum of 4 give 2 sketch units before the conversion.
  return n > 2 ? std::sqrt((w[1] + w[2]) / static_cast<double>(n - 2)) / kSketchPerAngstrom : 0.0;
}

double Fit3DPlane(Sketch* s, const std::vector<int32_t>& basis, Vec3* c, Vec3 axes[2], int model) {
  std::vector<Vec3> p = Positions(s, basis, model);
  double w[3];
  Vec3 u[3];
  ScatterFit(p, c, w, u);
  axes[0] = u[0];
  axes[1] = u[1];
  size_t n = p.size();
  // Three points fix a plane, so up to three points report 0.
  return n > 3 ? std::sqrt(w[2] / static_cast<double>(n - 3)) / kSketchPerAngstrom : 0.0;
}

void Get3DPlaneRectangle(Sketch* s, const std::vector<int32_t>& basis, Vec3 corners[4], Vec3* point, Vec3* normal,
                         int model) {
  Vec3 c, ax[2];
  Fit3DPlane(s, basis, &c, ax, model);
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  bool first = true;
  for (const Vec3& p : Positions(s, basis, model)) {
    for (int k = 0; k < 2; ++k) {
      double t = Dot3(p - c, ax[k]);
      lo[k] = first ? t : std::min(lo[k], t);
      hi[k] = first ? t : std::max(hi[k], t);
    }
    first = false;
  }
  // Corners run round the rectangle. Its centre, not the centroid, becomes the point: offsets -1,
  // -1 and 2 along an axis put it 0.5 from the centroid.
  corners[0] = c + ax[0] * lo[0] + ax[1] * lo[1];
  corners[1] = c + ax[0] * hi[0] + ax[1] * lo[1];
  corners[2] = c + ax[0] * hi[0] + ax[1] * hi[1];
  corners[3] = c + ax[0] * lo[0] + ax[1] * hi[1];
  *point = (corners[0] + corners[2]) * 0.5;
  *normal = Cross3(ax[0], ax[1]);
}

void Plane3DThroughLine(Vec3 l0, Vec3 d, Vec3 p, Vec3 corners[4], Vec3* normal) {
  // Builds a square of side h, one side on the line centred at the foot, the opposite one centred
  // at p: the x axis and p (0,2,0) give (1,2,0), (-1,2,0), (-1,0,0), (1,0,0). A point on the line
  // gives a zero normal.
  Vec3 f = Foot(l0, d, p);
  double h = Distance3D(p, f);
  Vec3 dh = ScaledTo3(d, h) * 0.5;
  corners[0] = p + dh;
  corners[1] = p - dh;
  corners[2] = f - dh;
  corners[3] = f + dh;
  *normal = ScaledTo3(Cross3(d, p - f), 1.0);
}

Vec3 Compute3DFeaturePoint(Sketch* s, int32_t i, int model) {
  Sk3DObject* f = Feature(s, i);
  if (!f) return {0, 0, 0};
  int32_t t = SkType(s, i);
  std::vector<int32_t> b = Get3DBasisList(s, i);
  bool m = model && Is3DModelSketch(s);
  double d = m ? f->distance : f->drawDistance;
  if (t == kObj3DCentroid) return Centroid(Positions(s, b, model));
  // With a single basis item the feature sits on that point, with none at the origin.
  if (b.size() < 2) return b.empty() ? Vec3{0, 0, 0} : Get3DPointPosition(s, b[0], model);
  if (t == kObj3DPointNormal) {
    Vec3 pb = Get3DPointPosition(s, b[1], model);
    Vec3 dir = Get3DLineDirection(s, b[0], model);
    double l = Length3(dir);
    return l > 0 ? pb + dir * (ModelToSketchLength(d) / l) : pb;
  }
  Vec3 a = Get3DPointPosition(s, b[0], model), bb = Get3DPointPosition(s, b[1], model);
  // d is a fraction here, not a length: 0.25 lies a quarter of the way from a to bb, and values
  // outside 0 to 1 lie beyond the ends.
  if (t == kObj3DPointPercent) return a + (bb - a) * d;
  double l = Distance3D(a, bb);
  return l > 0 ? a + (bb - a) * (ModelToSketchLength(d) / l) : a;
}

Vec3 Compute3DNormalDirection(Sketch* s, int32_t i, int model) {
  int32_t plane = Get3DBasis(s, i, 1);
  Vec3 n = Get3DLineDirection(s, plane, 0);
  if (Is3DFeature(s, plane) && SkType(s, plane) == kObj3DPlanePoint) {
    std::vector<int32_t> q = Get3DBasisList(s, plane);
    if (q.size() >= 3) {
      Vec3 q1 = Get3DPointPosition(s, q[0], model), q2 = Get3DPointPosition(s, q[1], model),
           q3 = Get3DPointPosition(s, q[2], model);
      // A fitted normal has an arbitrary sign, so the order of the first three points settles it:
      // (0,0,0), (1,0,0), (0,1,0) have the cross product (0,0,1), and the normal is made to point
      // the opposite way.
      if (Dot3(n, Cross3(q2 - q1, q3 - q1)) > 0) n = n * -1.0;
    }
  }
  return n;
}

int Closest3DLinePoints(Vec3 l1, Vec3 d1, Vec3 l2, Vec3 d2, double leg, Closest3D* out) {
  Vec3 n = Cross3(d1, d2);
  *out = Closest3D{l1, l2, d1, d2, 0.0};
  // Refuses directions whose sine is 0.001 or less, about 0.06 degrees, and zero directions; out
  // then holds the input lines with angle 0. This also keeps Dot3(n, n) above zero for the
  // division below.
  if (Length3(d1) * Length3(d2) * 0.001 >= Length3(n)) return 0;
  Vec3 m = Cross3(d1, n);
  double md2 = Dot3(m, d2);
  Vec3 p2 = md2 != 0 ? l2 + d2 * (Dot3(m, l1 - l2) / md2) : l2;
  Vec3 p1 = p2 + n * (Dot3(n, l1 - p2) / Dot3(n, n));
  // Reversing one line folds the angle into 0 to 90 degrees.
  if (Dot3(d1, d2) < 0) d1 = d1 * -1.0;
  if (Dot3(d1 - d2, m) < 0) {
    d1 = d1 * -1.0;
    d2 = d2 * -1.0;
  }
  d1 = ScaledTo3(d1, leg / 2);
  d2 = ScaledTo3(d2, leg / 2);
  *out = Closest3D{p1, p2, d1, d2, Angle3D(d1, d2)};
  return 1;
}

double Measure3DValue(Sketch* s, int32_t type, const std::vector<int32_t>& b, int model, Closest3D* arc) {
  // A short basis list yields -1 rather than a read past its end.
  auto at = [&](size_t k) { return k < b.size() ? b[k] : -1; };
  Closest3D dummy{};
  if (!arc) arc = &dummy;
  switch (type) {
    case kObj3DLine:
    case kObj3DPlanePoint: {
      Vec3 c, ax[2];
      return type == kObj3DLine ? Fit3DLine(s, b, &c, &ax[0], model) : Fit3DPlane(s, b, &c, ax, model);
    }
    case 56:
      return Distance3D(Get3DPointModelPosition(s, at(0), model), Get3DPointModelPosition(s, at(1), model));
    case 57:
    case 58: {
      Vec3 l0 = Get3DLinePoint(s, at(0), model), d = Get3DLineDirection(s, at(0), model);
      Vec3 p = Get3DPointPosition(s, at(1), model);
      // 57 measures to the line; 58 takes d as a plane normal and slides p along it onto the
      // plane: l0 at the origin, d (0,0,2) and p (1,1,3) give (1,1,0), 3 units away.
      Vec3 f = type == 57 ? Foot(l0, d, p) : p + d * (Dot3(d, d) > 0 ? Dot3(d, l0 - p) / Dot3(d, d) : 0.0);
      return Distance3D(p, f) / kSketchPerAngstrom;
    }
    case 59: {
      Vec3 p2 = Get3DPointPosition(s, at(1), model);
      return Angle3D(Get3DPointPosition(s, at(0), model) - p2, Get3DPointPosition(s, at(2), model) - p2);
    }
    case 60: {
      if (!Closest3DLinePoints(Get3DLinePoint(s, at(0), model), Get3DLineDirection(s, at(0), model),
                               Get3DLinePoint(s, at(1), model), Get3DLineDirection(s, at(1), model),
                               LegLength(s, model), arc))
        return 0;
      return arc->angle;
    }
    case 61: {
      Vec3 m1 = Get3DLineDirection(s, at(0), model), m2 = Get3DLineDirection(s, at(1), model);
      Vec3 t = Cross3(m1, m2);
      *arc = Closest3D{Get3DLinePoint(s, at(0), model), Get3DLinePoint(s, at(1), model), m1, m2, 0.0};
      if (Length3(m1) * Length3(m2) * 0.001 >= Length3(t)) return 0;
      // Crossing t, the direction in which the planes meet, with each normal gives a direction
      // lying in that plane and square to t. Normals along z and y give y and -z, thus 90 degrees.
      if (!Closest3DLinePoints(Get3DLinePoint(s, at(0), model), Cross3(t, m1), Get3DLinePoint(s, at(1), model),
                               Cross3(t, m2), GetAverageBondLength(s, 0), arc))
        return 0;
      return arc->angle;
    }
    case 62: {
      Vec3 p1 = Get3DPointPosition(s, at(0), model), p2 = Get3DPointPosition(s, at(1), model),
           p3 = Get3DPointPosition(s, at(2), model), p4 = Get3DPointPosition(s, at(3), model);
      Vec3 a = p1 - p2, bb = p2 - p3, c = p4 - p3;
      Vec3 m1 = Cross3(a, bb), m2 = Cross3(c, bb);
      double v = Angle3D(m1, m2);
      // The side of m2 on which a lies gives the sign: p1 (1,0,0), p2 (0,0,0), p3 (0,0,1), p4
      // (0,1,1) give m2 (-1,0,0) and -90 in drawing coordinates.
      if (Dot3(a, m2) < 0) v = -v;
      // The drawing's y axis points down, the file's up: the same sign rule
      // on a model's file coordinates sees the mirror image, so its sign
      // turns to agree with the drawing (and with the chemistry).
      if (model && Is3DModelSketch(s)) v = -v;
      double l = std::min({LegLength(s, model), Length3(a), Length3(c)}) / 2;
      *arc = Closest3D{p2, p3, ScaledTo3(a, l), ScaledTo3(c, l), v};
      return v;
    }
    default: return 0;
  }
}

double Measure3DFeature(Sketch* s, int32_t type, const std::vector<int32_t>& basis) {
  return Measure3DValue(s, type, basis, 1, nullptr);
}

int Arc3DPoints(Vec3 start, Vec3 end, Vec3 centre, int32_t most, double least, std::vector<Vec3>* out) {
  out->clear();
  Vec3 a = start - centre, b = end - centre;
  double aa = Dot3(a, a);
  if (aa <= 0) return 0;
  Vec3 n = Cross3(a, b);
  // Nearly aligned or opposite legs define no reliable arc plane, so a substitute vector made from
  // a alone is used; a half circle still needs a side to bulge to.
  if (aa * Dot3(b, b) * 0.001 > Dot3(n, n)) {
    double x = std::fabs(a.x), y = std::fabs(a.y);
    n = {a.z, std::min(x, y), std::max(x, y)};
  }
  Vec3 w = ScaledTo3(Cross3(n, a), std::sqrt(aa));
  if (Length3(w) == 0) return 0;
  // w is as long as a and square to it; turning it to b's side makes the arc take the shorter way.
  if (Dot3(w, b) < 0) w = w * -1.0;
  // Dividing by aa presumes that both ends lie equally far from the centre.
  double angle = std::acos(std::clamp(Dot3(a, b) / aa, -1.0, 1.0));
  // The step count drops until a step reaches least degrees, but not below two: 90 degrees with
  // most 8 and least 14 passes 11.25 and 12.86 and stops at six steps of 15, seven points in all.
  int32_t k = std::max<int32_t>(most, 2);
  while (k > 2 && angle * kDegreesPerRadian / k < least) --k;
  double step = angle / k;
  out->push_back(start);
  for (int32_t j = 1; j < k; ++j) out->push_back(centre + a * std::cos(j * step) + w * std::sin(j * step));
  out->push_back(end);
  return 1;
}
