// The Group and Ungroup commands.
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/group_commands.h"

#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/reindex.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/view/object_bounds.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/window_data_access.h"
#include "sketch/tools/edit_objects_frame.h"

namespace {

bool Live(Sketch* s, int32_t i) { return !(s->items[i].flags & kItemDeleted); }

bool IsSelectedMolGroup(Sketch* s, int32_t i) {
  return s->items[i].type == kObjMolGroup && Live(s, i) && (s->items[i].flags & kItemSelected);
}

// The commands call this once before items move and once after, while the indices and flags of
// each state still hold.
void DrawMarksOfSelected(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i) && (s->items[i].flags & kItemSelected)) DrawSelectionMarks(s, i);
}

// Children come first, so that the group's own bounds are worked out after theirs are up to date.
void RecalcGroupBounds(Sketch* s, int32_t g) {
  if (Sketch* c = GetObjChildSketch(s, g))
    for (int32_t i = 0; i < c->itemCount; ++i)
      if (Live(c, i)) CalcObjectBounds(c, i);
  CalcObjectBounds(s, g);
}

// Looks through nested containers at any depth, skipping deleted items together with what they
// hold. A null child sketch answers false, so the recursion needs no test of its own.
bool HoldsSelectedMolGroup(Sketch* s) {
  if (!s) return false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    if (IsSelectedMolGroup(s, i)) return true;
    if (IsContainerObj(s, i) && HoldsSelectedMolGroup(GetObjChildSketch(s, i))) return true;
  }
  return false;
}

}  // namespace

// Moves the records themselves, not copies. It ends by compacting the parent sketch, so item
// indices the caller holds, the target's included, may be stale: with the source at 2 and the
// target at 5, the target is at 4 afterwards.
int MergeMolGroups(Sketch* s, int32_t t, int32_t src) {
  if (!SkValidItem(s, t) || !SkValidItem(s, src) || t == src) return 0;
  Sketch* tc = GetObjChildSketch(s, t);
  Sketch* sc = GetObjChildSketch(s, src);
  // Room is made before any flag or item changes, so a failure here returns 0 with both groups
  // still apart.
  if (!tc || !sc || !GrowSketchItems(tc, sc->itemCount)) return 0;
  // The selection flag serves as the mark of the arrivals for ReindexSketch below, so the target's
  // own items must not carry it.
  for (int32_t i = 0; i < tc->itemCount; ++i) tc->items[i].flags &= ~kItemSelected;
  for (int32_t i = 0; i < sc->itemCount; ++i) {
    if (!Live(sc, i)) continue;
    sc->items[i].flags |= kItemSelected;
    if (sc->items[i].rec) SkHeader(sc, i)->oldIndex = i;
  }
  // The source's items keep their old indices among themselves: the
  // target renumbers the selected (moved) items only.
  for (int32_t i = 0; i < sc->itemCount; ++i)
    if (Live(sc, i)) TransplantObjToSketch(tc, sc, i);
  s->items[src].flags |= kItemDeleted;
  // The child is detached before the source's resources are freed, because sc is still needed
  // here. Its count is then set to 0 so that disposing of it does not touch records that now
  // belong to the target.
  SetObjChildSketch(s, src, nullptr);
  FreeObjResources(s, src);
  sc->itemCount = 0;
  DisposeSketch(sc);
  ReindexSketch(tc, kItemSelected, 1);
  for (int32_t i = 0; i < tc->itemCount; ++i) tc->items[i].flags &= ~kItemSelected;
  SetObjChildSketch(s, t, tc);
  CalcObjectBounds(s, t);
  SetMolType(s, t, kMolTypeNesting);
  CompactSketch(s, 1);
  return 1;
}

int MoveFlaggedObjsInto(Sketch* t, Sketch* src, uint32_t bits) {
  if (!t || !src) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < src->itemCount; ++i)
    if (Live(src, i) && (src->items[i].flags & bits)) ++n;
  // Nothing to move counts as success, and the source is not compacted.
  if (n == 0) return 1;
  if (!GrowSketchItems(t, n)) return 0;
  // A temporary flag tells the arrivals from the items already in the target, whatever flags those
  // carry. It is wiped from the items before the bit is given back.
  uint32_t moved = AllocClearedTempFlag(t, 0);
  for (int32_t i = 0; i < src->itemCount; ++i) {
    if (!Live(src, i) || !(src->items[i].flags & bits)) continue;
    if (src->items[i].rec) SkHeader(src, i)->oldIndex = i;
    int32_t k = TransplantObjToSketch(t, src, i);
    if (k >= 0) t->items[k].flags = (t->items[k].flags & kItemKeepMask) | moved;
  }
  if (moved) {
    ReindexSketch(t, moved, 1);
    SketchFlagsOp(t, kOpAndFlags, 0, ~moved);
    FreeTempFlagBit(moved);
  }
  CompactSketch(src, 1);
  return 1;
}

// The first live chiral flag stays and the later ones go. Compaction waits until the loop is done,
// so the indices stay valid while deleting; with nothing deleted the group is not marked as
// changed.
void KeepOneChiralFlag(Sketch* s, int32_t g) {
  Sketch* c = GetObjChildSketch(s, g);
  if (!c) return;
  bool first = true, deleted = false;
  for (int32_t i = 0; i < c->itemCount; ++i) {
    if (c->items[i].type != kObjChiral || !Live(c, i)) continue;
    if (first) {
      first = false;
      continue;
    }
    DeleteObj(c, i);
    deleted = true;
  }
  if (!deleted) return;
  CompactSketch(c, 1);
  MarkObjChanged(s, g);
}

// The first selected, unlocked mol group becomes the target and the others are merged into it one
// by one. Selected chiral flags and texts of the level then follow it inside.
int32_t GroupSelectedMolGroups(Sketch* s) {
  if (!s) return -1;
  DrawMarksOfSelected(s);
  Sketch* model = FindSelectedModel(s, kItemSelected);
  bool lost = false;
  int32_t target = -1;
  uint32_t mark = AllocClearedTempFlag(s, 0);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsSelectedMolGroup(s, i) || (s->items[i].flags & kItemLocked)) continue;
    if (target < 0) {
      target = i;
      s->items[i].flags |= mark;
      continue;
    }
    // The models are compared before the merge, which disposes of the source's child sketch.
    if (model && !ShareModel(GetObjChildSketch(s, target), GetObjChildSketch(s, i))) lost = true;
    if (!MergeMolGroups(s, target, i)) continue;
    // Compaction may have moved the target: find it by its mark and walk
    // on after it.
    for (int32_t k = 0; k < s->itemCount; ++k)
      if (s->items[k].flags & mark) target = k;
    // The loop's increment then lands just after the target. With the target at 0 and item 1
    // merged, the old item 2 has slid to 1 and is visited next.
    i = target;
  }
  if (lost) ClearSelectedModels(s, kItemSelected);
  if (target >= 0) {
    if (Sketch* c = GetObjChildSketch(s, target)) GroupSketchFragments(c);
    // A scratch flag picks out just these two types, since the selection flag is also on the
    // merged group itself, which must not be moved into its own child.
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (Live(s, i) && (s->items[i].flags & kItemSelected) &&
          (s->items[i].type == kObjChiral || s->items[i].type == kObjText))
        s->items[i].flags |= kItemScratch8;
    MoveFlaggedObjsInto(GetObjChildSketch(s, target), s, kItemScratch8);
    // The merged group is the selected mol group that remains: the one
    // carrying the mark (a locked selected group is no candidate).
    target = -1;
    for (int32_t i = 0; i < s->itemCount && target < 0; ++i)
      if (IsSelectedMolGroup(s, i) && (!mark || (s->items[i].flags & mark))) target = i;
    if (target >= 0) {
      KeepOneChiralFlag(s, target);
      RecalcGroupBounds(s, target);
    }
  }
  if (mark) {
    SketchFlagsOp(s, kOpAndFlags, 0, ~mark);
    FreeTempFlagBit(mark);
  }
  DrawMarksOfSelected(s);
  // When models were lost and the dialog answers 0, an undo of the whole command is requested.
  if (lost && !LostOriginalCoordsDialog(GetSketchWindow())) SetPendingUndoRequest(1);
  return target;
}

int UngroupMolGroupAndRegroup(Sketch* s, int32_t g) {
  if (!SkValidItem(s, g) || s->items[g].type != kObjMolGroup) return 0;
  SetMolType(s, g, kMolTypePlain);
  if (!UngroupMolGroup(s, g)) return 0;
  // Texts give up their molecule index before the fragments are grouped anew.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjText && Live(s, i)) SetObjMolIndex(s, i, -1);
  return GroupSketchFragments(s);
}

int UngroupSelectedMolGroup(Sketch* s) {
  if (!s) return 0;
  DrawMarksOfSelected(s);
  int done = 0;
  // Only the first selected group is opened. The loop stops there because ungrouping changes the
  // item list it walks.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsSelectedMolGroup(s, i)) {
      UngroupMolGroupAndRegroup(s, i);
      done = 1;
      break;
    }
  DrawMarksOfSelected(s);
  return done;
}

void DefineRGroupFromSelection(Sketch* s) {
  if (!HoldsSelectedMolGroup(s)) return;
  OpenCreateObjectDialog(kCreateRGroup);
}

// Only live mol groups are copied out; whatever else the container holds goes with it when it is
// deleted. The copies are made before the deletion, while the child sketch still exists.
int DissolveContainer22(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item) || s->items[item].type != kObjSchemeGroup || !Live(s, item)) return 0;
  if (Sketch* c = GetObjChildSketch(s, item))
    for (int32_t i = 0; i < c->itemCount; ++i)
      if (c->items[i].type == kObjMolGroup && Live(c, i)) CopyObjToSketch(s, c, i);
  MarkObjChanged(s, item);
  DeleteObj(s, item);
  CompactSketch(s, 0);
  return 1;
}

void DissolveRGroupContainers(Sketch* s) {
  if (!s) return;
  // The index advances only when nothing was dissolved. The copies brought up are mol groups, so
  // they cannot match the container test and the loop ends.
  for (int32_t i = 0; i < s->itemCount;) {
    if (s->items[i].type == kObjSchemeGroup && Live(s, i) && HoldsSelectedMolGroup(GetObjChildSketch(s, i)) &&
        DissolveContainer22(s, i))
      continue;  // the same index names the next item now
    ++i;
  }
}
