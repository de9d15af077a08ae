// 3D rotation steps.
#include "sketch/query3d/rotation3d.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Turns flagged atoms step by step as the mouse is dragged. The frame function gives the centre of
// the atoms' box, the step test compares the drag with the increment, and the drag function turns
// about the centre it is given. Free and in-plane drags both end in one matrix, applied to the
// atoms found by a walk over the flagged objects. The two switches are shared by all sketches.
int g_flags[2] = {0, 0};

// lo and hi start past each other, so the first atom sets both. Without atoms they stay inverted,
// which is why the centre is taken from them only when points is not empty.
struct Box {
  double lo[3] = {1000000, 1000000, 1000000};
  double hi[3] = {-1000000, -1000000, -1000000};
  std::vector<Vec3> points;
};

void AddAtom(Sketch* s, int32_t i, Box* box) {
  double p[3];
  SkGetAtomXYZ(s, i, p);
  for (int k = 0; k < 3; ++k) {
    box->lo[k] = std::min(box->lo[k], p[k]);
    box->hi[k] = std::max(box->hi[k], p[k]);
  }
  box->points.push_back({p[0], p[1], p[2]});
}

// The atoms a step turns: flagged atoms, and every atom of a flagged
// molecule group (a whole molecule is selected by its group), so that the
// molecule turns about its own middle.
int CollectFlagged(Sketch* s, int32_t i, void* data) {
  if (!s->items[i].rec) return 1;
  auto* box = static_cast<Box*>(data);
  if (SkType(s, i) == kObjAtom) {
    AddAtom(s, i, box);
  } else if (SkType(s, i) == kObjMolGroup) {
    Sketch* c = GetObjChildSketch(s, i);
    for (int32_t k = 0; c && k < c->itemCount; ++k)
      if (SkType(c, k) == kObjAtom && c->items[k].rec && !(c->items[k].flags & kItemDeleted)) AddAtom(c, k, box);
  }
  return 1;
}

struct Turn {
  Vec3 centre;
  double m[3][3];
};

void TurnAtom(Sketch* s, int32_t a, const Turn& t) {
  double p[3];
  SkGetAtomXYZ(s, a, p);
  double d[3] = {p[0] - t.centre.x, p[1] - t.centre.y, p[2] - t.centre.z};
  double q[3];
  for (int j = 0; j < 3; ++j) q[j] = d[0] * t.m[0][j] + d[1] * t.m[1][j] + d[2] * t.m[2][j];
  double out[3] = {q[0] + t.centre.x, q[1] + t.centre.y, q[2] + t.centre.z};
  SkSetAtomXYZ(s, a, out);
}

void TurnAllAtoms(Sketch* c, const Turn& t) {
  for (int32_t k = 0; c && k < c->itemCount; ++k)
    if (SkType(c, k) == kObjAtom && c->items[k].rec) TurnAtom(c, k, t);
}

int TurnFlagged(Sketch* s, int32_t i, void* data) {
  const Turn& t = *static_cast<Turn*>(data);
  if (!s->items[i].rec) return 1;
  if (SkType(s, i) == kObjAtom) {
    // A residue atom carries a sketch of its own, whose atoms turn by the same matrix about the
    // same centre and so keep their place relative to it.
    if (SkRec<SkAtom>(s, i)->element == kElemResidue) {
      if (Sketch* frag = SkLockAtomSubSketch(s, i)) {
        TurnAllAtoms(frag, t);
        SkUnlockAtomSubSketch(s, i, frag);
      }
    }
    TurnAtom(s, i, t);
  } else if (SkType(s, i) == kObjMolGroup) {
    TurnAllAtoms(GetObjChildSketch(s, i), t);
  }
  return 1;
}

int MarkChanged(Sketch* s, int32_t i) {
  MarkObjChanged(s, i);
  return 1;
}

void Identity(double m[3][3]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] = r == c ? 1 : 0;
}

void Multiply(const double a[3][3], const double b[3][3], double out[3][3]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
}

// The result runs from -180 to 180 degrees, positive from x towards y: from (1, 0) to (0, 1) is
// 90. A positive angle about z in AxisAngleMatrix turns the same way.
double SignedAngle(Vec3 a, Vec3 b) {
  return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * kDegreesPerRadian;
}

}  // namespace

void Set3DRotationFlags(int redrawMode, int keep) {
  g_flags[0] = redrawMode ? 1 : 0;
  g_flags[1] = keep ? 1 : 0;
}

int Get3DRotationFlag(int which) { return which >= 0 && which < 2 ? g_flags[which] : 0; }

void AxisAngleMatrix(double ax, double ay, double az, double degrees, double m[3][3]) {
  double n = std::sqrt(ax * ax + ay * ay + az * az);
  Identity(m);
  // A zero axis has no direction to divide out; the identity set above stays.
  if (n == 0) return;
  double ux = ax / n, uy = ay / n, uz = az / n;
  double l = std::sqrt(uy * uy + uz * uz);
  double ry[3][3] = {{l, 0, ux}, {0, 1, 0}, {-ux, 0, l}};
  double t[3][3];
  // The turn about x brings the axis into the x-z plane; it is only left
  // out when the axis is the x axis itself, so that u T = (0, 0, 1) for
  // every axis.
  if (l > 0) {
    double rx[3][3] = {{1, 0, 0}, {0, uz / l, uy / l}, {0, -uy / l, uz / l}};
    Multiply(rx, ry, t);
  } else {
    std::copy(&ry[0][0], &ry[0][0] + 9, &t[0][0]);
  }
  double a = degrees / kDegreesPerRadian;
  double rz[3][3] = {{std::cos(a), std::sin(a), 0}, {-std::sin(a), std::cos(a), 0}, {0, 0, 1}};
  double tt[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) tt[r][c] = t[c][r];
  double tr[3][3];
  // T brings the axis onto z, the angle is applied there, and the transpose, being the inverse of
  // T, turns back. For the z axis and 90 degrees T is the identity, and (1, 0, 0) becomes (0, 1,
  // 0).
  Multiply(t, rz, tr);
  Multiply(tr, tt, m);
}

void Get3DRotationFrame(Sketch* s, SkRect* frame, Vec3* centre) {
  Box box;
  ForEachObjDeepWithData(s, CollectFlagged, kItemScratch8, &box);
  Vec3 c{0, 0, 0};
  if (!box.points.empty()) c = {(box.lo[0] + box.hi[0]) / 2, (box.lo[1] + box.hi[1]) / 2, (box.lo[2] + box.hi[2]) / 2};
  double r = 0;
  // The distance includes depth, which can turn into the drawing plane. Atoms at (0, 0, 0) and
  // (100, 0, 0) give r = 50 + 36 = 86 and a frame from -36 to 136 in x; the second switch takes
  // 172 / 4 = 43 off each side, leaving 7 to 93.
  for (const Vec3& p : box.points) r = std::max(r, Distance3D(p, c));
  r += 36;
  SkRect f{static_cast<int32_t>(c.x - r), static_cast<int32_t>(c.y - r), static_cast<int32_t>(c.x + r),
           static_cast<int32_t>(c.y + r)};
  if (g_flags[1]) {
    int32_t dx = (f.right - f.left) / 4, dy = (f.bottom - f.top) / 4;
    f = {f.left + dx, f.top + dy, f.right - dx, f.bottom - dy};
  }
  // Only the window's drawing rectangle can show the turning atoms.
  if (SketchWindowData* data = LockSketchWindowDataNoSketch()) {
    const RECT& d = data->drawRect;
    // An empty drawing rectangle is passed over, as clipping to it would leave no frame.
    if (d.right > d.left && d.bottom > d.top) {
      f.left = std::max<int32_t>(f.left, d.left);
      f.top = std::max<int32_t>(f.top, d.top);
      f.right = std::min<int32_t>(f.right, d.right);
      f.bottom = std::min<int32_t>(f.bottom, d.bottom);
    }
    UnlockSketchWindowData();
  }
  if (frame) *frame = f;
  if (centre) *centre = c;
}

int Rotation3DStepReached(double s, SkPoint start, SkPoint current, Vec3 c, int inPlane) {
  if (s == 0) return 1;
  if (inPlane) {
    Vec3 a{start.x - c.x, start.y - c.y, 0}, b{current.x - c.x, current.y - c.y, 0};
    return s <= Angle3D(a, b) ? 1 : 0;
  }
  // Sixteen units of drag count as one degree, as in Rotate3DDrag: an increment of 5 needs 80
  // units.
  double drag = std::hypot(double(current.x) - start.x, double(current.y) - start.y);
  return s <= drag / 16 ? 1 : 0;
}

void Rotate3DDrag(Sketch* s, SkPoint start, SkPoint current, Vec3 c, int inPlane, int constrain) {
  if (!s) return;
  Turn t{c, {}};
  double inc = Get3DSettings().rotationIncrement;
  if (inPlane) {
    Vec3 a{start.x - c.x, start.y - c.y, 0}, b{current.x - c.x, current.y - c.y, 0};
    double own = SignedAngle(a, b);
    // From an increment of 0.01 up, the drag gives only the direction and the step is the
    // increment itself; below that the turn follows the pointer's own angle.
    double angle = inc >= 0.01 ? (own < 0 ? -inc : inc) : own;
    AxisAngleMatrix(0, 0, 1, angle, t.m);
  } else {
    double dx = double(current.x) - start.x, dy = double(current.y) - start.y;
    if (constrain) {
      // The smaller component is dropped, so (30, 10) becomes (30, 0); on a tie dx goes.
      if (std::fabs(dy) < std::fabs(dx))
        dy = 0;
      else
        dx = 0;
    }
    double len = std::hypot(dx, dy);
    if (len == 0) return;
    // The axis lies in the drawing plane at right angles to the drag: (160, 0) turns by 10 degrees
    // about y, and atoms in front of the centre in z move towards positive x.
    AxisAngleMatrix(-dy, dx, 0, len / 16, t.m);
  }
  ForEachObjDeepWithData(s, TurnFlagged, kItemScratch8, &t);
}

void MarkFlaggedObjsChanged(Sketch* s, uint32_t flag) { ForEachObjDeep(s, MarkChanged, flag, 1); }

int Mark3DObjectsChanged(Sketch* s) {
  if (!s) return 0;
  int any = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    Sketch* child = GetObjChildSketch(s, i);
    // A feature is marked without a look inside it; another container is marked when the recursive
    // call found a feature below. The loop goes on after a hit, so later features are marked too.
    if (Is3DFeature(s, i) || (child && Mark3DObjectsChanged(child))) {
      MarkObjChanged(s, i);
      any = 1;
    }
  }
  return any;
}
