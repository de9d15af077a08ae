// Arrowhead shapes. A head is built from its base centre B (L back from
// the tip along the shaft), the two barb corners at half the width on
// either side of B, and for the swept-back styles a notch 0.7 L back from
// the tip. Filled styles take the pen colour as a solid fill.
#include "sketch/view/arrowheads.h"

#include "core/drawing/drawing_layer.h"
#include "core/geometry/plane_geometry.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/arrowhead_table.h"

#include <cmath>

namespace {
// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
int32_t RoundHalfUp(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

bool IsSweptBack(int32_t style) { return style == 4 || style == 5 || style == 10 || style == 12; }
// Style 14 is also a half head, so code that tells the shapes apart has to test for a line head
// before a half head.
bool IsLineHead(int32_t style) { return style == 3 || style == 14; }
bool IsHalfHead(int32_t style) { return style == 10 || style == 11 || style == 12 || style == 13 || style == 14; }
bool IsFilledHead(int32_t style) { return style == 1 || style == 4 || style == 10 || style == 11; }


void Line(POINT a, POINT b) {
  QELMoveTo(a.x, a.y);
  QELLineTo(b.x, b.y);
}

// One head outline, filled or framed, with a solid pen; the caller's pen
// and fill come back afterwards.
void HeadPolygon(const POINT* points, int32_t count, int32_t style) {
  // The pen state is read before the style changes, because it supplies both the fill colour and
  // the state put back at the end.
  QELPenState pen;
  QELGetPenState(&pen);
  QELPenStyle(PS_SOLID);
  if (IsFilledHead(style)) {
    COLORREF fill;
    QELGetFillColor(&fill);
    QELFillAttribute(1, &pen.colour);
    QELPaintPolygon(points, count);
    QELFillAttribute(0, &fill);
  } else {
    QELFramePolygon(points, count);
  }
  QELSetPen(&pen);
}

// The barb lines of the V heads; they leave the pen solid.
void HeadLines(POINT c1, POINT tip, POINT c2, int32_t style) {
  QELPenStyle(PS_SOLID);
  Line(c1, tip);
  // Style 14 stops after the c1 barb, so the caller's sign decides which side that single barb is
  // on.
  if (style == 3) Line(tip, c2);
}

// Rounds the sizes to whole units. The notch comes from the rounded length, not the raw one: style
// 4 with length 10 and width 7 gives l = 10, h = 4 (3.5 rounded up) and notch = 7.
void HeadSizes(int32_t style, double length, double width, int32_t* l, int32_t* h, int32_t* notch) {
  *l = RoundHalfUp(length);
  *h = RoundHalfUp(width / 2);
  *notch = IsSweptBack(style) ? RoundHalfUp(0.7 * *l) : 0;
}

int32_t ArrowDistance(POINT a, POINT b) { return PointDistance(a, b); }
}  // namespace

// Uses length and width as given; a caller that wants the style's minimum head calls GetHeadSize
// first, as DrawLineWithHeads does.
void DrawHeadAtTip(POINT tip, POINT from, int32_t sign, int32_t style, double length, double width) {
  if (style <= 0) return;
  int32_t l, h, notch;
  HeadSizes(style, length, width, &l, &h, &notch);
  POINT b = AlongLine(tip, l, from);
  // The sign swaps the two corners. That shows only on half heads, which use c1 alone; a full head
  // covers the same shape either way.
  POINT c1 = AcrossLine(b, h * sign, from);
  POINT c2 = AcrossLine(b, -h * sign, from);
  if (IsLineHead(style)) {
    HeadLines(c1, tip, c2, style);
    return;
  }
  if (IsSweptBack(style)) {
    POINT n = AlongLine(tip, notch, from);
    if (IsHalfHead(style)) {
      // The path starts at B and goes to the notch, which adds a line along the shaft: for a
      // length of 100, from 100 to 70 behind the tip. The head itself then runs from N round to N
      // again.
      POINT p[5] = {b, n, c1, tip, n};
      HeadPolygon(p, 5, style);
    } else {
      POINT p[6] = {b, n, c1, tip, c2, n};
      HeadPolygon(p, 6, style);
    }
    return;
  }
  if (IsHalfHead(style)) {
    POINT p[4] = {b, c1, tip, b};
    HeadPolygon(p, 4, style);
  } else {
    POINT p[5] = {b, c1, tip, c2, b};
    HeadPolygon(p, 5, style);
  }
}

// Places the head by family. Swept-back heads straddle the end, line heads have their tip on it,
// and the others stand with their base on it and their tip a full length beyond. The sign turns
// the direction along the curve and the barb side together.
void DrawHeadPastEnd(POINT end, POINT from, int32_t sign, int32_t style, double length, double width) {
  if (style <= 0) return;
  int32_t l, h, notch;
  HeadSizes(style, length, width, &l, &h, &notch);
  // "Beyond" leads away from O for sign -1 and towards it for sign +1.
  auto beyond = [&](POINT p, int32_t d) { return AlongLine(p, sign * d, from); };
  if (IsSweptBack(style)) {
    // Here n is the tip and the curve's end is the notch. For a length of 100 the tip lies 70
    // beyond the end and the barbs 30 behind it, so the head is still 100 long.
    POINT n = beyond(end, notch);
    // B lies L back from N along the shaft: 0.3 L behind P.
    POINT b = beyond(end, notch - l);
    POINT c1 = AcrossLine(b, h * sign, from);
    POINT c2 = AcrossLine(b, -h * sign, from);
    if (IsHalfHead(style)) {
      POINT p[4] = {c1, n, end, c1};
      HeadPolygon(p, 4, style);
    } else {
      POINT p[5] = {c1, n, c2, end, c1};
      HeadPolygon(p, 5, style);
    }
    return;
  }
  if (IsLineHead(style)) {
    // The tip stays on the end itself, and only the barbs reach back along the curve.
    POINT b = beyond(end, -l);
    HeadLines(AcrossLine(b, h * sign, from), end, AcrossLine(b, -h * sign, from), style);
    return;
  }
  POINT c1 = AcrossLine(end, h * sign, from);
  POINT c2 = AcrossLine(end, -h * sign, from);
  POINT t = beyond(end, l);
  if (IsHalfHead(style)) {
    POINT p[4] = {c1, t, end, c1};
    HeadPolygon(p, 4, style);
  } else {
    POINT p[4] = {c1, t, c2, c1};
    HeadPolygon(p, 4, style);
  }
}

void DrawLineWithHeads(int32_t style, int32_t position, POINT a, POINT b, double length, double width) {
  if (style <= 0) {
    Line(a, b);
    return;
  }
  double l, w;
  GetHeadSize(style, length, width, &l, &w);
  // Only these copies are shortened. The heads below still take a and b, so their tips stay on the
  // true ends of the line.
  POINT sa = a, sb = b;
  ShortenShaftForHeads(&sa, &sb, style, position, length);
  Line(sa, sb);
  if (position & kHeadAtFinish) DrawHeadAtTip(b, a, -1, style, l, w);
  if (position & kHeadAtStart) DrawHeadAtTip(a, b, -1, style, l, w);
}

namespace {
POINT Mid(POINT a, POINT b) { return POINT{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// The shafts run a to b and ctrlA to ctrlB, and the heads sit on the centre line between them.
// Each tip lies one head length past the end and its barbs start one length before it, so a head
// spans twice the length. The length is truncated while the half width is rounded.
void DoubleShaftHeads(POINT a, POINT b, const ArrowParams& p) {
  POINT mb = Mid(b, p.ctrlB), ma = Mid(p.ctrlA, a);
  int32_t len = static_cast<int32_t>(p.headLength);
  int32_t h = RoundHalfUp(p.headWidth / 2);
  QELPenStyle(static_cast<uint32_t>(p.penStyle));
  auto head = [&](POINT e, POINT f) {
    POINT tip = AlongLine(e, -len, f);
    POINT base = AlongLine(e, len, f);
    Line(tip, AcrossLine(base, h, e));
    Line(tip, AcrossLine(base, -h, e));
  };
  if (p.position & kHeadAtFinish) head(mb, ma);
  if (p.position & kHeadAtStart) head(ma, mb);
}

void BroadArrowOutline(POINT a, POINT b, const ArrowParams& p) {
  int32_t len = static_cast<int32_t>(p.headLength);
  int32_t h = RoundHalfUp(p.headWidth / 2);
  int32_t divisor = 0, fillKind = 0;
  GetArrowSizeRow(p.style, 1.0, nullptr, nullptr, nullptr, &divisor, &fillKind);
  // The notch reduces how far the tip projects. Length 100 with divisor 4 gives notch 25 and back
  // 75; fill kind 2 gives back 0, which puts the tip level with the shaft end; divisor 0 keeps the
  // full 100.
  int32_t notch = fillKind == 2 ? len : (divisor != 0 ? len / divisor : 0);
  int32_t back = len - notch;
  POINT ma = Mid(p.ctrlA, a), mb = Mid(b, p.ctrlB);
  bool atStart = (p.position & kHeadAtStart) != 0, atFinish = (p.position & kHeadAtFinish) != 0;
  POINT tipS = AlongLine(ma, -back, mb), tipF = AlongLine(mb, -back, ma);
  // Two heads give ten corners, and the closing point makes eleven; a longer list needs a larger
  // array.
  POINT pts[11];
  int32_t n = 0;
  if (atStart && !atFinish) {
    // Corners go in order round the outline: along a to b, then back from ctrlB to ctrlA. The
    // negative distance from ctrlA puts a flare corner on a's side, h from the centre line, and
    // the one measured from a falls on ctrlA's side.
    POINT list[] = {tipS, AlongLine(ma, -h, p.ctrlA), a, b, p.ctrlB, p.ctrlA, AlongLine(ma, -h, a)};
    for (POINT q : list) pts[n++] = q;
  } else if (atFinish && !atStart) {
    POINT list[] = {a, b, AlongLine(mb, -h, p.ctrlB), tipF, AlongLine(mb, -h, b), p.ctrlB, p.ctrlA};
    for (POINT q : list) pts[n++] = q;
  } else if (atStart && atFinish) {
    POINT list[] = {tipS, AlongLine(ma, -h, p.ctrlA), a,          b,          AlongLine(mb, -h, p.ctrlB),
                    tipF, AlongLine(mb, -h, b),       p.ctrlB,    p.ctrlA,    AlongLine(ma, -h, a)};
    for (POINT q : list) pts[n++] = q;
  } else {
    POINT list[] = {a, b, p.ctrlB, p.ctrlA};
    for (POINT q : list) pts[n++] = q;
  }
  pts[n++] = pts[0];
  QELPenStyle(static_cast<uint32_t>(p.penStyle));
  if (p.fillStyle != 0)
    QELPaintPolygon(pts, n);
  else
    QELPolyline(pts, n);
}
}  // namespace

void DrawArrowHeadsFromParams(POINT a, POINT b, const ArrowParams& p) {
  if (p.type == kArrowDoubleShaft) {
    DoubleShaftHeads(a, b, p);
    return;
  }
  if (p.type == kArrowBroad) {
    BroadArrowOutline(a, b, p);
    return;
  }
  // Compared as a whole value before the bit tests, because its heads belong to two lines: one at
  // b, the other at ctrlA, pointing away from ctrlB.
  if (p.position == kHeadEquilibrium) {
    DrawHeadAtTip(b, a, -1, p.style, p.headLength, p.headWidth);
    DrawHeadAtTip(p.ctrlA, p.ctrlB, -1, p.style, p.headLength, p.headWidth);
    return;
  }
  if (p.position & kHeadAtFinish) DrawHeadAtTip(b, a, -1, p.style, p.headLength, p.headWidth);
  if (p.position & kHeadAtStart) DrawHeadAtTip(a, b, -1, p.style, p.headLength, p.headWidth);
}

void DrawSegmentHead(int32_t style, POINT p, POINT q, int drawLine, double length, double width) {
  double l, w;
  GetHeadSize(style, length, width, &l, &w);
  // The line runs all the way to q, since the head is placed from q onwards and not back over the
  // line as in DrawLineWithHeads.
  if (drawLine) Line(p, q);
  DrawHeadPastEnd(q, p, -1, style, l, w);
}

void DrawPolylineEndHeads(int32_t style, int32_t position, const POINT* points, int32_t count, int drawLine,
                          double length, double width, int smooth) {
  if (!points || count < 2) return;
  // A lone drawn segment is a straight line, so its heads have their tips on the points. In the
  // other cases only the end segments are handled, and a middle segment is never drawn here.
  if (count == 2 && drawLine) {
    DrawLineWithHeads(style, position, points[0], points[1], length, width);
    return;
  }
  // A smooth curve leaves an end that runs exactly along +x at a fixed
  // slant, so the head follows the curve rather than the chord.
  auto endSource = [&](POINT p, POINT q, POINT first, POINT second, double angle) {
    if (!smooth || VectorAngle(ToSkPoint(first), ToSkPoint(second)) != 0.0) return p;
    int32_t h = ArrowDistance(p, q);
    int32_t d = h <= 200 ? h : (h <= 400 ? h / 2 : h / 4);
    return ToDrawPoint(PolarOffset(ToSkPoint(q), DegToRad(angle), d));
  };
  if (position & kHeadAtFinish) {
    POINT p = points[count - 2], q = points[count - 1];
    p = endSource(p, q, p, q, -125.0);
    DrawSegmentHead(style, p, q, drawLine, length, width);
  }
  if (position & kHeadAtStart) {
    POINT p = points[1], q = points[0];
    // q and p are swapped in the last two points so that the +x test follows the stored point
    // order at both ends.
    p = endSource(p, q, q, p, 60.0);
    DrawSegmentHead(style, p, q, drawLine, length, width);
  }
}

void DrawArcEndHeads(int32_t style, int32_t position, int32_t sign, int32_t, POINT p1, POINT p2, POINT centre,
                     double length, double width) {
  int32_t r = ArrowDistance(p1, centre);
  double l, w;
  GetHeadSize(style, length, width, &l, &w);
  // The point at right angles to the radius lies on the tangent and serves as the place the curve
  // comes from. At p2 the same offset is used with head sign 1, which turns the head the opposite
  // way along the tangent.
  if (position & kHeadAtFinish) DrawHeadPastEnd(p1, AcrossLine(p1, r * sign, centre), -1, style, l, w);
  if (position & kHeadAtStart) DrawHeadPastEnd(p2, AcrossLine(p2, r * sign, centre), 1, style, l, w);
}

void DrawEllipticArcWithHeads(int32_t style, int32_t position, int32_t, const RECT& rect, POINT start, POINT end,
                              double length, double width) {
  double l, w;
  GetHeadSize(style, length, width, &l, &w);
  QELFrameArc(&rect, start.x, start.y, end.x, end.y);
  POINT centre;
  QELCalcCenter(&rect, &centre);
  // r only sets how far away the tangent point lies, so the start's distance also serves the end,
  // though radii on an ellipse differ.
  int32_t r = ArrowDistance(start, centre);
  // A head extends along the arc's tangent: from the start along +u, from
  // the end along -u, u at right angles to the point's radius.
  if (position & kHeadAtFinish) DrawHeadPastEnd(start, AcrossLine(start, -r, centre), -1, style, l, w);
  if (position & kHeadAtStart) DrawHeadPastEnd(end, AcrossLine(end, r, centre), -1, style, l, w);
}
