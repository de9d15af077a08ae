// Headless stand-in of the sketch view: bounds from the records' own
// geometry.
#include "sketch/seams/view_seam.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"

int32_t GetDefaultFontIndex() { return 0; }
int32_t GetSelectionHandleSize() { return 3; }
double GetStdBondLength() { return 198.4248; }

void GetDefaultLabelExtent(const char* text, int32_t* width, int32_t* height) {
  // Without font metrics a character counts as 60 units wide, 120 high.
  int32_t n = 0;
  while (text && text[n]) ++n;
  // "Abc" gives 180 by 120; a null text counts as empty, with width 0 and height 120.
  if (width) *width = 60 * n;
  if (height) *height = 120;
}

// Sets the box by item type. A type without a case keeps its old box but still loses its dirty
// flag at the end.
void CalcObjectBounds(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item) || !s->items[item].rec) return;
  SkObjHeader* h = SkHeader(s, item);
  switch (SkType(s, item)) {
    case kObjAtom: {
      auto* a = SkRec<SkAtom>(s, item);
      // An atom's box is the single point of its position, with no room for a label.
      h->bounds = {a->xInt, a->yInt, a->xInt, a->yInt};
      break;
    }
    case kObjBond: {
      auto* b = SkRec<SkBond>(s, item);
      // The box comes from the atoms' positions, not their boxes, so the atoms need no
      // recalculation first. If either end is not a valid atom, the old box stays.
      if (SkValidItem(s, b->atom1) && SkValidItem(s, b->atom2) &&
          SkType(s, b->atom1) == kObjAtom && SkType(s, b->atom2) == kObjAtom) {
        auto* a1 = SkRec<SkAtom>(s, b->atom1);
        auto* a2 = SkRec<SkAtom>(s, b->atom2);
        h->bounds = SkNormalRect({a1->xInt, a1->yInt, a2->xInt, a2->yInt});
      }
      break;
    }
    case kObjRect: case kObjEllipse: case kObjLine: case kObjRxnArrow: {
      h->bounds = SkNormalRect({h->typeWords[0], h->typeWords[1], h->typeWords[2], h->typeWords[3]});
      break;
    }
    case kObjRoundRect: case kObjArc: case kObjChiral: case kObjRLogic: case kObjBracketRect:
    case kObjCircArc:
      h->bounds = SkNormalRect(SkRec<SkGraphicRec>(s, item)->geom);
      break;
    case kObjRxnPlus: case kObjRGroupLabel:
      h->bounds = SkNormalRect(SkRec<SkGraphicRec>(s, item)->labelBox);
      break;
    case kObjSubsketch: case kObjMolGroup: case kObjSchemeGroup: case kObjRGroupGroup: {
      Sketch* c = SkRec<SkGraphicRec>(s, item)->child;
      if (!c) break;
      bool any = false;
      SkRect u = {0, 0, 0, 0};
      for (int32_t i = 0; i < c->itemCount; ++i) {
        if (c->items[i].flags & kItemDeleted || !c->items[i].rec) continue;
        // Dirty children are recomputed first, so a nested group has its new box before it joins
        // the union; a child without the flag is taken as it stands.
        if (c->items[i].flags & kItemBoundsDirty) CalcObjectBounds(c, i);
        SkRect r = SkHeader(c, i)->bounds;
        // The first box replaces the zero rectangle instead of joining it, which keeps the origin
        // out of the union.
        u = any ? SkUnionRect(u, r) : r;
        any = true;
      }
      // A group whose children are all deleted or without records keeps its previous box.
      if (any) h->bounds = u;
      break;
    }
    default:
      break;
  }
  s->items[item].flags &= ~kItemBoundsDirty;
}
