// Arrow types, arrow records and the head cycle.
#include "sketch/view/arrow_objects.h"

#include "sketch/geometry/scaling.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/select_picking.h"
#include "sketch/tools/settings_services.h"
#include "sketch/view/arrow_tools.h"
#include "sketch/view/arrowhead_table.h"

#include <cmath>

namespace {
bool IsLineOrArrow(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && (s->items[i].type == kObjLine || s->items[i].type == kObjRxnArrow);
}

bool Is3DNormal(Sketch* s, int32_t i) { return SkValidItem(s, i) && s->items[i].type == kObj3DNormal; }

// The two points whose distance is the arrow's length: the geometry
// rectangle's corners, the bounding box's for polylines and splines.
void LengthCorners(Sketch* s, int32_t i, SkRect* r) {
  // The item must already be checked by the caller, as its type is read directly.
  int32_t t = s->items[i].type;
  if (t == kObjSpline || t == kObjSmoothSpline) {
    *r = SkHeader(s, i)->bounds;
    return;
  }
  GetObjBounds(s, i, r);
}
}  // namespace

int32_t GetArrowType(Sketch* s, int32_t i) { return IsLineOrArrow(s, i) ? GetObjArrowType(s, i) : -1; }

void SetArrowType(Sketch* s, int32_t i, int32_t type) {
  if (IsLineOrArrow(s, i)) SetObjArrowType(s, i, type);
}

void ConstrainArrowDirection(SkPoint a, SkPoint* b) {
  if (!b) return;
  SkRealPoint q{static_cast<double>(b->x), static_cast<double>(b->y)};
  // The present distance is handed on so that only the direction changes. The result is truncated
  // towards zero when stored, so 70.7 becomes 70 and the final distance can be slightly shorter.
  double length = std::hypot(q.x - a.x, q.y - a.y);
  ConstrainPointFromAnchor(SkRealPoint{static_cast<double>(a.x), static_cast<double>(a.y)}, &q, length, 0);
  *b = SkPoint{static_cast<int32_t>(q.x), static_cast<int32_t>(q.y)};
}

bool InitArrowParamsFromTool(ArrowParams* p, int32_t tool) {
  const ArrowToolRow* row = GetArrowToolRow(tool);
  // A refused tool leaves the caller's record untouched; an accepted one resets every field first,
  // so nothing from an earlier tool remains.
  if (!p || !row) return false;
  *p = ArrowParams{};
  p->type = row->type;
  p->style = row->style;
  p->position = row->position;
  p->fillStyle = (tool == 1328 || tool == 1329) ? 1 : 0;
  p->penStyle = row->type == kArrowDotted ? 2 : 0;
  int32_t length = 0, width = 0, spacing = 0;
  GetArrowSizeRow(row->sizeRow, 1.0, &length, &width, &spacing, nullptr, nullptr);
  // These two tools replace the spacing of their size row, so the lines must follow the call that
  // fills it in.
  if (tool == 1312) spacing = 45;
  if (tool == 1313) spacing = 60;
  p->headLength = length;
  p->headWidth = width;
  p->shaftSpacing = spacing;
  // The sizes are virtual units; they are shown in the unit the settings
  // show the default arrow length in.
  p->lengthUnit = p->widthUnit = p->spacingUnit = GetSettingsArrowLengthUnit();
  return true;
}

// Head length, width, position and style go to every kind that can carry heads. Type and spacing
// are set only on lines and reaction arrows, and a type outside the range leaves both as they
// were. Fractions of the head size are dropped.
void ApplyArrowParams(Sketch* s, int32_t i, const ArrowParams& p) {
  if (!SkValidItem(s, i) || !s->items[i].rec || !ObjTypeHasArrowStyle(s, i)) return;
  SetObjArrowSize(s, i, static_cast<int32_t>(p.headLength), static_cast<int32_t>(p.headWidth));
  SetObjArrowUnits(s, i, p.lengthUnit, p.widthUnit);
  SetObjArrowDir(s, i, p.position);
  SetObjArrowStyle(s, i, p.style);
  SkObjHeader* h = SkHeader(s, i);
  h->penStyle = p.penStyle;
  h->fillStyle = p.fillStyle;
  if (p.type >= kArrowStraight && p.type <= kArrowEquilibrium && IsLineOrArrow(s, i)) {
    SetObjArrowType(s, i, p.type);
    SetArrowShaftSpacing(s, i, p.shaftSpacing, p.spacingUnit);
  }
}

// Fields that do not apply keep their old contents: for an arc the type and spacing stay as the
// caller set them, and an unsuitable item changes nothing. The caller should therefore fill in the
// record first.
void ReadArrowParams(Sketch* s, int32_t i, ArrowParams* p) {
  if (!p || !SkValidItem(s, i) || !s->items[i].rec || !ObjTypeHasArrowStyle(s, i)) return;
  int32_t length = 0, width = 0;
  GetObjArrowSize(s, i, &length, &width);
  p->headLength = length;
  p->headWidth = width;
  GetObjArrowUnits(s, i, &p->lengthUnit, &p->widthUnit);
  p->position = GetObjArrowDir(s, i);
  p->style = GetObjArrowStyle(s, i);
  SkObjHeader* h = SkHeader(s, i);
  p->penStyle = h->penStyle;
  p->fillStyle = h->fillStyle;
  if (IsLineOrArrow(s, i)) {
    p->type = GetObjArrowType(s, i);
    if (p->type >= kArrowStraight && p->type <= kArrowEquilibrium) {
      const SkGraphicRec* g = SkRec<SkGraphicRec>(s, i);
      p->shaftSpacing = g->shaftSpacing;
      p->spacingUnit = g->shaftSpacingUnit;
    }
  }
}

int ScaleArrowObjToLength(Sketch* s, int32_t i, int32_t length, int32_t) {
  if (!SkValidItem(s, i) || !s->items[i].rec || !ObjTypeHasArrowStyle(s, i) || Is3DNormal(s, i)) return 0;
  // Arrows without heads and lengths of zero or less are refused before anything changes.
  if (GetObjArrowDir(s, i) <= 0 || length <= 0) return 0;
  SkRect r{};
  LengthCorners(s, i, &r);
  double now = std::hypot(static_cast<double>(r.right) - r.left, static_cast<double>(r.bottom) - r.top);
  if (now <= 0) return 0;
  double f = length / now;
  // The sums are 64-bit so that two large coordinates cannot overflow.
  int32_t cx = static_cast<int32_t>((static_cast<int64_t>(r.left) + r.right) / 2);
  int32_t cy = static_cast<int32_t>((static_cast<int64_t>(r.top) + r.bottom) / 2);
  // A square about the centre onto the same square scaled: every point
  // keeps its direction from the centre.
  constexpr int32_t kHalf = 10000;
  // Scaling an arrow of 200 to 300 gives a factor of 1.5 and h = 15000. Using a square instead of
  // the arrow's own box also serves level and upright arrows, whose box has no height or width to
  // scale by.
  int32_t h = static_cast<int32_t>(std::lround(kHalf * f));
  SkRect from{cx - kHalf, cy - kHalf, cx + kHalf, cy + kHalf};
  SkRect to{cx - h, cy - h, cx + h, cy + h};
  ScaleObjToRect(s, i, from, to, 0);
  MarkObjChanged(s, i);
  return 1;
}

int CycleArrowheadsAtPoint(Sketch* s, int32_t tool, SkPoint point) {
  if (!s) return 0;
  int32_t part = -1, handle = 0;
  Sketch* endLevel = nullptr;
  // A line end the tool can continue takes precedence over the cycle, so this test must come
  // before the search for an object.
  if (FindLineEndToExtend(s, point, tool, &part, &handle, &endLevel) >= 0) return 0;
  Sketch* level = nullptr;
  int32_t i = FindObjectAtPoint(s, point, 0, tool, &level);
  // The object may belong to another level than s, so its index is valid only together with the
  // level returned and all later calls use that.
  if (i < 0 || !level || !ObjTypeHasArrowStyle(level, i)) return 0;
  int32_t dir = GetObjArrowDir(level, i);
  if (dir <= 0 || dir == kHeadEquilibrium || GetObjArrowStyle(level, i) == 0) return 0;
  // Any position other than finish or both goes to finish, which closes the cycle from start.
  int32_t next = dir == kHeadAtFinish ? kHeadAtBoth : dir == kHeadAtBoth ? kHeadAtStart : kHeadAtFinish;
  SetObjArrowDir(level, i, next);
  MarkObjChanged(level, i);
  return 1;
}
