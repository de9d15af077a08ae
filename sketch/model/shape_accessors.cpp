/*
 * Reads and writes the shape-specific fields of item records behind one shared check of index,
 * record and type. When the check fails, getters return a zero point or 0 and setters do nothing,
 * so callers need not test the type first. Setters store the value only and do not mark the bounds
 * dirty.
 */
#include "sketch/model/shape_accessors.h"

#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"

namespace {
// The -1 defaults fill the places of types the caller does not name.
bool IsType(Sketch* s, int32_t i, int32_t a, int32_t b = -1, int32_t c = -1) {
  if (!SkValidItem(s, i) || !s->items[i].rec) return false;
  int32_t t = s->items[i].type;
  return t == a || t == b || t == c;
}
}  // namespace

void SetObjPoints(Sketch* s, int32_t i, QELGlobalHandle points) {
  if (IsType(s, i, kObjPolygon, kObjSpline, kObjSmoothSpline))
    SkHeader(s, i)->typeWords[0] = static_cast<int32_t>(points);
}

SkPoint GetObjCornerCurve(Sketch* s, int32_t i) {
  if (!IsType(s, i, kObjRoundRect, kObjBracketRect)) return {0, 0};
  return SkRec<SkGraphicRec>(s, i)->corner;
}
void SetObjCornerCurve(Sketch* s, int32_t i, SkPoint curve) {
  if (IsType(s, i, kObjRoundRect, kObjBracketRect)) SkRec<SkGraphicRec>(s, i)->corner = curve;
}

SkPoint GetArcStart(Sketch* s, int32_t i) {
  return IsType(s, i, kObjArc) ? SkRec<SkGraphicRec>(s, i)->arcEnds[0] : SkPoint{0, 0};
}
void SetArcStart(Sketch* s, int32_t i, SkPoint p) {
  if (IsType(s, i, kObjArc)) SkRec<SkGraphicRec>(s, i)->arcEnds[0] = p;
}
SkPoint GetArcEnd(Sketch* s, int32_t i) {
  return IsType(s, i, kObjArc) ? SkRec<SkGraphicRec>(s, i)->arcEnds[1] : SkPoint{0, 0};
}
void SetArcEnd(Sketch* s, int32_t i, SkPoint p) {
  if (IsType(s, i, kObjArc)) SkRec<SkGraphicRec>(s, i)->arcEnds[1] = p;
}

int CanObjBeSmoothed(Sketch* s, int32_t i) { return IsType(s, i, kObjPolygon, kObjSpline) ? 1 : 0; }
// The type check runs first, which also proves the index valid before the flags are read. A
// smoothed flag on any other type counts as 0.
int IsObjSmoothed(Sketch* s, int32_t i) {
  return CanObjBeSmoothed(s, i) && (s->items[i].flags & kItemSmoothed) ? 1 : 0;
}
