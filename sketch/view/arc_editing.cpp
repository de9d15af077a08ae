// Circular-arc editing geometry.
#include "sketch/view/arc_editing.h"

#include "core/drawing/drawing_layer.h"
#include "core/geometry/plane_geometry.h"
#include "sketch/model/sketch.h"
#include "sketch/view/arrowheads.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/geometry_ops.h"

#include <algorithm>
#include <utility>

namespace {

// Computes the geometry of a circular arc while it is dragged, moved or mapped between rectangles.
// circArc holds the start, the end and the middle point, corner the centre, geom the circle's
// rectangle, and plusFlag marks an arc treated as straight. MoveCircArcPoint applies one step of a
// drag that InitCircArcDrag prepared, with arcKind naming the point that moves. After a change of
// the points the centre has to be worked out before the rectangle, since RecalcCircArcRect
// measures the radius from the centre.
int32_t Dist(SkPoint a, SkPoint b) { return PointDistance(ToDrawPoint(a), ToDrawPoint(b)); }

SkPoint Plus(SkPoint a, SkPoint d) { return SkPoint{a.x + d.x, a.y + d.y}; }

// The midpoint with each coordinate halved towards zero.
SkPoint Half(SkPoint a, SkPoint b) {
  // The sum is formed in 64 bits, so two coordinates near the int32_t limit do not overflow. For
  // example, -3 and 0 give -1, not -2.
  return SkPoint{static_cast<int32_t>((static_cast<int64_t>(a.x) + b.x) / 2),
                 static_cast<int32_t>((static_cast<int64_t>(a.y) + b.y) / 2)};
}

SkRect Around(SkPoint c, int32_t r) { return SkRect{c.x - r, c.y - r, c.x + r, c.y + r}; }

SkGraphicRec* ArcOf(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || s->items[i].type != kObjCircArc || !s->items[i].rec) return nullptr;
  return SkRec<SkGraphicRec>(s, i);
}

SkPoint OntoCircle(const SkRect& r, SkPoint p) {
  RECT q{r.left, r.top, r.right, r.bottom};
  POINT out{p.x, p.y};
  OvalPointToward(&q, ToDrawPoint(p), &out);
  return ToSkPoint(out);
}

}  // namespace

// Compares the directions from the centre to the end and to the start, so it has to be taken again
// whenever corner or either end changes.
int32_t CircArcAngleSign(const SkGraphicRec* arc) {
  return SegmentTurnSign(arc->corner, arc->circArc[1], arc->corner, arc->circArc[0]);
}

void RecalcCircArcCentre(SkGraphicRec* arc) {
  SkPoint c{};
  int32_t r = 0;
  // When no circle fits, or its radius reaches kArcMaxRadius, corner keeps its old value and only
  // the flag changes.
  if (ArcCenterFromChord(arc->circArc[0], arc->circArc[1], arc->circArc[2], &c, &r) != 0 && r < kArcMaxRadius) {
    arc->corner = c;
    arc->plusFlag = 0;
  } else {
    arc->plusFlag = 1;
  }
}

void RecalcCircArcRect(SkGraphicRec* arc) { arc->geom = Around(arc->corner, Dist(arc->corner, arc->circArc[2])); }

void InitCircArcDrag(SkPoint start, SkGraphicRec* arc) {
  arc->arcKind = kArcMovesPoint1;
  arc->plusFlag = 1;
  arc->circArc[0] = arc->circArc[1] = arc->circArc[2] = start;
  arc->corner = start;
  arc->geom = SkRect{0, 0, 0, 0};
}

void InitArcArrowFields(SkGraphicRec* arc, ArrowParams* params, int plain) {
  if (plain) {
    if (params) {
      params->style = 0;
      params->position = 0;
      params->headLength = 0;
      params->headWidth = 0;
    }
    arc->hdr.arrowWord &= ~0xFFFFu;
    arc->hdr.arrowLength = 0;
    arc->hdr.arrowWidth = 0;
    return;
  }
  if (!params) return;
  // Style goes into bits 0 to 7 and position into bits 8 to 15, the upper half being kept: style 2
  // with position 3 gives 0x0302 in the low half.
  arc->hdr.arrowWord = (arc->hdr.arrowWord & ~0xFFFFu) | (static_cast<uint32_t>(params->style) & 0xFF) |
                       ((static_cast<uint32_t>(params->position) & 0xFF) << 8);
  arc->hdr.arrowLength = static_cast<int32_t>(params->headLength);
  arc->hdr.arrowWidth = static_cast<int32_t>(params->headWidth);
}

void MoveCircArcPoint(SkGraphicRec* arc, SkPoint d) {
  SkPoint* pts = arc->circArc;
  if (arc->arcKind == kArcMovesMiddle) {
    SkPoint v{};
    ProjectOntoNormal(d, pts[0], pts[1], &v);
    pts[2] = Plus(pts[2], v);
    RecalcCircArcCentre(arc);
    if (arc->plusFlag) arc->corner = Plus(arc->corner, v);
    arc->geom = Around(arc->corner, std::min(Dist(arc->corner, pts[2]), kArcMaxRadius));
    return;
  }
  bool first = arc->arcKind != kArcMovesPoint2;
  SkPoint& P = first ? pts[0] : pts[1];
  SkPoint F = first ? pts[1] : pts[0];
  int32_t s = first ? -1 : 1;
  // The turn and angle signs describe the arc before this step, so they are read before P moves.
  int32_t t = CircArcTurn(arc);
  int32_t a = CircArcAngleSign(arc);
  P = Plus(P, d);
  SkPoint M = Half(P, F);
  int32_t R = std::min(Dist(pts[2], arc->corner), kArcMaxRadius);
  int32_t c = Dist(F, P);
  SkPoint T = P;
  if (R > 0) OffsetPerpendicular(arc->corner, F, F, t * 1000 * s, &T);

  // A short chord puts the arc back to radius 0, so a later motion chooses the direction afresh.
  // With t equal to a and R 150, a chord of 60 qualifies (21600 < 27000) and one of 80 does not
  // (28800).
  if ((R == 0 || (t == a && static_cast<int64_t>(c) * 360 < static_cast<int64_t>(R) * 180)) && c < 100) {
    arc->corner = M;
    pts[2] = M;
    return;
  }
  if (R == 0) {
    // The first motion of 100 units or more fixes the tangent at F.
    SkPoint centre = F;
    // A centre kArcMaxRadius away stands for a straight arc while still recording the tangent for
    // the next step.
    OffsetPerpendicular(F, T, F, kArcMaxRadius, &centre);
    arc->corner = centre;
    pts[2] = M;
    arc->plusFlag = 1;
    return;
  }
  SkPoint Q{};
  ProjectPointOnLine(P, F, arc->corner, &Q);
  SkPoint C2 = arc->corner;
  int32_t R2 = 0;
  int g = ArcCenterFromSagitta(P, F, Q, &C2, &R2);
  // A bent arc stays bent up to kArcMaxRadius, but a straight one bends only when the radius is
  // under three times the chord, for instance under 600 for a chord of 200. The gap keeps small
  // motions from flipping the arc between the two.
  bool bends = g != 0 && R2 < kArcMaxRadius &&
               (!arc->plusFlag || static_cast<int64_t>(R2) * 120 < static_cast<int64_t>(c) * 360);
  if (bends) {
    arc->corner = C2;
    arc->plusFlag = 0;
    int32_t k = SegmentTurnSign(arc->corner, T, arc->corner, F);
    // The angle sign of the new circle: the new centre may lie across the
    // chord from the old one (a straight arc's far centre flips over when
    // the pointer passes to the other side of the tangent), and the old
    // sign would then put the middle point on the long way round.
    a = CircArcAngleSign(arc);
    // The direction from the centre to M is usable only while M is well away from the centre. For
    // a half circle, R2 100 and c 200, the two coincide, so the perpendicular to the chord is used
    // instead.
    if (R2 > c) {
      PointAlongSegment(arc->corner, R2 * k * a * s, M, Dist(arc->corner, M), &pts[2]);
    } else {
      SkPoint q = arc->corner;
      OffsetPerpendicular(P, F, arc->corner, R2 * k, &q);
      pts[2] = q;
    }
    return;
  }
  bool same = t == a;
  arc->plusFlag = 1;
  int side = 1;
  if (g != 0 && R2 < kArcMaxRadius &&
      SegmentTurnSign(arc->corner, T, arc->corner, F) != SegmentTurnSign(C2, T, C2, F))
    side = -1;
  SkPoint centre = arc->corner;
  // The centre stays on the line through F, so the tangent there is kept.
  PointAlongSegment(F, kArcMaxRadius * side, arc->corner, Dist(F, arc->corner), &centre);
  arc->corner = centre;
  if (same) {
    pts[2] = M;
  } else {
    int32_t fc = Dist(F, centre);
    PointAlongSegment(F, fc + 1000, centre, fc, &pts[2]);
  }
}

void ProjectCircArcPoints(SkGraphicRec* arc) {
  for (SkPoint& p : arc->circArc) p = OntoCircle(arc->geom, p);
  RecalcCircArcRect(arc);
}

void DrawCircArcBand(const SkGraphicRec* arc) {
  if (IsArcStraight(arc)) {
    QELMoveTo(arc->circArc[0].x, arc->circArc[0].y);
    QELLineTo(arc->circArc[1].x, arc->circArc[1].y);
    return;
  }
  SkGraphicRec band = *arc;
  RecalcCircArcRect(&band);
  DrawCircArcHeads(&band, arc->hdr.arrowLength, arc->hdr.arrowWidth);
}

void GetCircArcPoint(const SkGraphicRec* arc, int32_t n, SkPoint* out) {
  if (!arc || !out) return;
  if (n >= 1 && n <= 3) *out = arc->circArc[n - 1];
  if (n == 4) *out = arc->corner;
}

void SetCircArcPoint(SkGraphicRec* arc, int32_t n, SkPoint p) {
  if (!arc) return;
  if (n >= 1 && n <= 3) arc->circArc[n - 1] = p;
  if (n == 4) arc->corner = p;
}

void SetCircArcCtrlPoint(Sketch* s, int32_t i, int32_t n, SkPoint p) {
  SkGraphicRec* g = ArcOf(s, i);
  if (!g) return;
  if (!IsArcStraight(g) && n >= 1 && n <= 3) p = OntoCircle(g->geom, p);
  SetCircArcPoint(g, n, p);
}

void MoveCircArcCentre(Sketch* s, int32_t i, int32_t dx, int32_t dy) {
  if (SkGraphicRec* g = ArcOf(s, i)) g->corner = SkPoint{g->corner.x + dx, g->corner.y + dy};
}

void MapCircArc(Sketch* s, int32_t i, const SkRect& from, const SkRect& to) {
  SkGraphicRec* g = ArcOf(s, i);
  if (!g) return;
  SkPoint a{g->geom.left, g->geom.top}, b{g->geom.right, g->geom.bottom};
  MapSegmentBetweenRects(&a, &b, from, to);
  for (SkPoint& p : g->circArc) MapPointBetweenRects(&p, from, to);
  MapPointBetweenRects(&g->corner, from, to);
  // A straight arc's rectangle runs from its start to its end: ordering it
  // would turn a rising segment into a falling one, and it has no side to
  // keep.
  bool straight = IsArcStraight(g);
  // Mirroring along one axis reverses the arc's sense, so its ends trade places; mirroring along
  // both is a half turn and needs no swap.
  if (!straight && (b.x < a.x) != (b.y < a.y)) std::swap(g->circArc[0], g->circArc[1]);
  g->geom = straight ? SkRect{a.x, a.y, b.x, b.y} : SkNormalRect(SkRect{a.x, a.y, b.x, b.y});
  RecalcCircArcCentre(g);
  // A straight arc that keeps its straight flag keeps its stored rectangle.
  if (straight && !g->plusFlag) RecalcCircArcRect(g);
}

void OffsetCircArc(Sketch* s, int32_t i, int32_t dx, int32_t dy) {
  SkGraphicRec* g = ArcOf(s, i);
  if (!g) return;
  SkPoint d{dx, dy};
  g->geom = SkRect{g->geom.left + dx, g->geom.top + dy, g->geom.right + dx, g->geom.bottom + dy};
  for (SkPoint& p : g->circArc) p = Plus(p, d);
  g->corner = Plus(g->corner, d);
  RecalcCircArcCentre(g);
  if (IsArcStraight(g)) return;
  RecalcCircArcRect(g);
  // The centre was worked out anew and may differ by rounding, so the ends are put back on the
  // circle.
  g->circArc[0] = OntoCircle(g->geom, g->circArc[0]);
  g->circArc[1] = OntoCircle(g->geom, g->circArc[1]);
}

void SetCircArcMode(SkGraphicRec* arc, int32_t mode) {
  if (arc) arc->arcKind = mode;
}
int32_t GetCircArcStraightFlag(const SkGraphicRec* arc) { return arc ? arc->plusFlag : 0; }
void SetCircArcStraightFlag(SkGraphicRec* arc, int32_t flag) {
  if (arc) arc->plusFlag = flag;
}

void CopyCircArcGeometry(const SkGraphicRec* from, SkGraphicRec* to) {
  if (!from || !to) return;
  // The arrow fields in hdr are not copied, so the target keeps its own.
  to->arcKind = from->arcKind;
  to->plusFlag = from->plusFlag;
  to->geom = from->geom;
  for (int k = 0; k < 3; ++k) to->circArc[k] = from->circArc[k];
  to->corner = from->corner;
}
