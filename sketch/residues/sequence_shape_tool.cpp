// Dragging a sequence along a new path.
#include "sketch/residues/sequence_shape_tool.h"

#include "core/geometry/plane_geometry.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/undo.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_edit.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_layout.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/snapping.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <deque>

namespace {

constexpr double kOutwardReach = 300;
constexpr int kMaxDepth = 64;
constexpr int32_t kShapeCursor = 3;

bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

double Distance(SkPoint a, SkPoint b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); }

bool SnapLine(Sketch* s, int32_t i, SkPoint* p, int32_t reach) {
  SkRect r{};
  GetObjBounds(s, i, &r);
  double ax = r.left, ay = r.top, bx = r.right, by = r.bottom;
  double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  if (len2 <= 0) return false;
  double t = ((p->x - ax) * dx + (p->y - ay) * dy) / len2;
  double fx = ax + t * dx, fy = ay + t * dy;
  bool insideX = fx > std::min(ax, bx) && fx < std::max(ax, bx);
  bool insideY = fy > std::min(ay, by) && fy < std::max(ay, by);
  if (!insideX && !insideY) return false;
  if (std::fabs(fx - p->x) > reach || std::fabs(fy - p->y) > reach) return false;
  *p = {static_cast<int32_t>(std::lround(fx)), static_cast<int32_t>(std::lround(fy))};
  return true;
}

bool SnapEllipse(Sketch* s, int32_t i, SkPoint* p, int32_t reach) {
  SkRect g = SkNormalRect([&] {
    SkRect r{};
    GetObjBounds(s, i, &r);
    return r;
  }());
  RECT r{g.left, g.top, g.right, g.bottom};
  POINT q{p->x, p->y};
  if (std::abs(OvalFocalExcess(q, &r)) >= reach) return false;
  POINT out{};
  OvalPointToward(&r, q, &out);
  *p = {out.x, out.y};
  return true;
}

bool SnapIn(Sketch* s, SkPoint* p, int32_t width, int depth) {
  for (int32_t i = 0; s && depth < kMaxDepth && i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (s->items[i].type == kObjLine && SnapLine(s, i, p, 2 * width)) return true;
    if (s->items[i].type == kObjEllipse && SnapEllipse(s, i, p, 3 * width)) return true;
    if (Sketch* c = GetObjChildSketch(s, i))
      if (SnapIn(c, p, width, depth + 1)) return true;
  }
  return false;
}

struct ShapeStep {
  int32_t residue;     // the residue this step moved
  SkPoint offset;      // by how much
  int32_t last;        // the last placed residue before the step
  SkPoint lastPoint;   // and its point
  bool strict;         // moved without the leaving groups joined at its sides
};

struct Shaping {
  Sketch* root;
  Sketch* s;           // the level holding the sequence
  int32_t spacing;
  int plusLabel;
  int snap;
  std::deque<ShapeStep> steps;
  int32_t last;
  SkPoint lastPoint;
  int32_t c = -1;
  int32_t d = 0;
  bool away = false;   // the pointer left the last placed residue since it was placed
};

// Moves the residue's own part; the strict part leaves the leaving groups
// joined at its sides where they are.
void MovePart(Sketch* s, int32_t r, SkPoint offset, bool strict) {
  if (!offset.x && !offset.y) return;
  if (strict) MoveResidueByStrict(s, r, offset);
  else MoveResidueBy(s, r, offset);
  UpdateChangedObjs(s);
}

// 300 units from c outwards, away from its neighbours: the bisector of
// their directions turned round (it would point between them), or for a
// straight chain the left-hand normal (y up) of the direction to the
// right neighbour.
SkRealPoint OutwardPoint(Sketch* s, int32_t c) {
  SkPoint a = GetResidueAnchorPoint(s, c);
  auto unit = [&](int32_t n, double fx, double fy, double* ux, double* uy) {
    *ux = fx;
    *uy = fy;
    if (n < 0) return;
    SkPoint p = GetResidueAnchorPoint(s, n);
    double len = std::hypot(double(p.x) - a.x, double(p.y) - a.y);
    if (len > 0) {
      *ux = (p.x - a.x) / len;
      *uy = (p.y - a.y) / len;
    }
  };
  double rx, ry, lx, ly;
  unit(NextSequenceNeighbor(s, c), 1, 0, &rx, &ry);
  unit(PrevSequenceNeighbor(s, c), -rx, -ry, &lx, &ly);
  double bx = rx + lx, by = ry + ly, len = std::hypot(bx, by);
  double ox = ry, oy = -rx;
  if (len > 1e-6) {
    ox = -bx / len;
    oy = -by / len;
  }
  return {a.x + ox * kOutwardReach, a.y + oy * kOutwardReach};
}

// The grey mark on the bond behind the residue placed next. It is drawn in
// exclusive-or at the ends it was shown with, so taking it down is exact
// whatever moved since, and neither leaves a trace in the sketch (no
// bounds recomputed, no changed marks cleared).
class BondHighlight {
 public:
  ~BondHighlight() { Hide(); }
  void Show(Sketch* s, int32_t c, int32_t behind) {
    Hide();
    int32_t bond = c >= 0 && behind >= 0 ? SkGetBondBetweenAtoms(s, c, behind) : -1;
    const SkBond* b = bond >= 0 ? SkBondItem(s, bond) : nullptr;
    if (!b || !SkAtomItem(s, b->atom1) || !SkAtomItem(s, b->atom2)) return;
    a_ = SkGetAtomPoint(s, b->atom1);
    b_ = SkGetAtomPoint(s, b->atom2);
    Draw();
    shown_ = true;
  }
  void Hide() {
    if (!shown_) return;
    shown_ = false;
    Draw();
  }

 private:
  void Draw() {
    DrawSegmentMark(a_, b_);
  }
  bool shown_ = false;
  SkPoint a_{}, b_{};
};

double LabelWidth(Shaping& sh, int32_t r) { return sh.plusLabel ? ResidueLabelWidth(sh.s, r) : 0; }

// Searched in the sequence's own level: its container's bounds lag
// behind the moves until the release.
bool OverResidue(Shaping& sh, SkPoint p, int32_t r) {
  Sketch* level = nullptr;
  return FindAtomAtPoint(sh.s, 0, p, &level) == r && level == sh.s;
}

// Picks the side to bend once the pointer moved off the grabbed residue.
void ChooseDirection(Shaping& sh, SkPoint p) {
  if (Distance(p, sh.lastPoint) <= sh.spacing / 2.0) return;
  SkRealPoint o = OutwardPoint(sh.s, sh.c);
  double lx = sh.lastPoint.x - p.x, ly = sh.lastPoint.y - p.y;
  double cross = lx * (o.y - p.y) - ly * (o.x - p.x);
  sh.d = cross > 0 ? 1 : -1;
  sh.c = StepAlongSequence(sh.s, sh.c, sh.d, 1);
}

// One step back; false when none is left.
bool StepBack(Shaping& sh) {
  if (sh.steps.empty()) return false;
  ShapeStep st = sh.steps.back();
  sh.steps.pop_back();
  MovePart(sh.s, st.residue, {-st.offset.x, -st.offset.y}, st.strict);
  sh.c = st.residue;
  sh.last = st.last;
  sh.lastPoint = st.lastPoint;
  // The pointer stands where the residue was: the one now last was left.
  sh.away = true;
  return true;
}

// Places residues towards the pointer; false when the sequence ran out.
bool StepForward(Shaping& sh, SkPoint p) {
  for (int32_t guard = 0; guard <= sh.s->itemCount; ++guard) {
    if (sh.c < 0) return false;
    double reach = sh.spacing + LabelWidth(sh, sh.last);
    if (Distance(p, sh.lastPoint) <= reach) return true;
    SkPoint q = p;
    if (sh.snap) SnapToShapeOutline(sh.root, &q);
    bool leaving = IsLeavingGroup(sh.s, sh.c) || IsLeavingGroup(sh.s, sh.last);
    double length = reach;
    if (leaving) {
      int32_t b = SkGetBondBetweenAtoms(sh.s, sh.c, sh.last);
      if (b >= 0) {
        SkPoint a1 = GetResidueAnchorPoint(sh.s, sh.c), a2 = GetResidueAnchorPoint(sh.s, sh.last);
        length = Distance(a1, a2);
      }
    }
    double toward = Distance(q, sh.lastPoint);
    if (length <= 0 || toward <= 0) return true;
    SkPoint target = {sh.lastPoint.x + static_cast<int32_t>(std::lround((q.x - sh.lastPoint.x) * length / toward)),
                      sh.lastPoint.y + static_cast<int32_t>(std::lround((q.y - sh.lastPoint.y) * length / toward))};
    SkPoint anchor = GetResidueAnchorPoint(sh.s, sh.c);
    ShapeStep st{sh.c, {target.x - anchor.x, target.y - anchor.y}, sh.last, sh.lastPoint, leaving};
    if (static_cast<int32_t>(sh.steps.size()) == kShapeUndoSteps) sh.steps.pop_front();
    sh.steps.push_back(st);
    if (leaving) {
      MovePart(sh.s, sh.c, st.offset, true);
    } else {
      // The residue's anchor lands on the new point.
      MoveResidueTo(sh.s, sh.c, target);
      UpdateChangedObjs(sh.s);
    }
    sh.last = sh.c;
    sh.lastPoint = target;
    sh.away = !OverResidue(sh, p, sh.last);
    sh.c = StepAlongSequence(sh.s, sh.c, sh.d, 1);
  }
  return true;
}

void Drain() {
  SkPoint p{};
  while (NextDragPoint(&p)) {
  }
}

}  // namespace

int SnapToShapeOutline(Sketch* sketch, SkPoint* point) {
  if (!sketch || !point) return 0;
  return SnapIn(sketch, point, SystemCharWidth(), 0) ? 1 : 0;
}

void SequenceShapeTool(Sketch* root) {
  if (!root) return;
  SetToolCursor(kShapeCursor);
  BeginDragTracking();
  SkPoint p{};
  Sketch* level = nullptr;
  int32_t grabbed = -1;
  while (NextDragPoint(&p)) {
    AutoScrollToPoint(&p);
    int32_t hit = FindAtomAtPoint(root, 0, p, &level);
    if (hit >= 0 && IsResidueAtom(level, hit)) {
      grabbed = hit;
      break;
    }
  }
  if (grabbed < 0) {
    EndDragTracking();
    return;
  }
  SaveUndoSnapshot();
  Shaping sh{root, level, GetSequenceShowField(kSeqResidueSpacing), GetSequenceShowField(kSeqResiduePlusLabel),
             GetSnapToObject(), {}, grabbed, GetResidueAnchorPoint(level, grabbed)};
  int32_t next = NextSequenceNeighbor(level, grabbed), prev = PrevSequenceNeighbor(level, grabbed);
  bool shaping = next >= 0 || prev >= 0;
  if (next < 0 || (prev >= 0 && IsLeavingGroup(level, next))) {
    sh.d = -1;
    sh.c = prev;
  } else if (prev < 0 || IsLeavingGroup(level, prev)) {
    sh.d = 1;
    sh.c = next;
  } else {
    sh.c = grabbed;
  }
  BondHighlight highlight;
  if (shaping && sh.d != 0) highlight.Show(level, sh.c, sh.last);
  int down = 1;
  while (shaping && (down = NextDragPoint(&p)) != 0) {
    AutoScrollToPoint(&p);
    if (sh.d == 0) {
      ChooseDirection(sh, p);
      if (sh.d == 0) continue;
      highlight.Show(level, sh.c, sh.last);
    }
    // Taken down before residues move and drawn again on the bond behind
    // the residue now next.
    if (OverResidue(sh, p, sh.last)) {
      if (!sh.away) continue;
      highlight.Hide();
      if (!StepBack(sh)) shaping = false;
    } else {
      sh.away = true;
      highlight.Hide();
      if (!StepForward(sh, p)) shaping = false;
    }
    if (shaping) highlight.Show(level, sh.c, sh.last);
  }
  highlight.Hide();
  if (down) Drain();
  EndDragTracking();
  UpdateChangedObjs(root);
}
