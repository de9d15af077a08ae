/*
 * Reads and writes the arrow attributes of a sketch item. Type and direction are single bytes
 * inside the header's arrowWord, while the shaft spacing and its unit are fields of the graphic
 * record. The tests build on one another: a curved arrow needs both a direction and a type from 2
 * to 4, and the spacing getter answers only for curved arrows. The setters for type and spacing
 * accept any line or reaction arrow.
 */
#include "sketch/model/arrow_accessors.h"

#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_records.h"
#include "sketch/view/arrowhead_table.h"
#include "sketch/model/sketch.h"

#include <cmath>

namespace {
bool IsLineOrArrow(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || !s->items[i].rec) return false;
  int32_t t = s->items[i].type;
  return t == kObjLine || t == kObjRxnArrow;
}

bool SpacingInRange(double v) { return std::isfinite(v) && v >= 0.0 && v <= kMaxArrowShaftSpacing; }
}  // namespace

int32_t GetObjArrowDir(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || !s->items[i].rec) return 0;
  return static_cast<int32_t>((SkHeader(s, i)->arrowWord >> 8) & 0xFF);
}

int32_t GetObjArrowType(Sketch* s, int32_t i) {
  if (!IsLineOrArrow(s, i)) return 0;
  // The type sits in bits 16 to 23 and the direction in bits 8 to 15: an arrowWord of 0x00030100
  // holds type 3 and direction 1.
  return static_cast<int32_t>((SkHeader(s, i)->arrowWord >> 16) & 0xFF);
}

void SetObjArrowType(Sketch* s, int32_t i, int32_t type) {
  if (!IsLineOrArrow(s, i)) return;
  uint32_t& w = SkHeader(s, i)->arrowWord;
  // Only the type byte is replaced, so the direction survives. Values above 255 wrap: 0x103 is
  // stored as 3.
  w = (w & ~0xFF0000u) | ((static_cast<uint32_t>(type) & 0xFF) << 16);
}

void SetDefaultArrowheads(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || !s->items[i].rec) return;
  int32_t length = 0, width = 0;
  GetArrowSizeRowSize(1, &length, &width);
  SetObjArrowSize(s, i, length, width);
  SetObjArrowUnits(s, i, 0, 0);
  SetObjArrowDir(s, i, 1);
  SetObjArrowStyle(s, i, 4);
}

int HasFilledArrowShape(Sketch* s, int32_t i) { return IsLineOrArrow(s, i) && IsBroadArrow(s, i); }

int IsCurvedArrow(Sketch* s, int32_t i) {
  if (!IsLineOrArrow(s, i)) return 0;
  int32_t type = GetObjArrowType(s, i);
  return GetObjArrowDir(s, i) > 0 && type >= 2 && type <= 4;
}

int IsBroadArrow(Sketch* s, int32_t i) { return GetObjArrowType(s, i) == 3; }

double GetArrowShaftSpacing(Sketch* s, int32_t i, int32_t* unit) {
  if (unit) *unit = 0;
  if (!IsCurvedArrow(s, i)) return 0.0;
  const SkGraphicRec* g = SkRec<SkGraphicRec>(s, i);
  if (unit) *unit = g->shaftSpacingUnit;
  return g->shaftSpacing;
}

int SetArrowShaftSpacing(Sketch* s, int32_t i, double spacing, int32_t unit) {
  // The arrow need not be curved here: a spacing can be stored first and reads back as 0 until
  // type and direction make the arrow curved.
  if (!IsLineOrArrow(s, i) || !SpacingInRange(spacing) || unit < 0 || unit > 15) return 0;
  SkGraphicRec* g = SkRec<SkGraphicRec>(s, i);
  g->shaftSpacing = spacing;
  g->shaftSpacingUnit = unit;
  return 1;
}

int ScaleArrowShaftSpacing(Sketch* s, int32_t i, double factor) {
  if (!IsLineOrArrow(s, i)) return 0;
  SkGraphicRec* g = SkRec<SkGraphicRec>(s, i);
  // Checked as a double before truncating, so a huge factor cannot
  // overflow the conversion.
  double v = std::trunc(g->shaftSpacing * factor);
  if (!SpacingInRange(v)) return 0;
  g->shaftSpacing = v;
  return 1;
}
