// The current drawing attributes and applying a record to an object.
#include "sketch/tools/current_attributes.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/tools/attributes_common.h"
#include "sketch/tools/nostruct_drawing.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/atom_label_drawing.h"
#include "sketch/view/chiral_flag.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/font_description.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/rlogic_drawing.h"

namespace {

ObjectAttributes g_current;
// True until Current() first runs. The defaults include a pen colour, which is therefore fetched
// at first use and not during program start.
bool g_pending = true;

ObjectAttributes& Current() {
  if (g_pending) {
    InitObjectAttributes(&g_current);
    g_pending = false;
  }
  return g_current;
}

// The record is made on first use, in its reset form.
const SkBond& CurrentBond() {
  static const SkBond bond = [] {
    SkBond b{};
    // Puts 1 in the type field of the packed word; the rest of the word stays zero from the value
    // initialisation.
    b.typeWord = 1u << kBondShiftType;
    b.ringClosure = 0xFFFF;  // the attribute mask: every attribute valid
    return b;
  }();
  return bond;
}

bool IsTextLike(int32_t type) { return type == kObjText || type == kObjDataSgroup; }

}  // namespace

void GetCurrentBondAttrs(SkBond* t) {
  if (!t) return;
  *t = SkBond{};
  // The record was cleared first, so a field this call leaves alone reads as zero and not as the
  // caller's old contents.
  SkGetBondAttrs(&CurrentBond(), t);
}

void InitObjectAttributes(ObjectAttributes* a) {
  // Starts at 0 so that both colours below are defined even if the call leaves it untouched.
  COLORREF pen = 0;
  QELGetPenColor(&pen);
  // Sets every kAttrMask bit, so no mask test in ApplyAttributesToObj skips a value of a default
  // record.
  a->mask = 0xFFFF;
  a->penWidth = 7;
  a->penWidthUnit = 0;
  a->penStyle = 0;
  a->penColor = pen;
  a->fillStyle = 0;
  a->fillColor = pen;
  a->textHAlign = 1;
  a->textVAlign = 16;
  a->arrowWord = 1;
  a->reserved = 7169;
  a->present = 0;
}

void GetCurrentAttributes(ObjectAttributes* out) {
  if (out) *out = Current();
}

void MergeCurrentAttributes(const ObjectAttributes* src) {
  if (!src) return;
  ObjectAttributes& c = Current();
  uint32_t m = src->mask;
  // One bit carries both fields, so a new width is never paired with the old unit.
  if (m & kAttrMaskPenWidth) {
    c.penWidth = src->penWidth;
    c.penWidthUnit = src->penWidthUnit;
  }
  if (m & kAttrMaskPenStyle) c.penStyle = src->penStyle;
  if (m & kAttrMaskPenColor) c.penColor = src->penColor;
  if (m & kAttrMaskFillStyle) c.fillStyle = src->fillStyle;
  if (m & kAttrMaskFillColor) c.fillColor = src->fillColor;
  if (m & kAttrMaskHAlign) c.textHAlign = src->textHAlign;
  if (m & kAttrMaskVAlign) c.textVAlign = src->textVAlign;
  // Three mask bits each replace their own slice of the packed word. With only kAttrMaskArrowPlace
  // set, a current word of 0x1 and a source word of 0x1203 give 0x201.
  if (m & kAttrMaskArrowStyle) c.arrowWord = (c.arrowWord & ~0xFFu) | (src->arrowWord & 0xFFu);
  if (m & kAttrMaskArrowPlace) c.arrowWord = (c.arrowWord & ~0xF00u) | (src->arrowWord & 0xF00u);
  if (m & kAttrMaskOpaque) c.arrowWord = (c.arrowWord & ~0xF000u) | (src->arrowWord & 0xF000u);
  constexpr uint32_t kFollow = kAttrMaskPenWidth | kAttrMaskPenStyle | kAttrMaskPenColor | kAttrMaskFillStyle |
                               kAttrMaskFillColor | kAttrMaskHAlign | kAttrMaskVAlign | kAttrMaskArrowStyle |
                               kAttrMaskArrowPlace | kAttrMaskOpaque;
  // A bit missing from the source is also cleared here, though its value stays stored. A full mask
  // of 0xFFFF merged with a source mask of 0x8 becomes 0xF80A, so later applications write the pen
  // colour but leave the pen width alone.
  c.mask = (c.mask & ~kFollow) | (m & kFollow);
}

void ApplyCurrentAttributes(Sketch* s, int32_t item) { ApplyAttributesToObj(s, item, &Current()); }

// Works from a fresh record, so earlier merges have no influence and the current record stays as
// it is.
void ApplyDefaultAttributes(Sketch* s, int32_t item) {
  ObjectAttributes a;
  InitObjectAttributes(&a);
  ApplyAttributesToObj(s, item, &a);
}

void ApplyAttributesToObj(Sketch* s, int32_t item, const ObjectAttributes* a) {
  if (!a || !SkValidItem(s, item) || !s->items[item].rec) return;
  SkObjHeader* h = SkHeader(s, item);
  int32_t type = SkType(s, item);
  if (a->mask & kAttrMaskPenColor) h->penColor = a->penColor;
  if (a->mask & kAttrMaskPenWidth) {
    h->penWidth = a->penWidth;
    h->penWidthUnit = a->penWidthUnit;
  }
  // Atoms end with width 0 whatever the mask says, so this has to follow the width copy.
  if (type == kObjAtom) h->penWidth = 0;
  if (a->mask & kAttrMaskPenStyle) {
    // Bonds and smoothed polygons or splines get style 0 in place of the requested one.
    bool plain = type == kObjBond ||
                 ((type == kObjPolygon || type == kObjSpline) && (s->items[item].flags & kItemSmoothed));
    h->penStyle = plain ? 0 : a->penStyle;
  }
  // Runs regardless of the mask and clears arrowhead style, placement and opaque bits together;
  // the upper 16 bits survive.
  if (!ObjTypeHasArrowStyle(s, item)) h->arrowWord &= ~0xFFFFu;
  if (ObjCanBeFilled(s, item)) {
    if (a->mask & kAttrMaskFillStyle) h->fillStyle = a->fillStyle;
    if (a->mask & kAttrMaskFillColor) h->fillColor = a->fillColor;
  }
  if (a->mask & kAttrMaskOpaque) {
    // Opacity is kept in the item's flags, not in its header. A word of 0x1001 yields 1 and sets
    // kItemOpaque, except on text-like objects and Sgroups, where the flag is cleared instead.
    bool opaque = ((a->arrowWord >> 12) & 0xF) != 0;
    if (opaque && !IsTextLike(type) && type != kObjSgroup)
      s->items[item].flags |= kItemOpaque;
    else
      s->items[item].flags &= ~kItemOpaque;
  }
  if (IsTextLike(type)) {
    if (a->mask & kAttrMaskHAlign) SetTextObjHAlign(s, item, a->textHAlign);
    if (a->mask & kAttrMaskVAlign) SetTextObjVAlign(s, item, a->textVAlign);
  }
}

// The axes use separate bits, so one number holds both: centre 2 and bottom 64 give 66.
int32_t GetCurrentTextAlign() {
  const ObjectAttributes& c = Current();
  return c.textHAlign | c.textVAlign;
}

void SetCurrentTextAlign(const FontSpec* font) {
  if (!font) return;
  // Writes the two fields without settling the defaults first.
  g_current.textHAlign = font->fontAlign & 7;
  g_current.textVAlign = font->fontAlign & 0x70;
}

void GetCurrentPenColor(uint32_t* out) {
  if (out) *out = Current().penColor;
}

// Expects the value of one axis. Left, top and anything unrecognised, including a combined value
// such as 66, give 0.
int32_t TextAlignToIndex(int32_t v) {
  if (v == 2 || v == 32) return 1;
  if (v == 4 || v == 64) return 2;
  return 0;
}

// Axis 0 is horizontal and 1 vertical: index 2 gives 4 or 64. The 0 returned for bad input is not
// an alignment value.
int32_t TextAlignFromIndex(int32_t index, int32_t axis) {
  if (index < 0 || index > 2) return 0;
  if (axis == 0) return 1 << index;
  if (axis == 1) return 16 << index;
  return 0;
}

void GetCurrentFileAttributes(SkFileAttributes* out) {
  const ObjectAttributes& c = Current();
  out->mask = 0;
  if (c.mask & kAttrMaskPenColor) out->mask |= kAttrPenColor;
  if (c.mask & kAttrMaskFillColor) out->mask |= kAttrFillColor;
  if (c.mask & kAttrMaskPenStyle) out->mask |= kAttrPenStyle;
  if (c.mask & kAttrMaskFillStyle) out->mask |= kAttrFillStyle;
  if (c.mask & kAttrMaskOpaque) out->mask |= kAttrOpacity;
  // Values are copied even where their mask bit is clear, so the mask decides which of them count.
  out->penStyle = c.penStyle;
  out->fillStyle = c.fillStyle;
  out->opaque = ((c.arrowWord >> 12) & 0xF) != 0 ? 1 : 0;
  out->penColor = c.penColor;
  out->fillColor = c.fillColor;
}
