// Headless stand-in of the sketch view: one current sketch window set by
// the shell or a test, bounds from the records' own geometry, repaint
// requests counted instead of drawn.
#include "sketch/model/seams/view_seam.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"

namespace {
// ActivateSketchWindow, SetWindowSketch and StubSetSketchWindow change this pair. g_sketch belongs
// to g_window alone, so a lookup with another window must not return it.
void* g_window = nullptr;
Sketch* g_sketch = nullptr;
int g_virtual = 1;
int32_t g_invalidations = 0;
SkRect g_last = {0, 0, 0, 0};
}  // namespace

void* GetSketchWindow() { return g_window; }
// Null and any window other than the current one give null, even while a sketch is set.
Sketch* GetWindowSketch(void* window) { return window && window == g_window ? g_sketch : nullptr; }
void SetWindowSketch(void* window, Sketch* sketch) {
  if (window == g_window) g_sketch = sketch;
}
// Switching to a different window drops the sketch, so SetWindowSketch has to come after this
// call. Activating the window that is already current keeps its sketch.
void ActivateSketchWindow(void* window) {
  if (window != g_window) {
    g_window = window;
    g_sketch = nullptr;
  }
}
int IsVirtualDrawingOn() { return g_virtual; }
void InvalidateSketchArea(const SkRect& area) {
  ++g_invalidations;
  g_last = area;
}
// Raises the same counter as an area request but leaves g_last alone, so the last area may be
// older than the last count.
void InvalidateSketchWindow(void*) { ++g_invalidations; }
void SetSgroupUpdateFlag() {}
int32_t GetDefaultFontIndex() { return 0; }
int32_t GetSelectionHandleSize() { return 3; }

void CalcObjectBounds(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item) || !s->items[item].rec) return;
  SkObjHeader* h = SkHeader(s, item);
  switch (SkType(s, item)) {
    case kObjAtom: {
      auto* a = SkRec<SkAtom>(s, item);
      h->bounds = {a->xInt, a->yInt, a->xInt, a->yInt};
      break;
    }
    case kObjBond: {
      auto* b = SkRec<SkBond>(s, item);
      if (SkValidItem(s, b->atom1) && SkValidItem(s, b->atom2) &&
          SkType(s, b->atom1) == kObjAtom && SkType(s, b->atom2) == kObjAtom) {
        auto* a1 = SkRec<SkAtom>(s, b->atom1);
        auto* a2 = SkRec<SkAtom>(s, b->atom2);
        // The atoms can lie in any order along the bond, so their positions are not yet a proper
        // rectangle.
        h->bounds = SkNormalRect({a1->xInt, a1->yInt, a2->xInt, a2->yInt});
      }
      break;
    }
    case kObjRect: case kObjEllipse: case kObjLine: case kObjRxnArrow: {
      // These types keep their box in the four type words of the header; other types use the same
      // words differently, such as a polygon's point handle in word 0.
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
    // A container's box is the union of its live children's boxes. With no child sketch, or none
    // but deleted or recordless items, the earlier bounds stay.
    case kObjSubsketch: case kObjMolGroup: case kObjSchemeGroup: case kObjRGroupGroup: {
      Sketch* c = SkRec<SkGraphicRec>(s, item)->child;
      if (!c) break;
      bool any = false;
      SkRect u = {0, 0, 0, 0};
      for (int32_t i = 0; i < c->itemCount; ++i) {
        if (c->items[i].flags & kItemDeleted || !c->items[i].rec) continue;
        // Dirty children are computed first, so nested containers are settled from the inside out;
        // a child without the flag contributes its stored bounds.
        if (c->items[i].flags & kItemBoundsDirty) CalcObjectBounds(c, i);
        SkRect r = SkHeader(c, i)->bounds;
        // The first box replaces the zero rectangle instead of joining it. A lone child at {50,
        // 50, 60, 60} therefore gives just that box, not one stretched to the origin.
        u = any ? SkUnionRect(u, r) : r;
        any = true;
      }
      if (any) h->bounds = u;
      break;
    }
    default:
      break;
  }
  s->items[item].flags &= ~kItemBoundsDirty;
}

void StubSetVirtualDrawing(int on) { g_virtual = on; }
void StubSetSketchWindow(void* window, Sketch* sketch) {
  g_window = window;
  g_sketch = sketch;
}
int32_t StubInvalidateCount() { return g_invalidations; }
SkRect StubLastInvalidated() { return g_last; }
