// The arrow tools' band.
#include "sketch/view/arrow_tracking.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/geometry/point_array.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/shape_bands.h"
#include "sketch/tools/snapping.h"
#include "sketch/view/arc_editing.h"
#include "sketch/view/arc_tracking.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/arrow_objects.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/rulers.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kVertexHandle = 3;

// Squares are compared in 64 bits so large distances do not overflow. The limit is the head length
// plus 20: with a head of 75 a drag of exactly 95 still counts as short.
bool IsShort(SkPoint a, SkPoint b, const ArrowParams& p) {
  int64_t dx = static_cast<int64_t>(b.x) - a.x, dy = static_cast<int64_t>(b.y) - a.y;
  double limit = p.headLength + 20;
  return static_cast<double>(dx * dx + dy * dy) <= limit * limit;
}

// What the band shows for the end point: a plain line while short, else
// the arrow (the end snapped to the default length unless Shift is held),
// with handles at both ends when the length snapped. Drawn twice it is
// gone.
struct Form {
  SkPoint a, b;
  bool plain;
  int snapped;
  ArrowParams params;
  void Draw() const {
    if (plain) {
      QELMoveTo(a.x, a.y);
      QELLineTo(b.x, b.y);
      return;
    }
    DrawArrowFromParams(ToDrawPoint(a), ToDrawPoint(b), params);
    if (snapped) {
      DrawHandleAtPoint(a);
      DrawHandleAtPoint(b);
    }
  }
};

// Computes on a copy of the parameters, so the control points of one frame do not reach the
// caller's record; TrackArrow computes those after the release.
Form FormFor(SkPoint a, SkPoint b, const ArrowParams& p) {
  Form f{a, b, IsShort(a, b, p), 0, p};
  if (!f.plain) {
    POINT end = ToDrawPoint(b);
    if (!(DragKeyState() & kDragShift)) f.snapped = ComputeArrowControlPoints(ToDrawPoint(a), &end, &f.params, 1);
    f.b = ToSkPoint(end);
  }
  return f;
}

// Joins the ends and both control points into a new list the caller owns, dropping a point that
// lies within kVertexHandle of the last one kept. The start point goes in regardless, as the list
// is empty then. The count is written only on success.
QELGlobalHandle SCurveList(SkPoint a, SkPoint b, const ArrowParams& p, int32_t* count) {
  std::vector<SkPoint> v;
  for (SkPoint q : {a, ToSkPoint(p.ctrlA), ToSkPoint(p.ctrlB), b})
    if (v.empty() || !PtInHandle(q, v.back().x, v.back().y, kVertexHandle)) v.push_back(q);
  QELGlobalHandle h = NewPointArrayOf(v.data(), static_cast<int32_t>(v.size()));
  if (!h) return 0;
  *count = static_cast<int32_t>(v.size());
  return h;
}

}  // namespace

// Arc and polyline tools hand over to their own bands; others are dragged here. An unknown tool,
// or an arc tool without an arc record, returns with ok at 0 before tracking begins.
ArrowTrack TrackArrow(Sketch* s, int32_t tool, SkPoint start, ArrowParams* params, SkGraphicRec* arc) {
  ArrowTrack t;
  ArrowParams local{};
  if (!params) params = &local;
  if (!InitArrowParamsFromTool(params, tool)) return t;
  if (params->type == kArrowCircArc) {
    if (!arc) return t;
    InitArcArrowFields(arc, params, 0);
    SkRect r{};
    t.ok = CreateCircArc(s, params, arc, start, &r, &t.straight, &t.release);
    return t;
  }
  if (params->type == kArrowPolyline) {
    t.points = TrackPolylineRubberBand(s, &t.count, 0, 1, params, 0, &t.snap);
    t.ok = t.points ? 1 : 0;
    return t;
  }
  BeginDragTracking();
  QELPenSize(0);
  ForgetSnapMarker();
  Sketch* level = nullptr;
  int32_t hit = SnapPointToObjectOrGrid(s, 0, kSnapAnyGraphic, &start, &level);
  t.snap.ends[0] = ShapeSnapEntry{level, level ? hit : -1};
  t.snap.ends[1] = ShapeSnapEntry{nullptr, -1};
  QELPenStyle(static_cast<uint32_t>(params->penStyle));
  TrackRulerCursorPoint(start);
  SkPoint end = start;
  Form form = FormFor(start, end, *params);
  bool endSnapped = false;
  for (int moving = 1; moving;) {
    form.Draw();
    SkPoint p = end;
    moving = NextDragPoint(&p);
    // Draws the same form again to remove it. This must come before scrolling and before the form
    // is rebuilt, or the old band would stay on the screen.
    form.Draw();
    int scrolled = AutoScrollToPoint(&p);
    endSnapped = false;
    if (!scrolled && !IsShort(start, p, *params)) {
      Sketch* endLevel = nullptr;
      int32_t caught = FindSnapObjectWithMarker(s, 0, kSnapAnyGraphic, &p, &endLevel);
      t.snap.ends[1] = ShapeSnapEntry{endLevel, endLevel ? caught : -1};
      endSnapped = endLevel != nullptr && caught >= 0;
    }
    TrackRulerCursorPoint(p);
    end = p;
    form = FormFor(start, end, *params);
  }
  if (IsShort(start, end, *params)) {
    // A click: the default length to the right.
    end = PolarOffset(start, 0.0, GetDefaultArrowLength());
    endSnapped = false;
  }
  // An end caught on an object, or Shift held, keeps the released end. Otherwise the last argument
  // of 1 lets ComputeArrowControlPoints move the end to the default length, and it fills the
  // control points too.
  if (!endSnapped && !(DragKeyState() & kDragShift)) {
    POINT e = ToDrawPoint(end);
    ComputeArrowControlPoints(ToDrawPoint(start), &e, params, 1);
    end = ToSkPoint(e);
  } else if (params->type == kArrowSCurve || (params->type >= kArrowDoubleShaft && params->type <= kArrowEquilibrium)) {
    // Double-shaft, broad, equilibrium and S-curve arrows still need their control points, so they
    // are computed with the end left as it was; e is not copied back.
    POINT e = ToDrawPoint(end);
    ComputeArrowControlPoints(ToDrawPoint(start), &e, params, 0);
  }
  HideSnapMarker();
  HideRulerCursor();
  QELPenStyle(0);
  EndDragTracking();
  t.rect = SkRect{start.x, start.y, end.x, end.y};
  if (params->type == kArrowSCurve) {
    t.points = SCurveList(start, end, *params, &t.count);
    t.ok = t.points ? 1 : 0;
    return t;
  }
  t.ok = 1;
  return t;
}
