// Bond pictures and shape primitives on the current graphics context.
#include <cmath>
#include <cstdlib>

#include "converter/depiction/depiction.h"
#include "converter/depiction/device_layer.h"
#include "converter/perception/geometry.h"
#include "converter/store/graphic_objects.h"

namespace {
// Both values are shared by the drawing functions below and stay in force until the next
// QvxSetStereoUnits: g_offset sets wedge widths, g_unit the arrow heads given with a size of zero
// or more.
int32_t g_unit = kDrawUnit;
int32_t g_offset = kBondOffset;

void Line(const QvxPoint& a, const QvxPoint& b) {
  HdMoveTo(a.x, a.y);
  HdLineTo(b.x, b.y);
}

int32_t Trunc(double v) { return static_cast<int32_t>(std::trunc(v)); }
}  // namespace

void QvxSetStereoUnits(int32_t bond_length, int32_t offset) {
  g_unit = bond_length;
  g_offset = offset;
}

// The sum is complete before it is stored, so out may point to a or b.
void QvxPointAdd(const QvxPoint& a, const QvxPoint& b, QvxPoint* out) {
  *out = QvxPoint{a.x + b.x, a.y + b.y};
}
void QvxPointSub(const QvxPoint& a, const QvxPoint& b, QvxPoint* out) {
  *out = QvxPoint{a.x - b.x, a.y - b.y};
}

// The tip is at p1 and the wide end is centred on p2. The first point is repeated to close the
// triangle, hence four points.
void QvxDrawWedge(const QvxPoint& p1, const QvxPoint& p2, int fill) {
  QvxPoint w;
  QvxPerpendicular(p1, p2, g_offset / 2, &w);
  int32_t pts[4][2] = {{p1.x, p1.y}, {p2.x + w.x, p2.y + w.y}, {p2.x - w.x, p2.y - w.y}, {p1.x, p1.y}};
  HdPolygon(4, pts, fill);
}

void QvxDrawHashedWedge(const QvxPoint& p1, const QvxPoint& p2, int constant_width) {
  QvxPoint w;
  QvxPerpendicular(p1, p2, g_offset / 2, &w);
  double len = static_cast<double>(QvxPointDistance(p1, p2));
  // One bar per 1800 units of length, but at least three: 9000 gives 5 bars.
  int n = Trunc(len / 1800);
  if (n < 3) n = 3;
  int32_t sx = (p2.x - p1.x) / n, sy = (p2.y - p1.y) / n;
  for (int i = 1; i <= n; ++i) {
    // Counting from 1 leaves p1 without a bar. The steps are whole numbers, so the last bar can
    // lie up to n - 1 units short of p2 on each axis.
    QvxPoint c{p1.x + i * sx, p1.y + i * sy};
    // The half-width grows with i: w.x = 300 and n = 5 give 60, 120, up to 300. The product is
    // taken in 64 bits so that it cannot overflow.
    QvxPoint wi = constant_width ? w : QvxPoint{static_cast<int32_t>(static_cast<int64_t>(w.x) * i / n),
                                                static_cast<int32_t>(static_cast<int64_t>(w.y) * i / n)};
    Line(QvxPoint{c.x - wi.x, c.y - wi.y}, QvxPoint{c.x + wi.x, c.y + wi.y});
  }
}

// Even k moves and odd k draws, which makes four dashes and three gaps: for 700 units along x they
// are 0-100, 200-300, 400-500 and 600-700.
void QvxDrawDashedLine(const QvxPoint& p1, const QvxPoint& p2) {
  int32_t dx = (p2.x - p1.x) / 7, dy = (p2.y - p1.y) / 7;
  for (int k = 0; k <= 7; ++k) {
    int32_t x = p1.x + k * dx, y = p1.y + k * dy;
    if (k % 2 == 0) HdMoveTo(x, y);
    else HdLineTo(x, y);
  }
}

void QvxDrawWavyLine(const QvxPoint& p1, const QvxPoint& p2) {
  double len = static_cast<double>(QvxPointDistance(p1, p2));
  double b = QvxPointBearing(p1, p2);
  int n = Trunc(len / 1500 + 2.5);
  // n must be even, since the steps between the two straight ends are drawn in pairs of half
  // circles. A length of 9000 gives 8.5, so n = 8 and s = 1125.
  n &= ~1;
  if (n < 4) n = 4;
  double s = len / n;
  int32_t off[12][2];
  for (int k = 0; k < 12; ++k) {
    // The offsets lie on a circle of diameter s, 15 degrees apart, from 15 to 180 degrees past the
    // line's bearing.
    double a = b + (k + 1) * 0.26179939166666666;
    off[k][0] = Trunc(std::sin(a) * s / 2);
    off[k][1] = Trunc(std::cos(a) * s / 2);
  }
  int32_t stepx = Trunc(std::sin(b) * s), stepy = Trunc(std::cos(b) * s);
  HdMoveTo(p1.x, p1.y);
  QvxPoint c{p1.x + stepx, p1.y + stepy};
  HdLineTo(c.x, c.y);
  c = QvxPoint{c.x + stepx / 2, c.y + stepy / 2};
  // Each pass draws a half circle on one side and, with the offsets negated, one on the other, so
  // it covers two steps. With n = 8, three passes and the two straight ends make up the eight
  // steps.
  for (int i = 0; i < n / 2 - 1; ++i) {
    for (int k = 11; k >= 0; --k) HdLineTo(c.x + off[k][0], c.y + off[k][1]);
    c = QvxPoint{c.x + stepx, c.y + stepy};
    for (int k = 0; k < 12; ++k) HdLineTo(c.x - off[k][0], c.y - off[k][1]);
    c = QvxPoint{c.x + stepx, c.y + stepy};
  }
  HdLineTo(p2.x, p2.y);
}

void QvxDrawArrowHead(const QvxPoint& tip, const QvxPoint& base, int size, int kind) {
  // A negative size is the half-width itself. Otherwise it scales with g_unit: 8000 and size 2
  // give 1000.
  int32_t half = size < 0 ? -size : size * (g_unit / 4) / 4;
  QvxPoint w;
  QvxPerpendicular(tip, base, half, &w);
  QvxPoint b1{base.x + w.x, base.y + w.y}, b2{base.x - w.x, base.y - w.y};
  if (kind == -1) {
    Line(tip, b1);
    Line(tip, b2);
    return;
  }
  int32_t pts[4][2] = {{tip.x, tip.y}, {b1.x, b1.y}, {b2.x, b2.y}, {tip.x, tip.y}};
  HdPolygon(4, pts, kind == 1 ? 1 : 0);
}

namespace {
// Styles 1 to 3 have size 1, styles 4 to 6 size 2, and so on; style 0 equals style 3. The
// remainder picks the kind: open strokes, filled or outlined, so style 4 is a filled head of size
// 2.
void HeadStyle(int style, int* size, int* kind) {
  static const int kKinds[3] = {-1, 1, 0};
  *size = style == 0 ? 1 : (style - 1) / 3 + 1;
  *kind = kKinds[style % 3];
}
}  // namespace

void QvxDrawArrowLine(const uint8_t* o) {
  QvxPoint p1{GobjGet32(o, gobj::kX1), GobjGet32(o, gobj::kY1)};
  QvxPoint p2{GobjGet32(o, gobj::kX2), GobjGet32(o, gobj::kY2)};
  int size, kind;
  HeadStyle(o[gobj::kHeadStyle], &size, &kind);
  int32_t r = Trunc((size * 2500 / 3) * 3.0);
  QvxPoint a = p1, b = p2;
  if (o[gobj::kArrowFlags] & 1) {
    QvxPoint base = QvxPointAt(p2, QvxPointBearing(p1, p2) + 3.1415927, r);
    QvxDrawArrowHead(p2, base, size, kind);
    // A closed head has the shaft stop at its base, while an open one needs the shaft to run on to
    // the tip.
    if (kind != -1) b = base;
  }
  if (o[gobj::kArrowFlags] & 2) {
    QvxPoint base = QvxPointAt(p1, QvxPointBearing(p1, p2), r);
    QvxDrawArrowHead(p1, base, size, kind);
    if (kind != -1) a = base;
  }
  Line(a, b);
}

void QvxDrawArc(const uint8_t* o) {
  int32_t x1 = GobjGet32(o, gobj::kX1), y1 = GobjGet32(o, gobj::kY1);
  int32_t x2 = GobjGet32(o, gobj::kX2), y2 = GobjGet32(o, gobj::kY2);
  QvxPoint c{static_cast<int32_t>((static_cast<int64_t>(x1) + x2) / 2),
             static_cast<int32_t>((static_cast<int64_t>(y1) + y2) / 2)};
  double rx = std::llabs(static_cast<int64_t>(x2) - x1) / 2;
  double ry = std::llabs(static_cast<int64_t>(y2) - y1) / 2;
  double a = GobjGet16(o, gobj::kStartAngle) / 360.0 * 6.283185308;
  double e = GobjGet16(o, gobj::kEndAngle) / 360.0 * 6.283185308;
  // The arc is drawn from a down to e, so a must be the larger. Start 0 and end 90 become 360 down
  // to 90, a sweep of 270 degrees in 33 segments; equal angles give the full ellipse.
  if (e >= a) a += 6.283185308;
  int n = Trunc((a - e) / 0.14);
  if (n < 1) n = 1;
  if (n > 200) n = 200;
  double seg = (a - e) / n;
  auto point = [&](int i) {
    double t = a - i * seg;
    return QvxPoint{Trunc(c.x + rx * std::sin(t)), Trunc(c.y - ry * std::cos(t))};
  };
  int size, kind;
  HeadStyle(o[gobj::kArcHeadStyle], &size, &kind);
  int flags = o[gobj::kArcArrows];
  int skip_start = 0, skip_end = 0;
  // The head's base is the point two segments along the arc, so at least two segments are needed.
  // The negative size passes half the tip-to-base distance as the half-width.
  if ((flags & 1) && n >= 2) {
    QvxPoint tip = point(0), base = point(2);
    QvxDrawArrowHead(tip, base, -static_cast<int>(QvxPointDistance(tip, base) / 2), kind);
    if (kind != -1) skip_start = 2;
  }
  if ((flags & 2) && n >= 2) {
    QvxPoint tip = point(n), base = point(n - 2);
    QvxDrawArrowHead(tip, base, -static_cast<int>(QvxPointDistance(tip, base) / 2), kind);
    if (kind != -1) skip_end = 2;
  }
  QvxPoint p = point(skip_start);
  HdMoveTo(p.x, p.y);
  // Segments under a closed head are left out. With closed heads at both ends and n of 4 or less,
  // this loop draws nothing.
  for (int i = skip_start + 1; i <= n - skip_end; ++i) {
    p = point(i);
    HdLineTo(p.x, p.y);
  }
}

void QvxDrawRoundRect(const uint8_t* o) {
  int32_t x1 = GobjGet32(o, gobj::kX1), y1 = GobjGet32(o, gobj::kY1);
  int32_t x2 = GobjGet32(o, gobj::kX2), y2 = GobjGet32(o, gobj::kY2);
  // For this object the two angle fields hold the width and height of the corner ellipse.
  int32_t rx = GobjGet16(o, gobj::kStartAngle) / 2, ry = GobjGet16(o, gobj::kEndAngle) / 2;
  double t = 0;
  // t carries over between calls: each corner turns it back by nine steps of 10 degrees, and the
  // next one starts there. The four calls must therefore keep their order.
  auto arc = [&](int32_t cx, int32_t cy) {
    for (int i = 0; i < 9; ++i) {
      t -= 0.17453292522222222;
      HdLineTo(Trunc(cx + rx * std::sin(t)), Trunc(cy - ry * std::cos(t)));
    }
  };
  HdMoveTo(x2 - rx, y1);
  HdLineTo(x1 + rx, y1);
  arc(x1 + rx, y1 + ry);
  HdLineTo(x1, y2 - ry);
  arc(x1 + rx, y2 - ry);
  HdLineTo(x2 - rx, y2);
  arc(x2 - rx, y2 - ry);
  HdLineTo(x2, y1 + ry);
  arc(x2 - rx, y1 + ry);
}

void QvxDrawAtomMark(const QvxPoint& centre, int32_t radius, int fill) {
  int32_t pts[37][2];
  // Points are 10 degrees apart, and the 37th falls on the first again to close the outline.
  for (int i = 0; i < 37; ++i) {
    double a = i * 0.17453292522222222;
    pts[i][0] = Trunc(centre.x + radius * std::sin(a));
    pts[i][1] = Trunc(centre.y + radius * std::cos(a));
  }
  HdPolygon(37, pts, fill);
}
