// Circular arcs on screen: the primitive always runs counter-clockwise, so
// the arc's ends are handed over in the order that puts its bulge on the
// drawn side.
#include "sketch/view/circ_arc_drawing.h"

#include "core/drawing/drawing_layer.h"
#include "core/geometry/plane_geometry.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/arrowheads.h"

namespace {
POINT P(SkPoint p) { return POINT{p.x, p.y}; }
}  // namespace

int IsArcStraight(const SkGraphicRec* arc) {
  // No record counts as straight, as does a centre that coincides with the middle point, where no
  // radius is left to draw.
  if (!arc) return 1;
  return arc->plusFlag != 0 || PointDistance(P(arc->corner), P(arc->circArc[2])) == 0;
}

int32_t CircArcTurn(const SkGraphicRec* arc) {
  return SegmentTurnSign(arc->circArc[0], arc->circArc[1], arc->corner, arc->circArc[2]);
}

// Each output pointer may be null and is then skipped; with a null record the outputs stay
// untouched.
void CircArcToArcParams(const SkGraphicRec* arc, RECT* rect, POINT* start, POINT* end) {
  if (!arc) return;
  if (rect) *rect = RECT{arc->geom.left, arc->geom.top, arc->geom.right, arc->geom.bottom};
  bool forward = CircArcTurn(arc) == -1;
  if (start) *start = P(forward ? arc->circArc[0] : arc->circArc[1]);
  if (end) *end = P(forward ? arc->circArc[1] : arc->circArc[0]);
}

void DrawCircArcHeads(const SkGraphicRec* arc, int32_t headLength, int32_t headWidth) {
  // This test must come before the conversion, which would otherwise leave the rectangle and both
  // points uninitialised.
  if (!arc) return;
  RECT rect;
  POINT start, end;
  CircArcToArcParams(arc, &rect, &start, &end);
  QELFrameArc(&rect, start.x, start.y, end.x, end.y);
  // The low byte is the head style and the next byte the position: 0x0203 gives style 3, position
  // 2.
  int32_t style = static_cast<int32_t>(arc->hdr.arrowWord & 0xFF);
  int32_t position = static_cast<int32_t>((arc->hdr.arrowWord >> 8) & 0xFF);
  // The heads take the ends in record order, not the swapped start and end, and get the turn
  // separately.
  DrawArcEndHeads(style, position, CircArcTurn(arc), 0, P(arc->circArc[0]), P(arc->circArc[1]), P(arc->corner),
                  headLength, headWidth);
}
