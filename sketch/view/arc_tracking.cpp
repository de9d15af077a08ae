// Circular-arc drags.
#include "sketch/view/arc_tracking.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/snapping.h"
#include "sketch/view/arc_editing.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/rulers.h"

#include <cstdlib>

namespace {
// Shows the snap marker where the pointer would snap; the arc itself
// follows the raw pointer.
void MarkSnap(Sketch* s, SkPoint p) {
  Sketch* level = nullptr;
  // The snap works on this function's by-value copy of p, so a snapped position never reaches the
  // caller; the level found is dropped too.
  SnapPointToObjectOrGrid(s, 0, kSnapAnyGraphic, &p, &level);
}
}  // namespace

// The band is exclusive-or, so every draw is paired with a second one from an unchanged record.
// Each pass erases the old band, moves the arc and draws the new band, and the draw after the loop
// erases the last one. Changing the record between a draw and its erase would leave traces on
// screen.
int DragCircArc(Sketch* s, SkGraphicRec* arc, SkPoint* point, int32_t kind, int32_t* straight) {
  if (!arc || !point) return 0;
  SkPoint press = *point;
  ForgetSnapMarker();
  MarkSnap(s, press);
  // Only the middle drag puts this mode back; after an end drag the record keeps the mode of the
  // end that moved.
  int32_t savedMode = arc->arcKind;
  if (kind == kArcDragPoint1) arc->arcKind = kArcMovesPoint1;
  if (kind == kArcDragPoint2) arc->arcKind = kArcMovesPoint2;
  if (kind == kArcDragMiddle) arc->arcKind = kArcMovesMiddle;
  DrawCircArcBand(arc);
  TrackRulerCursorPoint(press);
  SkPoint last = press, p = press;
  for (int moving = 1; moving;) {
    // The body still runs once after the answer turns 0, so the last position also reaches the
    // arc.
    moving = NextDragPoint(&p);
    // The motion is the step since the previous pass, not since the press: a pointer going 100,
    // 103, 107 gives steps of 3 and 4.
    SkPoint d{p.x - last.x, p.y - last.y};
    DrawCircArcBand(arc);
    MoveCircArcPoint(arc, d);
    last = p;
    // Scrolling gets a copy, so p stays the pointer position that the next step is measured from.
    SkPoint scrolled = p;
    if (!AutoScrollToPoint(&scrolled)) MarkSnap(s, p);
    DrawCircArcBand(arc);
    TrackRulerCursorPoint(p);
  }
  // The last band goes before the points are projected, so that the erase
  // draws what is on screen.
  DrawCircArcBand(arc);
  ShowDragHandle(nullptr);
  HideRulerCursor();
  HideSnapMarker();
  if (kind == kArcDragMiddle) {
    arc->arcKind = savedMode;
    ProjectCircArcPoints(arc);
  }
  *point = p;
  if (IsArcStraight(arc)) {
    if (straight) *straight = 1;
    // 64-bit differences keep the squares from overflowing. The limit itself fails: a release 18
    // across and 24 down gives 900, which is not more than 900.
    int64_t dx = static_cast<int64_t>(p.x) - press.x, dy = static_cast<int64_t>(p.y) - press.y;
    return dx * dx + dy * dy > 30 * 30 ? 1 : 0;
  }
  if (straight) *straight = 0;
  RecalcCircArcRect(arc);
  return (arc->geom.right - arc->geom.left > 1 && arc->geom.bottom - arc->geom.top > 1) ? 1 : 0;
}

int TrackCircArc(Sketch* s, SkGraphicRec* arc, SkPoint start, int32_t penStyle, int32_t* straight, SkPoint* end) {
  QELPenSize(0);
  QELPenStyle(static_cast<uint32_t>(penStyle));
  BeginDragTracking();
  // This must come before the drag, because kArcDragAsSet makes DragCircArc use the mode it finds
  // in the record.
  InitCircArcDrag(start, arc);
  SkPoint p = start;
  int ok = DragCircArc(s, arc, &p, kArcDragAsSet, straight);
  QELPenStyle(0);
  EndDragTracking();
  if (end) *end = p;
  return ok;
}

int CreateCircArc(Sketch* s, const ArrowParams* params, SkGraphicRec* arc, SkPoint start, SkRect* out,
                  int32_t* straight, SkPoint* end) {
  int ok = TrackCircArc(s, arc, start, params ? params->penStyle : 0, straight, end);
  if (out) *out = arc->geom;
  return ok;
}

void FinishCircArcRecord(SkGraphicRec* arc, SkPoint press, SkPoint release, int32_t straight) {
  if (straight) {
    // The corners are stored unsorted, press first, because DrawArrowObj draws a straight arc from
    // left-top to right-bottom.
    arc->geom = SkRect{press.x, press.y, release.x, release.y};
    arc->circArc[0] = press;
    arc->circArc[1] = release;
  } else {
    RecalcCircArcRect(arc);
  }
}
