// The multi-bond tool's path, zigzag steps, count display and chain
// building.
#include "sketch/view/rulers.h"
#include "sketch/chem/dialogs/renumber_atoms.h"
#include "sketch/chem/perception/fuse_atoms.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/grid.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/multi_bond_tool.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/perception/edit_geometry.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/tools/bond_tool_click.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/chem/perception/edit_geometry.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/shape_rubber_band.h"
#include "sketch/view/xor_text.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/view/object_bounds.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/reactions/reaction_components.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

// The walk of one drag. The three lists run in parallel and must keep equal lengths: entry 0 is
// the start, and entry i also describes the segment from point i-1 to point i. A flag of 1 marks a
// point that falls on an earlier one, which closes a ring instead of making a new atom.
struct SkBondPath {
  std::vector<SkPoint> points;
  std::vector<int> flags;
  // Whether the segment ending at each point was drawn (a retraced
  // segment is not drawn twice).
  std::vector<int> drawn;
  // Length of each zigzag step; ConstrainFirstSegment changes it while Shift is held.
  double step;
  // Set when the drag began on no atom, so that the start point counts as a new atom too.
  int startsNew;
  int irregular;
  // While this is set, the text of countValue stands on the screen at countAt, and drawing exactly
  // that again is what removes it.
  bool countShown;
  SkPoint countAt;
  int32_t countValue;
};

namespace {

constexpr size_t kPathGrowth = 128;

double Dist(SkRealPoint a, SkPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }
double Dist(SkPoint a, SkPoint b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }

SkRealPoint Step(SkRealPoint p, double degrees, double length) {
  double r = degrees * M_PI / 180.0;
  return {p.x + length * std::cos(r), p.y + length * std::sin(r)};
}

// Rounds to the nearest unit, since cutting off the fraction would pull each step towards zero.
SkPoint Round(SkRealPoint p) {
  return {static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))};
}

SkRealPoint Real(SkPoint p) { return {double(p.x), double(p.y)}; }

// True within a square reaching two handle units each way. Steps are rounded to whole units, so a
// walk that comes back to a point may miss it slightly and still has to count as being there.
bool Near(SkPoint a, SkPoint b) {
  int32_t h = GetHandleUnit() * 2;
  return std::abs(a.x - b.x) <= h && std::abs(a.y - b.y) <= h;
}

// The angle in degrees from -180 to 180, measured as Step uses it; y grows downwards, so positive
// angles turn clockwise on the screen. Two equal points give 0.
double DirectionOf(SkPoint a, SkPoint b) {
  return std::atan2(static_cast<double>(b.y - a.y), static_cast<double>(b.x - a.x)) * 180.0 / M_PI;
}

// Adds a point with its ring-closure flag, draws its segment unless it
// runs along one already drawn, and moves the count there.
void AddStep(SkBondPath** path, SkPoint q) {
  SkBondPath* p = *path;
  SkPoint prev = p->points.back();
  // The length and the retrace test are taken before the push, or the new segment would be found
  // as its own double.
  int32_t before = BondPathLength(p);
  bool retraced = PathSegmentAdjacent(p, prev, q, before) != 0;
  PushBondPathPoint(path, q, PathHasPointAt(p, q));
  // An unchanged length means the push ran out of memory and was rolled back, so nothing may be
  // drawn.
  if (BondPathLength(p) == before) return;
  if (!retraced) XorLine(prev, q);
  p->drawn.back() = retraced ? 0 : 1;
  ShowPathCount(p, &q);
}

// Removes the last point (never the start), erasing its segment.
void BackStep(SkBondPath* p) {
  if (p->points.size() <= 1) return;
  SkPoint last = p->points.back();
  SkPoint prev = p->points[p->points.size() - 2];
  // A second exclusive-or removes the line. A retraced segment was not drawn, and drawing it now
  // would wipe out the earlier segment it runs along.
  if (p->drawn.back()) XorLine(prev, last);
  PopBondPathPoint(p, nullptr);
  ShowPathCount(p, &p->points.back());
}

}  // namespace

SkBondPath* NewBondPath(int startsNew, double step, int irregular) {
  auto* p = new (std::nothrow) SkBondPath;
  if (!p) return nullptr;
  p->points.reserve(kPathGrowth);
  p->flags.reserve(kPathGrowth);
  p->drawn.reserve(kPathGrowth);
  p->step = step;
  p->startsNew = startsNew;
  p->irregular = irregular;
  // With no count shown, the first ShowPathCount draws without trying to erase one.
  p->countShown = false;
  p->countAt = {0, 0};
  p->countValue = 0;
  return p;
}

void FreeBondPath(SkBondPath* p) { delete p; }

void PushBondPathPoint(SkBondPath** path, SkPoint point, int flag) {
  if (!path || !*path) return;
  SkBondPath* p = *path;
  try {
    // The lists grow by a fixed 128 entries, all three together, so that they have room for the
    // same number of points.
    if (p->points.size() == p->points.capacity()) {
      p->points.reserve(p->points.size() + kPathGrowth);
      p->flags.reserve(p->flags.size() + kPathGrowth);
      p->drawn.reserve(p->drawn.size() + kPathGrowth);
    }
    p->points.push_back(point);
    p->flags.push_back(flag);
    p->drawn.push_back(0);
  } catch (const std::bad_alloc&) {
    // The path keeps what it had: every list as long as the shortest.
    size_t n = p->points.size();
    if (p->flags.size() < n) n = p->flags.size();
    if (p->drawn.size() < n) n = p->drawn.size();
    p->points.resize(n);
    p->flags.resize(n);
    p->drawn.resize(n);
  }
}

// Returns the flag of the removed point. An empty path also gives 0, so a caller that must tell
// the two apart has to look at the length.
int PopBondPathPoint(SkBondPath* p, SkPoint* point) {
  if (!p || p->points.empty()) return 0;
  if (point) *point = p->points.back();
  int f = p->flags.back();
  p->points.pop_back();
  p->flags.pop_back();
  p->drawn.pop_back();
  return f;
}

int PeekBondPathPoint(SkBondPath* p, SkPoint* point) {
  if (!p || p->points.empty()) return 0;
  if (point) *point = p->points.back();
  return p->flags.back();
}

int32_t BondPathLength(const SkBondPath* p) { return p ? static_cast<int32_t>(p->points.size()) : 0; }
// The index is not checked; it has to lie between 0 and the length less 1, and the path must not
// be null.
SkPoint BondPathPoint(const SkBondPath* p, int32_t i) { return p->points[static_cast<size_t>(i)]; }
int BondPathFlagForTest(const SkBondPath* p, int32_t i) { return p->flags[static_cast<size_t>(i)]; }
double BondPathStepForTest(const SkBondPath* p) { return p ? p->step : 0; }

// Flagged points are passed over: each lies on an earlier point without a flag, which is the one
// that stands for the atom.
int PathHasPointAt(const SkBondPath* p, SkPoint q) {
  if (!p) return 0;
  for (size_t i = 0; i < p->points.size(); ++i)
    if (!p->flags[i] && Near(p->points[i], q)) return 1;
  return 0;
}

// Looks only at segments among the first count points, and matches them in either direction. A
// count beyond the length is cut to it, and a negative one finds nothing.
int PathSegmentAdjacent(const SkBondPath* p, SkPoint a, SkPoint b, int32_t count) {
  if (!p) return 0;
  size_t n = count < 0 ? 0 : static_cast<size_t>(count);
  if (n > p->points.size()) n = p->points.size();
  for (size_t i = 1; i < n; ++i) {
    SkPoint u = p->points[i - 1], v = p->points[i];
    if ((Near(u, a) && Near(v, b)) || (Near(u, b) && Near(v, a))) return 1;
  }
  return 0;
}

int IsPathSegmentRetraced(const SkBondPath* p, int32_t i) {
  if (!p || i < 1 || i >= BondPathLength(p)) return 0;
  // Passing i as the count leaves out the segment that ends at point i, so it is compared only
  // with those before it.
  return PathSegmentAdjacent(p, p->points[size_t(i - 1)], p->points[size_t(i)], i);
}

// Both atoms are returned or neither: the outputs start at -1 and are filled only when an atom is
// found at each end. A retraced segment gives 0, so its bond is reported just for the first pass.
int GetPathSegmentAtoms(const SkBondPath* p, int32_t i, Sketch* s, int32_t* a, int32_t* b) {
  if (a) *a = -1;
  if (b) *b = -1;
  if (!p || !s || i < 1 || i >= BondPathLength(p) || IsPathSegmentRetraced(p, i)) return 0;
  int32_t x = SkFindAtomInHandle(s, p->points[size_t(i - 1)]);
  int32_t y = SkFindAtomInHandle(s, p->points[size_t(i)]);
  if (x < 0 || y < 0) return 0;
  if (a) *a = x;
  if (b) *b = y;
  return 1;
}

// Returns 0 for a turn of +60 degrees, 1 for -60, 2 for a step back and 3 to stay, whichever ends
// nearest the mouse. From (0,0) with direction 0, length 100 and the mouse at (100,80), staying
// leaves 128 and +60 ends at (50,87), about 50 away, so the result is 0. Only a strictly smaller
// distance wins, so ties go to staying first, then to -60.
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

// Walks the path towards the mouse one step at a time until staying put is nearest. The direction
// in *a has to be that of the last segment, because both the turns and the step back are measured
// from it.
void ExtendZigzagPath(SkBondPath** path, double* a, SkPoint mouse) {
  SkBondPath* p = path ? *path : nullptr;
  if (!p || p->points.empty()) return;
  double L = p->step;
  // With only the start there is no segment to turn from, so the first step goes straight towards
  // the mouse.
  if (p->points.size() == 1) {
    SkPoint s = p->points[0];
    if (Near(s, mouse)) return;
    *a = DirectionOf(s, mouse);
    AddStep(path, Round(Step(Real(s), *a, L)));
    p = *path;
    if (p->points.size() == 1) return;
  }
  // Every step either ends the walk or moves one point; the bound keeps a
  // far-off mouse from growing the path without end.
  for (int guard = 0; guard < 4096; ++guard) {
    SkPoint last = p->points.back();
    int turn = ChooseZigzagTurn(Real(last), *a, L, mouse);
    if (turn == 3) return;
    if (turn == 2) {
      BackStep(p);
      // The removed segment's direction no longer applies; it is taken again from the segment that
      // is now last. Back at the start there is none, and the walk ends.
      if (p->points.size() >= 2) *a = DirectionOf(p->points[p->points.size() - 2], p->points.back());
      if (p->points.size() == 1) return;
      continue;
    }
    double na = *a + (turn == 1 ? -60 : 60);
    size_t before = p->points.size();
    AddStep(path, Round(Step(Real(last), na, L)));
    p = *path;
    if (p->points.size() == before) return;
    *a = na;
  }
}

// Returns 1 when the end was placed exactly one step from the start, which tells the tool to add
// it to the path. With a step of 100, a drag of 40 returns 0 and a drag of 70 gives an end 100
// away.
int ConstrainFirstSegment(SkBondPath* path, SkPoint start, SkPoint* end, double d, double base) {
  if (!path || !end) return 0;
  uint32_t keys = DragKeyState();
  // Ctrl turns the 30-degree angle steps off.
  if (d != 0 && !(keys & kDragCtrl)) SnapAngleSteps(start, end, 30, base);
  if (keys & kDragShift) {
    // Shift lets the length follow the mouse and makes it the step of the path. A zero distance is
    // not taken over, as steps without length would lead nowhere.
    if (d > 0) path->step = d;
    return 0;
  }
  if (!(d > path->step / 2)) return 0;
  double dir = DirectionOf(start, *end);
  *end = Round(Step(Real(start), dir, path->step));
  return 1;
}

// Four points count as 3 from an existing atom, and as 4 when the start is a new atom.
int32_t BondPathCount(const SkBondPath* p) {
  if (!p || p->points.empty()) return 0;
  return static_cast<int32_t>(p->points.size()) - 1 + (p->startsNew ? 1 : 0);
}

// Takes down the old count, then draws the new one beside the point; a null point only takes it
// down.
void ShowPathCount(SkBondPath* p, const SkPoint* at) {
  if (!p) return;
  char text[16];
  if (p->countShown) {
    // Built from the stored value and place: by now the path may have another length, and a
    // different text would not cancel the old one.
    std::snprintf(text, sizeof text, "%d", p->countValue);
    DrawXorText(p->countAt.x, p->countAt.y, text, 1);
    p->countShown = false;
  }
  if (!at) return;
  // Beside the point: a little right of and above it.
  int32_t offset = GetHandleUnit() * 4;
  p->countAt = {at->x + offset, at->y - offset};
  p->countValue = BondPathCount(p);
  std::snprintf(text, sizeof text, "%d", p->countValue);
  DrawXorText(p->countAt.x, p->countAt.y, text, 1);
  p->countShown = true;
}

void ErasePathLines(SkBondPath* p) {
  if (!p) return;
  for (size_t i = 1; i < p->points.size(); ++i)
    if (p->drawn[i]) {
      XorLine(p->points[i - 1], p->points[i]);
      // Cleared so that a second call does not draw the line back.
      p->drawn[i] = 0;
    }
}

// Turns the path into atoms and bonds, either growing the molecule of the start atom or making a
// new one in s. A first pass creates the atoms and the bonds between neighbours, a second one the
// bonds between two ring-closure points. Six steps that each turn 60 degrees end on the start,
// giving six atoms and six bonds.
int BuildBondPathChain(Sketch* s, int32_t startAtom, Sketch* startSketch, const SkBondPath* p) {
  if (!s || BondPathLength(p) < 2) return 0;
  Sketch* level = startSketch;
  int32_t prev = startAtom;
  int irregular = 0;
  int32_t tmpl = -1;
  bool newMolecule = prev < 0 || !level;
  if (!newMolecule) {
    GetAtomBondLength(level, prev, &irregular);
    // Looked up before any bond is added, or a bond of the new chain could be taken as the
    // pattern.
    tmpl = SkGetAtomLastBond(level, prev);
    // Asked before anything is changed, and only for more than one segment.
    if (BondPathLength(p) > 2 && ConfirmModelEdit(level)) {
      SetPendingUndoRequest(1);
      return 0;
    }
  } else {
    level = NewMoleculeWithAtom(s, p->points[0], &prev);
    if (!level) return 0;
    level->items[prev].flags &= ~kItemSelected;
  }
  bool model = IsModelOrModelChild(level) != 0;
  // Entry i is the atom of path point i, flagged or not; the ring-closure search and the second
  // pass both index it by path point.
  std::vector<int32_t> atoms{prev};
  for (size_t i = 1; i < p->points.size(); ++i) {
    int32_t a = -1;
    if (p->flags[i]) {
      a = SkFindAtomInHandle(level, p->points[i]);
      // A ring-closure point falls on a point of the path: its atom.
      if (a < 0)
        for (size_t k = 0; k < i && a < 0; ++k)
          if (!p->flags[k] && Near(p->points[k], p->points[i])) a = atoms[k];
    } else {
      a = AddAtomObj(level, p->points[i]);
      if (a >= 0) {
        if (model) {
          SkPoint q = p->points[i - 1];
          SkOffsetAtomFileXYZ(level, a, prev, {double(p->points[i].x - q.x), double(p->points[i].y - q.y)});
        }
        MarkObjChanged(level, a);
        CalcObjectBounds(level, a);
      }
    }
    if (a < 0) return 0;
    // A segment between two flagged points waits for the second pass. Otherwise a bond is added
    // only between two different atoms that have none yet, so retracing does not double it.
    if (!(p->flags[i] && p->flags[i - 1]) && a != prev && SkGetBondBetweenAtoms(level, prev, a) < 0) {
      int32_t b = AddBondObj(level, 1, prev, a);
      if (b >= 0) {
        UpdateBondEndsAtAtom(level, prev);
        UpdateBondEndsAtAtom(level, a);
        if (UpdateBondDrawnEnds(level, b)) MarkObjChanged(level, b);
      }
    }
    atoms.push_back(a);
    prev = a;
  }
  // Segments between two ring-closure points close rings.
  for (int32_t i = 1; i < BondPathLength(p); ++i) {
    if (!(p->flags[size_t(i)] && p->flags[size_t(i - 1)])) continue;
    int32_t a = atoms[size_t(i - 1)], b = atoms[size_t(i)];
    if (IsPathSegmentRetraced(p, i) || a == b || SkGetBondBetweenAtoms(level, a, b) >= 0) continue;
    int32_t bond = AddBondObj(level, 1, a, b);
    if (bond >= 0 && UpdateBondDrawnEnds(level, bond)) MarkObjChanged(level, bond);
  }
  NumberNewAtoms(level, 0, 1);
  if (newMolecule) {
    ScaleDisplayToBondLength(level, 0);
  } else if (!irregular) {
    // The copy goes to whatever is selected in this level, except the start atom and the pattern
    // bond themselves. If the start atom had no bond, tmpl is negative and bonds are left as they
    // are.
    for (int32_t i = 0; i < level->itemCount; ++i) {
      if (!(level->items[i].flags & kItemSelected) || (level->items[i].flags & kItemDeleted)) continue;
      if (level->items[i].type == kObjAtom && i != startAtom) CopyAtomDisplayAttrs(level, i, startAtom);
      if (level->items[i].type == kObjBond && tmpl >= 0 && i != tmpl) CopyBondDisplayAttrs(level, i, tmpl);
    }
  }
  return 1;
}

// Runs the whole drag: finds the start, tracks the path in exclusive-or, then takes all feedback
// down before the sketch is changed. A release close to the start is passed on as a click.
void DoMultiBondTool(Sketch* s, SkPoint point) {
  if (!s) return;
  SetToolCursor(3);
  Sketch* level = nullptr;
  int32_t start = FindSnapAtom(s, &point, &level);
  // An atom under the mouse comes before the grid. The search is repeated after snapping, because
  // the grid point may itself lie on an atom.
  if (start < 0 && IsGridOn()) {
    SnapPoint(&point);
    start = FindSnapAtom(s, &point, &level);
  }
  if (start >= 0) {
    auto* a = SkRec<SkAtom>(level, start);
    if ((level->items[start].flags & kItemLocked) || a->element == kElemResidue) {
      SkPoint q;
      // The drag is read to its end without effect, so that its remaining moves are used up here.
      while (NextDragPoint(&q)) {
      }
      return;
    }
  }
  double step = GetStdBondLength();
  int irregular = 0;
  // A start atom that already has a bond sets the step, so the chain continues at that atom's bond
  // length and not at the standard one.
  if (start >= 0 && SkGetAtomLastBond(level, start) >= 0) step = GetAtomBondLength(level, start, &irregular);
  SkBondPath* path = NewBondPath(start < 0, step, irregular);
  if (!path) return;
  PushBondPathPoint(&path, point, 0);
  if (BondPathLength(path) != 1) {
    FreeBondPath(path);
    return;
  }
  // The angle of the sprout direction at the start atom, or 0 for a new molecule; the first
  // segment's angle steps are given it as their base.
  double base = 0;
  if (start >= 0) {
    SkRealPoint v;
    ComputeSproutPoint(level, start, &v, 0, 1, static_cast<int32_t>(step));
    base = std::atan2(v.y, v.x) * 180.0 / M_PI;
  }
  double direction = base;
  if (start >= 0) ShowSnapMarker(1, point);
  BeginDragTracking();
  TrackRulerCursor(2, point);
  // True while a line from the start to rubberEnd is on the screen; it has to be erased with those
  // same ends.
  bool rubber = false;
  SkPoint rubberEnd = point;
  SkPoint mouse = point;
  for (;;) {
    // The loop is left only at its end, so the position of the release still goes through the full
    // step.
    int down = NextDragPoint(&mouse);
    AutoScrollToPoint(&mouse);
    SkPoint last;
    PeekBondPathPoint(path, &last);
    double d = Dist(last, mouse);
    if (BondPathLength(path) > 1) {
      ExtendZigzagPath(&path, &direction, mouse);
      d = Dist(point, mouse);
      // The walk has been taken back to its start, so the free line takes over again within one
      // step of it.
      if (BondPathLength(path) == 1 && d <= path->step) {
        SkPoint end = mouse;
        ConstrainFirstSegment(path, point, &end, d, base);
        XorLine(point, end);
        rubber = true;
        rubberEnd = end;
        ShowPathCount(path, &point);
      }
    } else {
      SkPoint end = mouse;
      int constrained = ConstrainFirstSegment(path, point, &end, d, base);
      // The old line goes first, while rubberEnd still holds its end.
      if (rubber) XorLine(point, rubberEnd);
      rubber = false;
      if (constrained && !(DragKeyState() & kDragShift)) {
        ShowPathCount(path, nullptr);
        // The first step goes where the constraint put it; the zigzag
        // then follows the mouse.
        direction = DirectionOf(point, end);
        AddStep(&path, end);
        if (BondPathLength(path) > 1) ExtendZigzagPath(&path, &direction, mouse);
      } else {
        XorLine(point, end);
        rubber = true;
        rubberEnd = end;
        ShowPathCount(path, &point);
      }
    }
    TrackRulerCursor(2, mouse);
    if (!down) break;
  }
  ShowPathCount(path, nullptr);
  bool click = false;
  if (BondPathLength(path) == 1) {
    if (rubber) XorLine(point, rubberEnd);
    // With a step of 100, a release 30 away is a click and one 70 away makes a single bond. Under
    // Shift the step equals the drag's length, so any real drag passes.
    if (Dist(point, mouse) > path->step / 2)
      PushBondPathPoint(&path, rubberEnd, PathHasPointAt(path, rubberEnd));
    else
      click = true;
  } else {
    ErasePathLines(path);
  }
  EndDragTracking();
  HideSnapMarker();
  HideRulerCursor();
  // The snapshot comes first, so that a click's sprouted bond can be
  // undone as well.
  SaveUndoSnapshot();
  if (click) {
    FreeBondPath(path);
    ClickBondTool(s, point, 1);
    return;
  }
  // A null level makes BuildBondPathChain start a new molecule in s.
  BuildBondPathChain(s, start, start >= 0 ? level : nullptr, path);
  FreeBondPath(path);
  HideReactionLabels();
  if (start >= 0) {
    MarkObjChanged(level, start);
    FuseOverlappingAtoms(level, 0, 0, start, -1);
  } else {
    // The new molecule's level is not handed back here, so the search for overlapping atoms covers
    // the whole sketch.
    FuseAllOverlappingAtoms(s, 0);
  }
}
