// Change tracking and repaint areas.
#include "sketch/tools/selection_handles.h"
#include "core/ole/ole1_server.h"
#include "sketch/model/change_tracking.h"

#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/obj_types.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/object_bounds.h"
#include "sketch/model/tree_utils.h"
#include "core/drawing/drawing_targets.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/window_data_access.h"

namespace {
Sketch* Child(Sketch* s, int32_t i) {
  if (!IsContainerType(s->items[i].type) || !s->items[i].rec) return nullptr;
  return SkRec<SkGraphicRec>(s, i)->child;
}

// Bounds are recomputed before the repaint area is requested, so an area derived from them is
// current. Both bits are cleared afterwards, which makes a second call on an unchanged item do
// nothing.
void RefreshItemBounds(Sketch* s, int32_t i) {
  if (s->items[i].flags & kItemBoundsDirty) CalcObjectBounds(s, i);
  s->items[i].flags &= ~kItemBoundsDirty;
  if (s->items[i].flags & kItemRepaint) {
    SkRect area;
    if (GetObjRepaintArea(s, i, &area)) AddToRepaintRect(s, area);
    s->items[i].flags &= ~kItemRepaint;
  }
}

// Works depth first: a child sketch is brought up to date before its container, whose bounds
// depend on it. A child reports through its kSketchModified bit, which the container's level
// reads, clears and passes on as its own.
void UpdateLevel(Sketch* s, bool boundsOnly) {
  bool modified = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    uint32_t& f = s->items[i].flags;
    if (Sketch* c = Child(s, i)) {
      UpdateLevel(c, boundsOnly);
      bool childModified = (c->flags & kSketchModified) != 0;
      if (boundsOnly) {
        if ((f & kItemBoundsDirty) || childModified) {
          f |= kItemBoundsDirty;
          CalcObjectBounds(s, i);
          c->flags &= ~kSketchModified;
          modified = true;
        }
        // The bounds-only pass does not itself clear kItemBoundsDirty or touch the repaint bits,
        // so a later full pass still finds the item and collects its area.
        continue;
      }
      if ((f & kItemChanged) || childModified) {
        if (childModified) {
          f |= kItemBoundsDirty;
          modified = true;
        } else if (f & kItemBoundsDirty) {
          modified = true;
        }
        RefreshItemBounds(s, i);
        c->flags &= ~kSketchModified;
      }
    } else if (boundsOnly) {
      if (f & kItemBoundsDirty) {
        CalcObjectBounds(s, i);
        modified = true;
      }
    } else if (f & kItemChanged) {
      if (f & kItemBoundsDirty) modified = true;
      RefreshItemBounds(s, i);
    }
  }
  // The bit is only raised here. At the root no parent level consumes it, so it stays set for
  // callers such as RefreshSketch.
  if (modified) {
    s->flags |= kSketchModified;
    SetBracketUpdateFlag(1);
  }
}
}  // namespace

void UpdateChangedObjs(Sketch* s) {
  if (!s || !IsVirtualDrawing()) return;
  UpdateLevel(s, false);
}

void RecalcChangedBounds(Sketch* s) {
  if (s) UpdateLevel(s, true);
}

int UpdateChangedObjsModified(Sketch* s) {
  UpdateChangedObjs(s);
  return s && (s->flags & kSketchModified) ? 1 : 0;
}

int InvalidateChangedArea(Sketch* s) {
  if (!s) return 0;
  UpdateChangedObjs(s);
  SkRect r;
  if (!GetRepaintRect(s, &r)) return 0;
  // The area grows by one handle unit on each side: with a unit of 3, a span of 10 to 50 becomes 7
  // to 53.
  int32_t m = GetHandleUnit();
  r.left -= m;
  r.top -= m;
  r.right += m;
  r.bottom += m;
  RECT area{r.left, r.top, r.right, r.bottom};
  QELInvalidateRect(&area, 1);
  // Emptied once handed over, or the next call would invalidate the same area again.
  ClearRepaintRect(s);
  return 1;
}

int RefreshSketch(Sketch* s) {
  if (!InvalidateChangedArea(s)) return 0;
  // A change that only needs repainting, with no bounds changed, stops here without a
  // notification.
  if (!(s->flags & kSketchModified)) return 0;
  return NotifyOle1ServerDoc(GetSketchWindow(), 5);
}

Sketch* DeleteObj(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item)) return s;
  // The item is marked changed while its resources still exist, then flagged and freed. It keeps
  // its slot in the array, so the indices that other records hold stay valid.
  MarkObjChanged(s, item);
  s->items[item].flags |= kItemDeleted;
  FreeObjResources(s, item);
  s->flags |= kSketchModified;
  return s;
}

int IsSketchEmpty(Sketch* s) { return !s || s->itemCount == 0 ? 1 : 0; }

namespace {
void LockTree(Sketch* s, bool lock, bool all) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    // A taken container takes its whole contents with it. The children of a container that is not
    // taken are still searched for selected items of their own.
    bool take = all || (s->items[i].flags & kItemSelected);
    if (take) {
      if (lock)
        s->items[i].flags |= kItemLocked;
      else
        s->items[i].flags &= ~kItemLocked;
    }
    if (Sketch* c = Child(s, i)) LockTree(c, lock, take);
  }
}
}  // namespace

void LockSelectedObjs(Sketch* s) {
  if (!s) return;
  LockTree(s, true, false);
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemCropMode);
}

void UnlockSelectedObjs(Sketch* s) {
  if (s) LockTree(s, false, false);
}
