// The multi-bond tool's path, zigzag steps and chain building.
#include "sketch/model/multi_bond_tool.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/chem_drawing_tools.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/seams/mouse_track_seam.h"
#include "sketch/model/seams/view_seam.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

// Turns one mouse drag into a zigzag chain of single bonds. DoMultiBondTool starts a path at the
// atom under the mouse or at the bare point, and passes each tracked position to ExtendZigzagPath,
// which adds or removes points until no step brings the end closer. The sketch stays unchanged
// during the drag; after the release an undo snapshot is saved and BuildBondPathChain makes the
// atoms and bonds from the path. Points and flags are parallel lists and must grow and shrink
// together.
struct SkBondPath {
  std::vector<SkPoint> points;
  // Non-zero where the point fell on an earlier point of the path, so that building reuses an atom
  // there instead of adding one.
  std::vector<int> flags;
  double step;
  int startsNew;
  int irregular;
};

namespace {

constexpr size_t kPathGrowth = 128;

double Dist(SkRealPoint a, SkPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

SkRealPoint Step(SkRealPoint p, double degrees, double length) {
  double r = degrees * M_PI / 180.0;
  return {p.x + length * std::cos(r), p.y + length * std::sin(r)};
}

// Path points are whole numbers, so each new step starts from a rounded position and directions
// taken from stored points are only close to the ideal angle.
SkPoint Round(SkRealPoint p) {
  return {static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))};
}

// The tolerance is a square, two handle sizes to each side, and not a circle.
bool Near(SkPoint a, SkPoint b) {
  int32_t h = GetSelectionHandleSize() * 2;
  return std::abs(a.x - b.x) <= h && std::abs(a.y - b.y) <= h;
}

double DirectionOf(SkPoint a, SkPoint b) {
  return std::atan2(static_cast<double>(b.y - a.y), static_cast<double>(b.x - a.x)) * 180.0 / M_PI;
}

}  // namespace

SkBondPath* NewBondPath(int startsNew, double step, int irregular) {
  auto* p = new (std::nothrow) SkBondPath;
  if (!p) return nullptr;
  p->points.reserve(kPathGrowth);
  p->flags.reserve(kPathGrowth);
  p->step = step;
  p->startsNew = startsNew;
  p->irregular = irregular;
  return p;
}

void FreeBondPath(SkBondPath* p) { delete p; }

void PushBondPathPoint(SkBondPath** path, SkPoint point, int flag) {
  if (!path || !*path) return;
  SkBondPath* p = *path;
  if (p->points.size() == p->points.capacity()) {
    p->points.reserve(p->points.size() + kPathGrowth);
    p->flags.reserve(p->flags.size() + kPathGrowth);
  }
  p->points.push_back(point);
  p->flags.push_back(flag);
}

// An empty path also gives 0, so the result alone does not tell it from an ordinary point; check
// the length first where that matters.
int PopBondPathPoint(SkBondPath* p, SkPoint* point) {
  if (!p || p->points.empty()) return 0;
  if (point) *point = p->points.back();
  int f = p->flags.back();
  p->points.pop_back();
  p->flags.pop_back();
  return f;
}

int PeekBondPathPoint(SkBondPath* p, SkPoint* point) {
  if (!p || p->points.empty()) return 0;
  if (point) *point = p->points.back();
  return p->flags.back();
}

int32_t BondPathLength(const SkBondPath* p) { return p ? static_cast<int32_t>(p->points.size()) : 0; }
SkPoint BondPathPoint(const SkBondPath* p, int32_t i) { return p->points[static_cast<size_t>(i)]; }

// Flagged points are skipped, since each of them already lies on an ordinary point that is tested
// here.
int PathHasPointAt(const SkBondPath* p, SkPoint q) {
  if (!p) return 0;
  for (size_t i = 0; i < p->points.size(); ++i)
    if (!p->flags[i] && Near(p->points[i], q)) return 1;
  return 0;
}

// Compares the mouse distance of the end point with that of the three possible next ends. From (0,
// 0) with direction 0, length 100 and the mouse at (100, 60), staying leaves about 117, -60 about
// 155, +60 about 57 and back about 209, so the answer is 0. The comparisons are strict, so a tie
// with staying ends the walk.
int ChooseZigzagTurn(SkRealPoint p, double a, double length, SkPoint mouse) {
  double stay = Dist(p, mouse);
  double minus = Dist(Step(p, a - 60, length), mouse);
  double plus = Dist(Step(p, a + 60, length), mouse);
  double back = Dist(Step(p, a + 180, length), mouse);
  int best = 3;
  double d = stay;
  if (minus < d) best = 1, d = minus;
  if (plus < d) best = 0, d = plus;
  if (back < d) best = 2;
  return best;
}

void ExtendZigzagPath(SkBondPath** path, double* a, SkPoint mouse) {
  SkBondPath* p = path ? *path : nullptr;
  if (!p || p->points.empty()) return;
  double L = p->step;
  // The first bond has no earlier one to turn from, so it points straight at the mouse once the
  // mouse has left the tolerance around the start.
  if (p->points.size() == 1) {
    SkPoint s = p->points[0];
    if (Near(s, mouse)) return;
    *a = DirectionOf(s, mouse);
    PushBondPathPoint(path, Round(Step({double(s.x), double(s.y)}, *a, L)), 0);
  }
  // Every step either ends the walk or moves one point; the bound keeps a
  // far-off mouse from growing the path without end.
  for (int guard = 0; guard < 4096; ++guard) {
    SkPoint last = p->points.back();
    SkRealPoint P = {double(last.x), double(last.y)};
    int turn = ChooseZigzagTurn(P, *a, L, mouse);
    if (turn == 3) return;
    if (turn == 2) {
      if (p->points.size() <= 1) return;
      PopBondPathPoint(p, nullptr);
      // The direction must follow the new last bond, or the next turn would be measured from the
      // bond just removed.
      if (p->points.size() >= 2)
        *a = DirectionOf(p->points[p->points.size() - 2], p->points.back());
      // Back at the start point the walk ends, and the next mouse position picks a fresh first
      // direction.
      if (p->points.size() == 1) return;
      continue;
    }
    double na = *a + (turn == 1 ? -60 : 60);
    SkPoint q = Round(Step(P, na, L));
    // The test for an earlier point runs before the push, so the new point cannot match itself.
    PushBondPathPoint(path, q, PathHasPointAt(p, q));
    *a = na;
  }
}

// Needs at least two points. With no start atom it makes a new molecule and works in that
// molecule's sketch. A failure part way returns 0 and leaves the atoms and bonds made so far.
int BuildBondPathChain(Sketch* s, int32_t startAtom, Sketch* startSketch, const SkBondPath* p) {
  if (!s || BondPathLength(p) < 2) return 0;
  Sketch* level = startSketch;
  int32_t prev = startAtom;
  if (prev < 0) {
    level = NewMoleculeWithAtom(s, p->points[0], &prev);
    if (!level) return 0;
  }
  // Holds one atom index for each path point handled so far, so a ring closure can look its atom
  // up by point position.
  std::vector<int32_t> atoms{prev};
  for (size_t i = 1; i < p->points.size(); ++i) {
    int32_t a;
    if (p->flags[i]) {
      a = FindAtomNearPoint(level, p->points[i]);
      // A ring-closure point falls on a point made a moment ago: look for it
      // among the atoms of the path.
      if (a < 0)
        for (size_t k = 0; k < i; ++k)
          if (Near(p->points[k], p->points[i])) a = atoms[k];
    } else {
      a = AddAtomObj(level, p->points[i]);
    }
    if (a < 0) return 0;
    // No bond is added along a stretch between two reused points or where one already exists. In a
    // six-ring, point 6 falls on point 0, so the atom of point 5 is bonded to the first atom and
    // the ring closes.
    if (prev >= 0 && !(p->flags[i] && p->flags[i - 1]) && SkGetBondBetweenAtoms(level, prev, a) < 0)
      AddBondObj(level, 1, prev, a);
    atoms.push_back(a);
    prev = a;
  }
  return 1;
}

void DoMultiBondTool(Sketch* s, SkPoint point) {
  if (!s) return;
  Sketch* level = nullptr;
  int32_t start = FindAtomInTree(s, point, &level);
  if (start >= 0) {
    auto* a = SkRec<SkAtom>(level, start);
    if ((level->items[start].flags & kItemLocked) || a->element == kElemResidue) {
      SkPoint q;
      // A locked atom or a residue starts no chain, but the drag is still read to its end.
      while (NextTrackPoint(&q)) {
      }
      return;
    }
    // The chain starts at the atom's own position, so the bond lengths are right wherever in the
    // tolerance the mouse went down.
    point = {a->xInt, a->yInt};
  }
  SkBondPath* path = NewBondPath(start < 0, GetStdBondLength(), 0);
  if (!path) return;
  PushBondPathPoint(&path, point, 0);
  double direction = 0;
  SkPoint mouse = point;
  for (;;) {
    int down = NextTrackPoint(&mouse);
    // The path is extended before the button is tested, so the release position counts too.
    ExtendZigzagPath(&path, &direction, mouse);
    if (!down) break;
  }
  if (BondPathLength(path) == 1) {
    // A release near the start is a click of the single-bond tool.
    if (std::hypot(mouse.x - point.x, mouse.y - point.y) > path->step / 2)
      PushBondPathPoint(&path, mouse, 0);
  }
  SaveUndoSnapshot();
  BuildBondPathChain(s, start, start >= 0 ? level : nullptr, path);
  FreeBondPath(path);
}
