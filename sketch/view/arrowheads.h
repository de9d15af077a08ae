// Drawing arrowheads of every style: at the tip of a straight line, past
// the end of a curve, at the ends of polylines, smooth curves and arcs,
// and the heads of double-shaft and broad arrows. Virtual units; heads
// are drawn with a solid pen and the caller's pen and fill come back.
#pragma once

#include "platform/platform.h"
#include "sketch/view/arrow_params.h"

#include <cstdint>

// The head whose tip is T, pointing away from O. sign -1 puts the barb of
// a half head on the left of the head's direction on the screen.
void DrawHeadAtTip(POINT tip, POINT from, int32_t sign, int32_t style, double length, double width);
// The head on the end P of a curve that comes from O, reaching beyond it.
void DrawHeadPastEnd(POINT end, POINT from, int32_t sign, int32_t style, double length, double width);
// A straight line with heads: position bit 1 at B, bit 2 at A.
void DrawLineWithHeads(int32_t style, int32_t position, POINT a, POINT b, double length, double width);
// The heads of an arrow built from its working record.
void DrawArrowHeadsFromParams(POINT a, POINT b, const ArrowParams& params);
// Optionally the line P-Q, then a head past Q.
void DrawSegmentHead(int32_t style, POINT p, POINT q, int drawLine, double length, double width);
// Heads at the ends of a polyline or smooth curve through the points.
void DrawPolylineEndHeads(int32_t style, int32_t position, const POINT* points, int32_t count, int drawLine,
                          double length, double width, int smooth);
// Heads at the ends P1 and P2 of a circular arc about the centre; sign is
// the arc's turn. The fourth argument is not read.
void DrawArcEndHeads(int32_t style, int32_t position, int32_t sign, int32_t unused, POINT p1, POINT p2,
                     POINT centre, double length, double width);
// The elliptical arc inscribed in the rectangle, counter-clockwise from
// start to end, and its heads.
void DrawEllipticArcWithHeads(int32_t style, int32_t position, int32_t orientation, const RECT& rect, POINT start,
                              POINT end, double length, double width);
