// Arrow objects on screen. A curved arrow (types 2 to 4) has a second
// shaft parallel to A-B at the shaft spacing, on the side of -n where n is
// the right-hand normal of A->B; its band and mid line follow from that.
#include "sketch/view/arrow_drawing.h"

#include "core/drawing/drawing_layer.h"
#include "core/geometry/plane_geometry.h"
#include "core/geometry/splines.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/shape_accessors.h"
#include "sketch/geometry/scaling.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/shape_bands.h"
#include "sketch/view/arrow_objects.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/tools/settings_services.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/arrowheads.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/object_drawing.h"

#include <vector>

namespace {
POINT ToPoint(SkPoint p) { return POINT{p.x, p.y}; }

// The rectangle is read as two ends rather than as a sorted box, so the order of its corners
// carries the arrow's direction.
void LineEnds(Sketch* sketch, int32_t item, POINT* a, POINT* b) {
  SkRect r;
  GetObjBounds(sketch, item, &r);
  *a = POINT{r.left, r.top};
  *b = POINT{r.right, r.bottom};
}

// Head size and spacing come from the caller because DrawArrowObj may already have scaled them;
// the rest is read from the item. The control points stay zero until ComputeArrowControlPoints
// fills them.
ArrowParams ParamsOf(Sketch* sketch, int32_t item, int32_t length, int32_t width, double spacing) {
  SkObjHeader* h = SkHeader(sketch, item);
  ArrowParams p{};
  p.type = GetObjArrowType(sketch, item);
  p.style = GetObjArrowStyle(sketch, item);
  p.position = GetObjArrowDir(sketch, item);
  p.penStyle = h->penStyle;
  p.fillStyle = h->fillStyle;
  p.fillColor = h->fillColor;
  p.headLength = length;
  p.headWidth = width;
  p.shaftSpacing = spacing;
  return p;
}

// The points of a polyline or smooth spline as drawing points.
std::vector<POINT> ObjPoints(Sketch* sketch, int32_t item) {
  std::vector<POINT> pts;
  int32_t n = GetObjPointCount(sketch, item);
  for (int32_t k = 0; k < n; ++k) pts.push_back(ToPoint(GetPolyPoint(sketch, item, k)));
  return pts;
}
}  // namespace

int32_t GetDefaultArrowLength() {
  int32_t setting = GetSettingsArrowLength();
  if (setting > 0) return setting;
  // Unset: the length that goes with the standard bond length becomes the
  // setting.
  int32_t length = static_cast<int32_t>(GetStdBondLength() * 397 / 198.4248);
  // Storing the result fixes it: once it is positive, later calls return the setting and no longer
  // follow the bond length. A bond length of 100 gives 200 after truncation.
  SetSettingsArrowLength(length);
  return length;
}

void ShortenShaftForHeads(POINT* a, POINT* b, int32_t style, int32_t position, double length) {
  if (style == 3 || style == 14) return;
  int32_t d = static_cast<int32_t>(length);
  // Both moves are measured on the original ends. With ends at 0 and 100 and heads of 120, B goes
  // to -20; aiming A at that moved B would send it to -120 instead of 120.
  POINT oa = *a, ob = *b;
  if (position & kHeadAtFinish) *b = AlongLine(ob, d, oa);
  if (position & kHeadAtStart) *a = AlongLine(oa, d, ob);
}

int ComputeArrowControlPoints(POINT a, POINT* b, ArrowParams* p, int snap) {
  if (!b || !p) return 0;
  if (p->type == kArrowSCurve) {
    // The inner two points start as copies of the ends and come back as the curve's control
    // points. The snap flag has no effect on this type.
    POINT pts[4] = {a, a, *b, *b};
    ComputeSCurvePoints(pts);
    p->ctrlA = pts[1];
    p->ctrlB = pts[2];
    return 0;
  }
  int snapped = 0;
  if (snap) {
    // Direction comes first, then length, so the length snap runs along the constrained direction.
    // A change of direction alone still answers 0.
    SkPoint e{b->x, b->y};
    ConstrainArrowDirection(SkPoint{a.x, a.y}, &e);
    *b = POINT{e.x, e.y};
    int32_t want = GetDefaultArrowLength();
    int32_t d = PointDistance(a, *b);
    // The length snaps when it is at most 100 off. With a default of 397, a length of 450 is 53
    // off and becomes 397, while 500 stays. A length of exactly 397 needs no move and answers 0,
    // and a zero length has no direction to move along.
    if (d != want && d - want <= 100 && want - d <= 100 && d > 0) {
      *b = AlongLine(a, want, *b);
      snapped = 1;
    }
  }
  // This follows the snapping because the second shaft must start from the final B. The distances
  // have opposite signs since the second call looks from B back to A, which turns the normal
  // round; both points therefore land on the same side.
  if (p->type >= kArrowDoubleShaft && p->type <= kArrowEquilibrium) {
    int32_t s = static_cast<int32_t>(p->shaftSpacing);
    p->ctrlA = AcrossLine(a, -s, *b);
    p->ctrlB = AcrossLine(*b, s, a);
  }
  return snapped;
}

// Types with a second shaft or an S curve need ctrlA and ctrlB filled by ComputeArrowControlPoints
// beforehand. A broad arrow gets no shaft here.
void DrawArrowShafts(POINT a, POINT b, const ArrowParams& p) {
  if (p.type == kArrowBroad) return;
  if (p.type == kArrowSCurve) {
    POINT pts[4] = {a, p.ctrlA, p.ctrlB, b};
    DrawSpline(pts, 4, 0);
    return;
  }
  // The ends are taken by value, so shortening one shaft changes neither the caller's points nor
  // the other shaft.
  auto shaft = [&](POINT s, POINT e, int32_t position) {
    ShortenShaftForHeads(&s, &e, p.style, position, p.headLength);
    QELMoveTo(s.x, s.y);
    QELLineTo(e.x, e.y);
  };
  // An equilibrium arrow has one head on each shaft, so the first is shortened only at B and the
  // second only at its A end. For other positions both shafts are shortened alike.
  shaft(a, b, p.position == kHeadEquilibrium ? kHeadAtFinish : p.position);
  if (p.type == kArrowDoubleShaft || p.type == kArrowEquilibrium)
    shaft(p.ctrlA, p.ctrlB, p.position == kHeadEquilibrium ? kHeadAtStart : p.position);
}

void DrawArrowFromParams(POINT a, POINT b, const ArrowParams& params) {
  QELPenStyle(static_cast<uint32_t>(params.penStyle));
  if (params.type == kArrowStraight || params.type == kArrowDotted) {
    DrawLineWithHeads(params.style, params.position, a, b, params.headLength, params.headWidth);
    return;
  }
  // A local copy takes the control points, as the caller's record is const. Snap is 0, so B stays
  // where the caller put it.
  ArrowParams p = params;
  ComputeArrowControlPoints(a, &b, &p, 0);
  DrawArrowShafts(a, b, p);
  DrawArrowHeadsFromParams(a, b, p);
}

void DrawLineArrow(Sketch* sketch, int32_t item, int32_t length, int32_t width, double spacing) {
  POINT a, b;
  LineEnds(sketch, item, &a, &b);
  ArrowParams p = ParamsOf(sketch, item, length, width, spacing);
  QELPenStyle(static_cast<uint32_t>(p.penStyle));
  if (p.type == kArrowStraight || p.type == kArrowDotted) {
    DrawLineWithHeads(p.style, p.position, a, b, length, width);
    return;
  }
  // The control points are not stored in the item; they are worked out from its ends at each draw,
  // before the shafts that read them.
  ComputeArrowControlPoints(a, &b, &p, 0);
  DrawArrowShafts(a, b, p);
  DrawArrowHeadsFromParams(a, b, p);
}

int DrawArrowObj(Sketch* sketch, int32_t item, int outline) {
  if (!SkValidItem(sketch, item) || !sketch->items[item].rec) return 0;
  int32_t length = 0, width = 0;
  GetObjArrowSize(sketch, item, &length, &width);
  double factor = 1.0;
  int scaled = GetInteractiveScale(&factor);
  // During interactive scaling the head size, and for lines the shaft spacing, grow by the same
  // factor. Sizes are truncated: 25 at a factor of 1.5 gives 37.
  if (scaled) {
    length = static_cast<int32_t>(length * factor);
    width = static_cast<int32_t>(width * factor);
  }
  int32_t style = GetObjArrowStyle(sketch, item);
  int32_t position = GetObjArrowDir(sketch, item);
  switch (SkType(sketch, item)) {
    case kObjLine:
    case kObjRxnArrow:
      DrawLineArrow(sketch, item, length, width,
                    GetArrowShaftSpacing(sketch, item, nullptr) * (scaled ? factor : 1.0));
      return 1;
    case kObjArc: {
      SkRect r;
      GetObjBounds(sketch, item, &r);
      RECT rect{r.left, r.top, r.right, r.bottom};
      auto* g = SkRec<SkGraphicRec>(sketch, item);
      DrawEllipticArcWithHeads(style, position, g->arcKind, rect, ToPoint(GetArcStart(sketch, item)),
                               ToPoint(GetArcEnd(sketch, item)), length, width);
      return 1;
    }
    case kObjSpline: {
      std::vector<POINT> pts = ObjPoints(sketch, item);
      if (pts.empty()) return 0;
      // The answer tells whether the item was drawn as a polyline; the heads then get 0 as their
      // last argument, otherwise 1 as for a smooth spline.
      int polyline = DrawPolylineObj(sketch, item, pts.data(), static_cast<int32_t>(pts.size()), outline);
      DrawPolylineEndHeads(style, position, pts.data(), static_cast<int32_t>(pts.size()), polyline, length, width,
                           polyline ? 0 : 1);
      return 1;
    }
    case kObjCircArc: {
      auto* g = SkRec<SkGraphicRec>(sketch, item);
      // A straight arc uses its rectangle as a segment, in the corner order FinishCircArcRecord
      // stores; a curved one takes its heads from the record.
      if (IsArcStraight(g)) {
        DrawLineWithHeads(style, position, POINT{g->geom.left, g->geom.top}, POINT{g->geom.right, g->geom.bottom},
                          length, width);
      } else {
        DrawCircArcHeads(g, length, width);
      }
      return 1;
    }
    case kObjSmoothSpline: {
      std::vector<POINT> pts = ObjPoints(sketch, item);
      if (pts.empty()) return 0;
      DrawSpline(pts.data(), static_cast<int32_t>(pts.size()), 0);
      DrawPolylineEndHeads(style, position, pts.data(), static_cast<int32_t>(pts.size()), 0, length, width, 1);
      return 1;
    }
    default:
      return 0;
  }
}

namespace {
// The arrow's ends with each headed end of a double or broad arrow moved
// outwards (sign +1) or pulled in (sign -1) by the head length.
void MoveHeadedEnds(Sketch* sketch, int32_t item, POINT* a, POINT* b, int32_t sign) {
  int32_t type = GetObjArrowType(sketch, item);
  if (type != kArrowDoubleShaft && type != kArrowBroad) return;
  int32_t length = 0, width = 0;
  GetObjArrowSize(sketch, item, &length, &width);
  int32_t position = GetObjArrowDir(sketch, item);
  POINT oa = *a, ob = *b;
  // A negative distance leads away from the other end. With ends at 0 and 100 and a length of 20,
  // a headed finish goes to 120 for sign +1 and to 80 for sign -1.
  if (position & kHeadAtStart) *a = AlongLine(oa, -sign * length, ob);
  if (position & kHeadAtFinish) *b = AlongLine(ob, -sign * length, oa);
}
}  // namespace

void CurvedArrowCorners(Sketch* sketch, int32_t item, POINT corners[4]) {
  if (!corners || !SkValidItem(sketch, item) || !sketch->items[item].rec) return;
  int32_t length = 0, width = 0;
  GetObjArrowSize(sketch, item, &length, &width);
  // Half the head width, rounded up, so an odd width is still covered: 15 gives 8.
  int32_t h = (width + 1) / 2;
  int32_t s = static_cast<int32_t>(GetArrowShaftSpacing(sketch, item, nullptr));
  POINT a, b;
  LineEnds(sketch, item, &a, &b);
  MoveHeadedEnds(sketch, item, &a, &b, 1);
  // Corners 0 and 3 lie h outside the first shaft, at A and B; corners 1 and 2 lie h beyond the
  // second. With spacing 40 and h 8 the band runs from 8 on one side of A-B to 48 on the other, 56
  // in all. The signs differ between the ends because each call looks along the line from its own
  // end.
  corners[0] = AcrossLine(a, h, b);
  corners[3] = AcrossLine(b, -h, a);
  corners[1] = AcrossLine(corners[0], -(s + 2 * h), corners[3]);
  corners[2] = AcrossLine(corners[3], s + 2 * h, corners[0]);
}

void CurvedArrowEndMidpoints(Sketch* sketch, int32_t item, POINT* start, POINT* finish) {
  POINT c[4];
  CurvedArrowCorners(sketch, item, c);
  // Half the short side, rounded up, leads to the line midway between the shafts: in a band 56
  // wide with h 8, 28 from corner 0 is 20 past the first shaft, half of a spacing of 40.
  if (start) *start = AlongLine(c[0], (PointDistance(c[0], c[1]) + 1) / 2, c[1]);
  if (finish) *finish = AlongLine(c[3], (PointDistance(c[3], c[2]) + 1) / 2, c[2]);
}

void CurvedArrowMidLine(SkRect* out, Sketch* sketch, int32_t item, POINT a, POINT b) {
  if (!out || !SkValidItem(sketch, item) || !sketch->items[item].rec) return;
  // The ends come from the caller, not the item, so the line can follow a drag the record does not
  // hold yet. Headed ends are pulled in here, where the band corners push them out.
  MoveHeadedEnds(sketch, item, &a, &b, -1);
  // Rounded up, so a spacing of 45 gives 23.
  int32_t half = (static_cast<int32_t>(GetArrowShaftSpacing(sketch, item, nullptr)) + 1) / 2;
  // The second shaft lies on the -n side of A->B (see the control points).
  POINT ma = AcrossLine(a, -half, b);
  POINT mb = AcrossLine(b, half, a);
  *out = {ma.x, ma.y, mb.x, mb.y};
}
