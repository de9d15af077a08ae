// The box-and-line rubber band and the exclusive-or shape drawer.
#include "sketch/tools/shape_rubber_band.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/snapping.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/rulers.h"

#include <cmath>
#include <cstdlib>

namespace {

// Runs the drag of a box, line or bracket tool as a loop of exclusive-or drawings: the old band is
// drawn again to remove it, the point is scrolled, snapped or constrained, and the new band is
// drawn. TrackShapeRubberBand owns the loop and calls DrawRubberShape for every draw. Pen, drag
// tracking, snap marker, ruler cursor and tool cursor are shared state, so what the start sets up
// is undone after the last erase.
constexpr int32_t kBandBracketHook = 90;

void Frame(const SkRect& r) {
  RECT q{r.left, r.top, r.right, r.bottom};
  QELFrameRect(&q);
}

// A fixed start keeps the corners in drawing order, since a line needs its direction. Otherwise
// the box is sorted: a press at (50,80) and a mouse at (20,100) give left 20, top 80, right 50,
// bottom 100.
SkRect BandRect(SkPoint a, SkPoint b, bool fixedStart) {
  SkRect r{a.x, a.y, b.x, b.y};
  return fixedStart ? r : SkNormalRect(r);
}

// Counts both ends, so 10 to 10 gives 1 and 10 to 12 gives 3. Widening before the subtraction
// keeps far apart coordinates from overflowing.
int64_t InclusiveExtent(int32_t a, int32_t b) { return std::llabs(static_cast<int64_t>(b) - a) + 1; }

}  // namespace

void DrawRubberShape(int32_t kind, const SkRect& r) {
  RECT q{r.left, r.top, r.right, r.bottom};
  switch (kind) {
    case kShapeRoundRect:
      QELFrameRoundRect(&q, (r.right - r.left) / 4, (r.bottom - r.top) / 4);
      break;
    case kShapeLine:
      QELMoveTo(r.left, r.top);
      QELLineTo(r.right, r.bottom);
      break;
    case kShapeBracket:
      // A line while Shift is held (the rectangle is then the segment),
      // else a pair of brackets around the box.
      DrawBracketRubberBand(r, (DragKeyState() & kDragShift) ? 1 : 0);
      break;
    case kShapeEllipse:
      QELFrameOval(&q);
      break;
    case kShapeBracketRect:
      // The band shows the brackets the tool will make, at their usual hook.
      DrawBracketRect(r, kBandBracketHook);
      break;
    case kShapeCropFrame:
      // Sets its own pen for each draw, so the erasing draw matches the first one, and leaves
      // style and size at 0 whatever the caller had chosen.
      QELPenStyle(1);
      QELPenSize(3);
      Frame(r);
      QELPenSize(0);
      QELPenStyle(0);
      break;
    default:
      Frame(r);
      break;
  }
}

void XorLine(SkPoint a, SkPoint b) { DrawRubberShape(kShapeLine, SkRect{a.x, a.y, b.x, b.y}); }

void DrawRubberShapeOnce(int32_t kind, int32_t penStyle, const SkRect& r) {
  QELRubberBand(1);
  QELPenSize(0);
  QELPenStyle(static_cast<uint32_t>(penStyle));
  DrawRubberShape(kind, r);
  QELPenStyle(0);
  QELRubberBand(0);
}

namespace {
// A box drawn from corner to corner shows both its edges on the rulers; a
// line or a bracket drawn from a fixed start shows where the pointer is.
void TrackBandOnRulers(const SkRect& box, SkPoint pointer, bool fixedStart) {
  if (fixedStart)
    TrackRulerCursorPoint(pointer);
  else
    TrackRulerCursorRect(box);
}
}  // namespace

int TrackShapeRubberBand(Sketch* s, int32_t kind, SkPoint start, SkRect* out, int32_t penStyle,
                         ShapeSnapInfo* snap) {
  // Stands in for a missing snap argument so that the ends can be recorded below without further
  // null tests.
  ShapeSnapInfo local{};
  if (!snap) snap = &local;
  SetToolCursor(kCursorCrossHair);
  QELPenSize(0);
  QELPenStyle(static_cast<uint32_t>(penStyle));
  BeginDragTracking();
  // Must precede the first snap: a marker still flagged as shown would otherwise be "erased" by an
  // exclusive-or draw, which puts a mark on the screen if none is there.
  ForgetSnapMarker();
  Sketch* level = nullptr;
  int32_t hit = SnapPointToObjectOrGrid(s, 0, kSnapAnyGraphic, &start, &level);
  // A grid snap answers 0 but leaves level null. Testing level keeps that 0 from being recorded as
  // item 0.
  snap->ends[0] = ShapeSnapEntry{level, level ? hit : -1};
  snap->ends[1] = ShapeSnapEntry{nullptr, -1};

  bool fixedStart = kind == kShapeLine || (kind == kShapeBracket && (DragKeyState() & kDragShift));
  SkRect r = BandRect(start, start, fixedStart);
  DrawRubberShape(kind, r);
  TrackBandOnRulers(r, start, fixedStart);
  SkPoint p = start;
  // The release point is the band's last step.
  for (int moving = 1; moving;) {
    moving = NextDragPoint(&p);
    // Takes the old band off while r still holds its place, before scrolling or a new point
    // changes what is under it.
    DrawRubberShape(kind, r);
    fixedStart = kind == kShapeLine || (kind == kShapeBracket && (DragKeyState() & kDragShift));
    int scrolled = AutoScrollToPoint(&p);
    int32_t caught = -1;
    if (!scrolled) {
      Sketch* endLevel = nullptr;
      caught = SnapPointToObjectOrGrid(s, 0, kSnapAnyGraphic, &p, &endLevel);
      snap->ends[1] = ShapeSnapEntry{endLevel, endLevel ? caught : -1};
      // A grid snap does not count as a catch, so the constraint below still applies to it.
      if (!endLevel) caught = -1;
    }
    // A point caught by an object stays there even under the constraint; otherwise these box kinds
    // become squares and the rest keep their length along a constrained direction.
    if ((scrolled || caught < 0) && s && kind != kShapeBracket && IsConstraintActive()) {
      if (kind == kShapeRect || kind == kShapeRoundRect || kind == kShapeEllipse || kind == kShapeBracketRect) {
        ConstrainToSquare(start, &p);
      } else {
        SkRealPoint q{static_cast<double>(p.x), static_cast<double>(p.y)};
        double length = std::hypot(q.x - start.x, q.y - start.y);
        ConstrainPointFromAnchor(SkRealPoint{static_cast<double>(start.x), static_cast<double>(start.y)}, &q, length,
                                 1);
        p = SkPoint{static_cast<int32_t>(q.x), static_cast<int32_t>(q.y)};
      }
    }
    r = BandRect(start, p, fixedStart);
    DrawRubberShape(kind, r);
    TrackBandOnRulers(r, p, fixedStart);
  }
  DrawRubberShape(kind, r);
  ShowDragHandle(nullptr);
  HideRulerCursor();
  QELPenStyle(0);
  EndDragTracking();
  HideSnapMarker();
  SetToolCursor(kCursorFrameArrow);
  if (out) *out = r;
  // A band from (0,0) to (0,50) measures 1 by 51: enough for a line, too thin for a box. The
  // rectangle is handed out either way.
  int64_t w = InclusiveExtent(r.left, r.right), h = InclusiveExtent(r.top, r.bottom);
  return fixedStart ? (w > 1 || h > 1) : (w > 1 && h > 1);
}

int TrackShapeRubberBandSimple(Sketch* s, int32_t kind, SkPoint start, SkRect* out, int32_t penStyle) {
  return TrackShapeRubberBand(s, kind, start, out, penStyle, nullptr);
}
