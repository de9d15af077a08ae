// Common attributes of a selection and text alignment.
#include "sketch/tools/attributes_common.h"

#include "core/styledtext/edit_text.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"

#include <cstring>

namespace {

// Finds which drawing attributes the selected objects share, writes an attributes record back to
// them, and reads or sets text alignment. GatherSelectionAttributes starts from the current
// attributes, lets Gather walk the tree, and then restores the current value wherever the objects
// disagree. Applying goes the other way: ApplyWalk looks for selected items and ApplyAttributesCB
// carries the record down to their contents. Horizontal and vertical text alignment share one
// word, so each getter masks out its own bits and both setters go through SetAlignAxis.
bool IsTextObj(int32_t t) { return t == kObjText || t == kObjDataSgroup; }

// Arcs keep their arrowhead placements 1 and 2 the other way round.
uint32_t Placement(Sketch* s, int32_t i) {
  uint32_t p = (SkHeader(s, i)->arrowWord >> 8) & 0xFF;
  // 3 - p swaps 1 and 2, so an arc stored with 1 compares equal to another object stored with 2.
  if (s->items[i].type == kObjArc && (p == 1 || p == 2)) p = 3 - p;
  return p;
}

uint32_t TextAlign(Sketch* s, int32_t i) {
  EditTextHandle t = GetTextObjText(s, i);
  // An item without text yields 0, which the public getters turn into their defaults.
  return t ? QELEditTextGetAlign(t) : 0;
}

// Running result of the walk. A present bit says that some object has this kind of value, a mask
// bit that all objects met so far agree on it.
struct Gather {
  ObjectAttributes out;
  uint32_t seen = 0;  // present bits met so far

  // Must run after the comparison with the stored value. The mask bit is set only at the first
  // object of a kind, so a disagreement is final: widths 2, 3, 2 set it, clear it and leave it
  // cleared.
  void Take(uint32_t present, uint32_t maskBits) {
    out.present |= present;
    if (!(seen & present)) out.mask |= maskBits;
    seen |= present;
  }

  void Accumulate(Sketch* s, int32_t i) {
    if (!ObjTypeHasPen(s, i)) return;
    SkObjHeader* h = SkHeader(s, i);
    int32_t t = s->items[i].type;
    if (ObjHasPenWidth(s, i)) {
      // The first object with a width supplies the value, and later ones are compared with that
      // one.
      if (!(seen & kPresentPenWidth)) {
        out.penWidth = h->penWidth;
        out.penWidthUnit = h->penWidthUnit;
      } else {
        if (out.penWidth != h->penWidth) out.mask &= ~kAttrMaskPenWidth;
        if (out.penWidthUnit != h->penWidthUnit) out.mask &= ~kAttrMaskWidthUnit;
      }
      Take(kPresentPenWidth, kAttrMaskPenWidth | kAttrMaskWidthUnit);
    }
    if (ObjHasPenStyle(s, i)) {
      if (!(seen & kPresentLineStyle))
        out.penStyle = h->penStyle;
      else if (out.penStyle != h->penStyle)
        out.mask &= ~kAttrMaskPenStyle;
      Take(kPresentLineStyle, kAttrMaskPenStyle);
    }
    if (t != kObjMolGroup) {
      if (!(seen & kPresentPenColor))
        out.penColor = h->penColor;
      else if (out.penColor != h->penColor)
        out.mask &= ~kAttrMaskPenColor;
      Take(kPresentPenColor, kAttrMaskPenColor);
    }
    if (ObjTypeHasArrowStyle(s, i)) {
      uint32_t style = h->arrowWord & 0xFF, place = Placement(s, i);
      if (!(seen & kPresentArrowheads)) {
        // The arrow word packs style in bits 0-7, placement in bits 8-11 and opacity from bit 12.
        // Style 5, placement 2 and opaque make 0x1205. Each writer clears only its own bits, so
        // the others survive.
        out.arrowWord = (out.arrowWord & ~0xFFFu) | style | ((place & 0xF) << 8);
      } else {
        if ((out.arrowWord & 0xFF) != style) out.mask &= ~kAttrMaskArrowStyle;
        if (((out.arrowWord >> 8) & 0xF) != (place & 0xF)) out.mask &= ~kAttrMaskArrowPlace;
      }
      Take(kPresentArrowheads, kAttrMaskArrowStyle | kAttrMaskArrowPlace);
    }
    if (ObjCanBeFilled(s, i)) {
      if (!(seen & kPresentFill)) {
        out.fillStyle = h->fillStyle;
        out.fillColor = h->fillColor;
      } else {
        if (out.fillStyle != h->fillStyle) out.mask &= ~kAttrMaskFillStyle;
        if (out.fillColor != h->fillColor) out.mask &= ~kAttrMaskFillColor;
      }
      Take(kPresentFill, kAttrMaskFillStyle | kAttrMaskFillColor);
    }
    if (ObjHasOpacity(s, i)) {
      // Opacity comes from the item's flags, not from its header like the pen and fill values.
      uint32_t opaque = (s->items[i].flags & kItemOpaque) ? 1u : 0u;
      if (!(seen & kPresentOpacity))
        out.arrowWord = (out.arrowWord & ~0xF000u) | (opaque << 12);
      else if (((out.arrowWord >> 12) & 0xF) != opaque)
        out.mask &= ~kAttrMaskOpaque;
      Take(kPresentOpacity, kAttrMaskOpaque);
    }
    if (IsTextObj(t)) {
      int32_t ha = GetTextObjHAlign(s, i), va = GetTextObjVAlign(s, i);
      if (!(seen & kPresentTextAlign)) {
        out.textHAlign = ha;
        out.textVAlign = va;
      } else {
        if (out.textHAlign != ha) out.mask &= ~kAttrMaskHAlign;
        if (out.textVAlign != va) out.mask &= ~kAttrMaskVAlign;
      }
      Take(kPresentTextAlign, kAttrMaskHAlign | kAttrMaskVAlign);
    }
  }

  // With filtered set only selected items count, but everything inside a counted item does,
  // selected or not. Locked items are skipped together with their contents.
  void Walk(Sketch* s, bool filtered) {
    for (int32_t i = 0; s && i < s->itemCount; ++i) {
      if ((s->items[i].flags & (kItemDeleted | kItemLocked)) || !s->items[i].rec) continue;
      bool passes = !filtered || (s->items[i].flags & kItemSelected);
      if (passes) Accumulate(s, i);
      if (Sketch* c = GetObjChildSketch(s, i)) Walk(c, !passes);
    }
  }
};

void ApplyWalk(Sketch* s, const ObjectAttributes* a) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if ((s->items[i].flags & kItemDeleted) || !s->items[i].rec) continue;
    // The walk stops at a selected item because ApplyAttributesCB goes through the contents
    // itself.
    if (s->items[i].flags & kItemSelected)
      ApplyAttributesCB(s, i, a);
    else if (Sketch* c = GetObjChildSketch(s, i))
      ApplyWalk(c, a);
  }
}

void SetAlignAxis(Sketch* s, int32_t i, uint32_t value, uint32_t axis) {
  if (!SkValidItem(s, i) || !s->items[i].rec) return;
  int32_t t = s->items[i].type;
  if (t == kObjSubsketch) {
    Sketch* c = GetObjChildSketch(s, i);
    // A plain group has no alignment of its own, so the value goes to each item inside, at any
    // depth.
    for (int32_t k = 0; c && k < c->itemCount; ++k) SetAlignAxis(c, k, value, axis);
    return;
  }
  if (!IsTextObj(t)) return;
  EditTextHandle text = GetTextObjText(s, i);
  if (!text) return;
  // Replaces one axis and keeps the other. Setting horizontal 4 on 0x21 gives 4 | 0x20 = 0x24;
  // 0x7F drops stored bits that belong to neither axis.
  QELEditTextSetAlign(text, (value & axis) | (QELEditTextGetAlign(text) & ~axis & 0x7F));
  MarkObjChanged(s, i);
}

}  // namespace

void CopyPenAttrs(Sketch* ds, int32_t di, Sketch* ss, int32_t si) {
  if (!SkValidItem(ds, di) || !SkValidItem(ss, si) || !ds->items[di].rec || !ss->items[si].rec) return;
  SkObjHeader* d = SkRec<SkObjHeader>(ds, di);
  const SkObjHeader* s = SkRec<SkObjHeader>(ss, si);
  d->penWidth = s->penWidth;
  d->penWidthUnit = s->penWidthUnit;
  d->penStyle = s->penStyle;
  d->penColor = s->penColor;
}

// Fills the record from a single item. Fields that do not apply, such as the fill of an object
// that cannot be filled, keep what the caller had in them, so the record should be initialized
// first. An item without a pen leaves it untouched.
void GetItemStyleAttrs(Sketch* s, int32_t i, ObjectAttributes* out) {
  if (!out || !SkValidItem(s, i) || !s->items[i].rec || !ObjTypeHasPen(s, i)) return;
  SkObjHeader* h = SkHeader(s, i);
  out->penWidth = h->penWidth;
  out->penWidthUnit = h->penWidthUnit;
  out->penStyle = h->penStyle;
  out->penColor = h->penColor;
  if (ObjTypeHasArrowStyle(s, i))
    out->arrowWord = (out->arrowWord & ~0xFFFu) | (h->arrowWord & 0xFF) | ((Placement(s, i) & 0xF) << 8);
  if (ObjCanBeFilled(s, i) || s->items[i].type == kObjLine) {
    out->fillStyle = h->fillStyle;
    out->fillColor = h->fillColor;
  }
  out->arrowWord = (out->arrowWord & ~0xF000u) | ((s->items[i].flags & kItemOpaque) ? 0x1000u : 0u);
  // One item agrees with itself, so every mask bit is set.
  out->mask = 0xFFFFFFFFu;
  if (IsTextObj(s->items[i].type)) {
    out->textHAlign = GetTextObjHAlign(s, i);
    out->textVAlign = GetTextObjVAlign(s, i);
  } else {
    // -1 tells the caller that the item has no text alignment.
    out->textHAlign = out->textVAlign = -1;
  }
}

void GatherSelectionAttributes(Sketch* s, ObjectAttributes* out) {
  if (!out) return;
  Gather g;
  GetCurrentAttributes(&g.out);
  // The copy is needed because the walk overwrites the values in g.out.
  ObjectAttributes current = g.out;
  // Take only adds present bits, so those inherited from the current attributes have to go first.
  // The upper 16 bits are passed through.
  g.out.mask &= ~0xFFFFu;
  g.out.present &= ~0xFFFFu;
  g.Walk(s, true);
  // What is not common comes from the current attributes.
  ObjectAttributes& o = g.out;
  // A mask bit is clear both when objects differ and when none has the value, so an empty
  // selection ends up with the current values.
  if (!(o.mask & kAttrMaskPenWidth)) o.penWidth = current.penWidth;
  if (!(o.mask & kAttrMaskWidthUnit)) o.penWidthUnit = current.penWidthUnit;
  if (!(o.mask & kAttrMaskPenStyle)) o.penStyle = current.penStyle;
  if (!(o.mask & kAttrMaskPenColor)) o.penColor = current.penColor;
  if (!(o.mask & kAttrMaskFillStyle)) o.fillStyle = current.fillStyle;
  if (!(o.mask & kAttrMaskFillColor)) o.fillColor = current.fillColor;
  if (!(o.mask & kAttrMaskHAlign)) o.textHAlign = current.textHAlign;
  if (!(o.mask & kAttrMaskVAlign)) o.textVAlign = current.textVAlign;
  if (!(o.mask & kAttrMaskArrowStyle)) o.arrowWord = (o.arrowWord & ~0xFFu) | (current.arrowWord & 0xFF);
  // Parts of the arrow word are restored one by one: 0x1205 with a current word of 0x0103 and
  // differing placements becomes 0x1105.
  if (!(o.mask & kAttrMaskArrowPlace)) o.arrowWord = (o.arrowWord & ~0xF00u) | (current.arrowWord & 0xF00);
  if (!(o.mask & kAttrMaskOpaque)) o.arrowWord = (o.arrowWord & ~0xF000u) | (current.arrowWord & 0xF000);
  *out = o;
}

// A locked item stops the descent, so nothing below it is changed through this call.
void ApplyAttributesCB(Sketch* s, int32_t i, const ObjectAttributes* a) {
  if (!a || !SkValidItem(s, i) || !s->items[i].rec || (s->items[i].flags & kItemLocked)) return;
  if (Sketch* c = GetObjChildSketch(s, i)) {
    for (int32_t k = 0; k < c->itemCount; ++k)
      if (!(c->items[k].flags & kItemDeleted)) ApplyAttributesCB(c, k, a);
    for (int32_t k = 0; k < c->itemCount; ++k)
      if (!(c->items[k].flags & kItemDeleted)) MarkObjChanged(c, k);
    return;
  }
  // Atoms are let through whatever the pen test says.
  if (ObjTypeHasPen(s, i) || s->items[i].type == kObjAtom) {
    ApplyAttributesToObj(s, i, a);
    MarkObjChanged(s, i);
  }
}

void ApplyAttributesToSelection(Sketch* s, const ObjectAttributes* a) {
  if (s && a) ApplyWalk(s, a);
}

// Can be folded over many fonts: an empty name, size -1 and alignment 0 stand for a difference and
// survive further merges.
void MergeFontSpec(FontSpec* f, const FontSpec* o) {
  if (!f || !o) return;
  if (std::strcmp(f->faceName, o->faceName) != 0) f->faceName[0] = 0;
  if (f->fontSize != o->fontSize) f->fontSize = -1;
  // A style bit stays valid only if both fonts define it and agree. Masks 7 and 7 with styles 1
  // and 3 differ in bit 2, leaving mask 5.
  f->fontStyleMask = f->fontStyleMask & o->fontStyleMask & ~(f->fontStyle ^ o->fontStyle);
  if (f->fontAlign != o->fontAlign) f->fontAlign = 0;
}

// Invalid items and items without text also read as 1.
int32_t GetTextObjHAlign(Sketch* s, int32_t i) {
  uint32_t a = SkValidItem(s, i) && s->items[i].rec ? TextAlign(s, i) & 0xF : 0;
  return a ? static_cast<int32_t>(a) : 1;
}

// The value is returned unshifted, as 16, 32 or 64, the same form the setter takes.
int32_t GetTextObjVAlign(Sketch* s, int32_t i) {
  uint32_t a = SkValidItem(s, i) && s->items[i].rec ? TextAlign(s, i) & 0x70 : 0;
  return a ? static_cast<int32_t>(a) : 16;
}

// Bits of value outside the axis are dropped, and a 0 written here reads back as 1.
void SetTextObjHAlign(Sketch* s, int32_t i, int32_t value) { SetAlignAxis(s, i, static_cast<uint32_t>(value), 0xF); }
void SetTextObjVAlign(Sketch* s, int32_t i, int32_t value) { SetAlignAxis(s, i, static_cast<uint32_t>(value), 0x70); }
