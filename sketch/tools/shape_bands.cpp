// The arc, polyline and S-curve bands.
#include "sketch/tools/shape_bands.h"

#include "core/drawing/drawing_layer.h"
#include "core/framework/framework_messages.h"
#include "core/framework/input_and_timers.h"
#include "core/geometry/plane_geometry.h"
#include "core/geometry/splines.h"
#include "sketch/geometry/point_array.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/snapping.h"
#include "sketch/view/arrowheads.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/rulers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Half size of the handle square around a vertex.
constexpr int32_t kVertexHandle = 3;
// Below this ellipse extent an arc band shows a straight segment; below
// this distance an S-curve is too short.
constexpr int32_t kShortShape = 100;

int64_t Extent(int32_t a, int32_t b) { return std::llabs(static_cast<int64_t>(b) - a) + 1; }

void Segment(SkPoint a, SkPoint b) {
  QELMoveTo(a.x, a.y);
  QELLineTo(b.x, b.y);
}

// Snaps the point to an object (not while scrolling); the snapped item in
// the entry, -1 none.
int32_t SnapEnd(Sketch* s, SkPoint* p, ShapeSnapEntry* entry) {
  Sketch* level = nullptr;
  int32_t hit = SnapPointToObjectOrGrid(s, 0, kSnapAnyGraphic, p, &level);
  if (entry) *entry = ShapeSnapEntry{level, level ? hit : -1};
  return level ? hit : -1;
}

// The ellipse arc of the band, or the straight segment while the ellipse
// is small.
void DrawArcBand(SkPoint press, SkPoint mouse, const SkRect& box, int32_t type) {
  if (Extent(box.left, box.right) <= kShortShape || Extent(box.top, box.bottom) <= kShortShape) {
    Segment(press, mouse);
    return;
  }
  RECT r{box.left, box.top, box.right, box.bottom};
  bool mouseFirst = type == 1 || type == 3;
  SkPoint a = mouseFirst ? mouse : press, b = mouseFirst ? press : mouse;
  QELFrameArc(&r, a.x, a.y, b.x, b.y);
}

// One message of the click-by-click band.
enum class Click { kMove, kRelease, kDouble, kPress };

// A second release without a press between is no click: nothing more can
// arrive (a captured window whose input ran out is handed its release
// again), and the band ends as at a double click where the pointer was.
Click NextClick(SkPoint* point, bool* released) {
  for (;;) {
    POINT p{};
    uint32_t code = QELGetMouseMessage(&p);
    switch (code) {
      case WM_MOUSEMOVE:
        *point = SkPoint{p.x, p.y};
        return Click::kMove;
      case QELM_MOUSEUP:
        *point = SkPoint{p.x, p.y};
        if (*released) return Click::kDouble;
        *released = true;
        return Click::kRelease;
      case QELM_DBLCLK:
        *point = SkPoint{p.x, p.y};
        *released = false;
        return Click::kDouble;
      case QELM_MOUSEDOWN:
        *point = SkPoint{p.x, p.y};
        *released = false;
        return Click::kPress;
      default: {
        // Between clicks the button is up and the mouse may rest: wait for
        // the next input. Only a wait that ends the program's loops (a quit
        // waiting in the queue) ends the band.
        MSG quit{};
        if (PeekMessageA(&quit, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return Click::kDouble;
        if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) WaitMessage();
        break;
      }
    }
  }
}

// The moving segment, with the arrow's heads when it has them.
void DrawPolySegment(SkPoint a, SkPoint b, bool first, int withHeads, const ArrowParams* arrow) {
  if (!withHeads || !arrow) {
    Segment(a, b);
    return;
  }
  int32_t position = first ? (arrow->position & kHeadAtBoth) : (arrow->position & kHeadAtFinish);
  DrawLineWithHeads(arrow->style, position, ToDrawPoint(a), ToDrawPoint(b), arrow->headLength, arrow->headWidth);
}

QELGlobalHandle ListOf(const std::vector<SkPoint>& v) {
  return NewPointArrayOf(v.data(), static_cast<int32_t>(v.size()));
}

// The start of a band: cross-hair, one-pixel pen, capture and exclusive-or
// drawing, the snap marker forgotten.
void BeginBand() {
  SetToolCursor(kCursorCrossHair);
  QELPenSize(0);
  BeginDragTracking();
  ForgetSnapMarker();
}

void EndBand() {
  HideSnapMarker();
  HideRulerCursor();
  EndDragTracking();
  SetToolCursor(kCursorFrameArrow);
}

}  // namespace

int32_t ArcBandGeometry(SkPoint P, SkPoint M, SkRect* box) {
  // The quarter ellipse's box runs from the first end point the drag gives
  // to the second.
  SkRect drag = SkNormalRect(SkRect{P.x, P.y, M.x, M.y});
  SkPoint corners[2];
  int32_t type = EllipticArcFromDrag(drag, corners, P, M);
  if (box) *box = SkRect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  return type;
}

int TrackArcRubberBand(Sketch* s, SkPoint* point, SkRect* rect, int32_t* quadrant, int32_t penStyle,
                       SkPoint* snappedPress) {
  if (!point) return 0;
  BeginBand();
  QELPenStyle(static_cast<uint32_t>(penStyle));
  SkPoint press = *point;
  SnapEnd(s, &press, nullptr);
  SkPoint m = press;
  SkRect box{};
  int32_t type = ArcBandGeometry(press, m, &box);
  DrawArcBand(press, m, box, type);
  TrackRulerCursorPoint(press);
  for (int moving = 1; moving;) {
    SkPoint p = m;
    moving = NextDragPoint(&p);
    DrawArcBand(press, m, box, type);
    if (!AutoScrollToPoint(&p)) SnapEnd(s, &p, nullptr);
    m = p;
    type = ArcBandGeometry(press, m, &box);
    DrawArcBand(press, m, box, type);
    TrackRulerCursorPoint(m);
  }
  DrawArcBand(press, m, box, type);
  QELPenStyle(0);
  EndBand();
  *point = m;
  if (snappedPress) *snappedPress = press;
  if (rect) *rect = box;
  if (quadrant) *quadrant = type;
  return Extent(press.x, m.x) > 1 && Extent(press.y, m.y) > 1 ? 1 : 0;
}

QELGlobalHandle TrackPolylineRubberBand(Sketch* s, int32_t* count, int closed, int withHeads, const ArrowParams* arrow,
                                        int constrain, ShapeSnapInfo* snap) {
  ShapeSnapInfo local{};
  if (!snap) snap = &local;
  if (count) *count = 0;
  POINT m{};
  QELGetMousePos(&m);
  SkPoint start{m.x, m.y};
  BeginBand();
  SnapEnd(s, &start, &snap->ends[0]);
  snap->ends[1] = ShapeSnapEntry{nullptr, -1};

  std::vector<SkPoint> pts;
  SkPoint current = start;
  bool isClosed = false;
  bool ended = false;
  bool handleShown = false;
  SkPoint segStart = start, prev = start;
  // The press that started the band is the last press.
  bool released = false;
  TrackRulerCursorPoint(start);
  while (!isClosed && !ended) {
    if (pts.empty() || !PtInHandle(current, pts.back().x, pts.back().y, kVertexHandle)) pts.push_back(current);
    segStart = current;
    prev = current;
    bool first = pts.size() == 1;
    DrawPolySegment(segStart, prev, first, withHeads, arrow);
    for (;;) {
      SkPoint p = prev;
      Click c = NextClick(&p, &released);
      DrawPolySegment(segStart, prev, first, withHeads, arrow);
      if (c == Click::kDouble) {
        ended = true;
        break;
      }
      int scrolled = AutoScrollToPoint(&p);
      bool onFirst = closed && pts.size() > 1 && PtInHandle(p, pts.front().x, pts.front().y, kVertexHandle);
      if (onFirst) {
        p = pts.front();
        if (!handleShown) DrawHandleAtPoint(p);
        handleShown = true;
      } else {
        if (handleShown) DrawHandleAtPoint(pts.front());
        handleShown = false;
        int32_t caught = scrolled ? -1 : SnapEnd(s, &p, &snap->ends[1]);
        if (constrain && caught < 0 && !(DragKeyState() & kDragShift)) {
          double length = std::hypot(static_cast<double>(p.x) - segStart.x, static_cast<double>(p.y) - segStart.y);
          SkRealPoint q{static_cast<double>(p.x), static_cast<double>(p.y)};
          ConstrainPointFromAnchor(SkRealPoint{static_cast<double>(segStart.x), static_cast<double>(segStart.y)}, &q,
                                   length, 0);
          p = SkPoint{static_cast<int32_t>(q.x), static_cast<int32_t>(q.y)};
        }
      }
      prev = p;
      DrawPolySegment(segStart, prev, first, withHeads, arrow);
      TrackRulerCursorPoint(p);
      // A release where the segment began (a click without movement) adds
      // no vertex and goes on.
      if (c == Click::kRelease && !PtInHandle(p, segStart.x, segStart.y, kVertexHandle)) {
        current = p;
        isClosed = onFirst;
        break;
      }
    }
  }
  if (handleShown) DrawHandleAtPoint(pts.front());
  // The outline on screen goes: a polygon ended by a double click shows
  // its closing segment first, then every segment is drawn once more.
  if (closed && !isClosed && pts.size() > 1) Segment(pts.back(), pts.front());
  for (size_t k = 1; k < pts.size(); ++k) DrawPolySegment(pts[k - 1], pts[k], k == 1, withHeads, arrow);
  if (closed && pts.size() > 1) Segment(pts.back(), pts.front());
  EndBand();
  if (pts.size() < 2) return 0;
  QELGlobalHandle h = ListOf(pts);
  if (h && count) *count = static_cast<int32_t>(pts.size());
  return h;
}

void ComputeSCurvePoints(POINT pts[4]) {
  int32_t d = PointDistance(pts[0], pts[3]) / 4;
  POINT a{}, b{};
  PointAlongLine(pts[0], d, pts[3], &a);
  PointPerpendicularToLine(a, d, pts[3], &pts[1]);
  PointAlongLine(pts[3], d, pts[0], &b);
  PointPerpendicularToLine(b, d, pts[0], &pts[2]);
}

QELGlobalHandle TrackSCurveRubberBand(Sketch* s) {
  POINT m{};
  QELGetMousePos(&m);
  SkPoint start{m.x, m.y};
  BeginBand();
  SnapEnd(s, &start, nullptr);
  POINT curve[4] = {ToDrawPoint(start), ToDrawPoint(start), ToDrawPoint(start), ToDrawPoint(start)};
  bool tooShort = true;
  SkPoint mouse = start;
  auto draw = [&]() {
    if (tooShort) Segment(start, mouse);
    else DrawSpline(curve, 4, 0);
  };
  draw();
  TrackRulerCursorPoint(start);
  for (int moving = 1; moving;) {
    SkPoint p = mouse;
    moving = NextDragPoint(&p);
    draw();
    if (!AutoScrollToPoint(&p)) SnapEnd(s, &p, nullptr);
    TrackRulerCursorPoint(p);
    mouse = p;
    int64_t dx = static_cast<int64_t>(p.x) - start.x, dy = static_cast<int64_t>(p.y) - start.y;
    tooShort = dx * dx + dy * dy <= static_cast<int64_t>(kShortShape) * kShortShape;
    if (!tooShort) {
      curve[3] = ToDrawPoint(p);
      ComputeSCurvePoints(curve);
    }
    draw();
  }
  draw();
  EndBand();
  if (tooShort) return 0;
  std::vector<SkPoint> v;
  for (const POINT& q : curve) v.push_back(ToSkPoint(q));
  return ListOf(v);
}
