// Grouping, ungrouping, model gathering, stacking order and crop mode.
#include "sketch/tools/group_selection.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/reindex.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_extract.h"
#include "sketch/chem/records/bond.h"
#include "sketch/tools/group_commands.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_stack.h"

#include <vector>

namespace {

bool Live(Sketch* s, int32_t i) { return !(s->items[i].flags & kItemDeleted); }

// Goes through every child sketch, deleted items included, so no selection flag survives at any
// depth.
void DeselectTree(Sketch* s) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    s->items[i].flags &= ~kItemSelected;
    DeselectTree(GetObjChildSketch(s, i));
  }
}

// Deleted items do not count, nor does anything inside them.
bool HoldsStructure(Sketch* s) {
  if (!s) return false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i)) continue;
    int32_t t = s->items[i].type;
    if (t == kObjMolGroup || t == kObjNoStruct) return true;
    if (HoldsStructure(GetObjChildSketch(s, i))) return true;
  }
  return false;
}

void ToggleMarks(Sketch* s, int32_t i, int select) {
  if (select) DrawSelectionMarks(s, i);
}

}  // namespace

// The extracted items still carry the selection flag that chose them, so the new sketch is
// deselected at all depths before it is handed out.
Sketch* ExtractSketchPart(Sketch* s, int cut, int renumber) {
  if (!s) return nullptr;
  Sketch* part = ExtractMarkedToSketch(s, kItemSelected, cut, renumber);
  DeselectTree(part);
  return part;
}

// Only ever sets the flag; a sketch without structure keeps the flag it had.
void MarkSketchHasStructure(Sketch* s) {
  if (s && HoldsStructure(s)) s->flags |= kSketchHoldsStructure;
}

int32_t GroupSelection(Sketch* s, int select) {
  if (!s) return -1;
  bool any = false, allMolecules = true;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    // Items with the scratch flag count like selected ones when deciding what kind of group to
    // make.
    if (!Live(s, i) || !(s->items[i].flags & (kItemSelected | kItemScratch8))) continue;
    any = true;
    // One item that is no molecule group, or whose molecule type lies above nesting, is enough to
    // make the result a plain group.
    if (s->items[i].type != kObjMolGroup || GetMolType(s, i) > kMolTypeNesting) allMolecules = false;
  }
  if (!any) return -1;
  if (allMolecules) return GroupSelectedMolGroups(s);

  if (select)
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (Live(s, i) && (s->items[i].flags & kItemSelected)) DrawSelectionMarks(s, i);
  // The group's slot is made before anything is cut out, so that short
  // memory leaves the selection where it was. It is the last item and
  // stays last while the cut compacts the sketch.
  int32_t g = AddSubsketchObj(s, nullptr);
  Sketch* part = g >= 0 ? ExtractSketchPart(s, 1, 1) : nullptr;
  if (!part) {
    if (g >= 0) {
      // The cut gave nothing, so the empty slot, still the last item, is removed again. The marks
      // are then drawn a second time to answer the drawing above.
      s->items[s->itemCount - 1].flags |= kItemDeleted;
      CompactSketch(s, 0);
    }
    if (select)
      for (int32_t i = 0; i < s->itemCount; ++i)
        if (Live(s, i) && (s->items[i].flags & kItemSelected)) DrawSelectionMarks(s, i);
    return -1;
  }
  // The cut has shifted the slot, so its index is taken anew. Five items with two selected put the
  // slot at 5; after the cut four items remain and it is at 3.
  g = s->itemCount - 1;
  MarkSketchHasStructure(part);
  SetObjChildSketch(s, g, part);
  CalcObjectBounds(s, g);
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~(kItemScratch8 | kItemChanged);
  CalcObjectBounds(s, g);
  s->items[g].flags |= kItemSelected;
  ToggleMarks(s, g, select);
  return g;
}

void UngroupSelectionEx(Sketch* s, int select, int keepComplex) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemScratch8;
  // Only the groups selected now are opened: members moved up are not
  // ungrouped again in the same command.
  int32_t remaining = s->itemCount;
  // An opened group vanishes from its place, so the index stays and the limit drops by one. With
  // groups at 0 and 2 of three items, opening the first leaves a limit of 2 and the second group
  // at 1, where it is still reached; the members come after the limit.
  for (int32_t i = 0; i < remaining && i < s->itemCount;) {
    SkObjSlot& slot = s->items[i];
    Sketch* child = GetObjChildSketch(s, i);
    // A group must be live, selected and unlocked. With keepComplex, molecule groups open only
    // when they are nesting groups. The scratch flag marks members brought up by this command and
    // keeps them shut.
    bool take = child && Live(s, i) && !(slot.flags & kItemLocked) && (slot.flags & kItemSelected) &&
                !(keepComplex && slot.type == kObjMolGroup && GetMolType(s, i) != kMolTypeNesting) &&
                !(slot.flags & kItemScratch8);
    if (!take) {
      ++i;
      continue;
    }
    if (select) DrawSelectionMarks(s, i);
    slot.flags &= ~kItemSelected;
    // The child is detached before its container is deleted and compacted away, so from here on
    // the local pointer alone holds it. The slot reference must not be used after CompactSketch,
    // when the entry may belong to another item.
    SetObjChildSketch(s, i, nullptr);
    slot.flags |= kItemDeleted;
    s->flags |= kSketchModified;
    CompactSketch(s, 1);
    --remaining;
    if (!GrowSketchItems(s, child->itemCount)) {
      // No room for the members: the group comes back whole.
      int32_t g = AddSubsketchObj(s, child);
      if (g >= 0) {
        s->items[g].flags |= kItemSelected | kItemChanged;
        ToggleMarks(s, g, select);
      } else {
        DisposeSketch(child);
      }
      continue;
    }
    for (int32_t k = 0; k < child->itemCount; ++k) {
      if (!Live(child, k)) continue;
      child->items[k].flags |= kItemSelected | kItemScratch8;
      // The old index lets ReindexSketch below turn the links among the members into their new
      // places.
      if (child->items[k].rec) SkHeader(child, k)->oldIndex = k;
      TransplantObjToSketch(s, child, k);
    }
    // The records now belong to the parent sketch, so the count is cleared before the empty child
    // is disposed of.
    child->itemCount = 0;
    DisposeSketch(child);
    ReindexSketch(s, kItemScratch8, 1);
    if (select)
      for (int32_t k = 0; k < s->itemCount; ++k)
        if (s->items[k].flags & kItemScratch8) DrawSelectionMarks(s, k);
  }
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~(kItemScratch8 | kItemChanged);
}

void UngroupSelection(Sketch* s) { UngroupSelectionEx(s, 1, 1); }

// Empties up to n selected containers of the level into a new group and deletes them. Selected
// items without a child sketch are passed over and do not count towards n.
int32_t GatherIntoModelGroup(Sketch* s, int32_t n, int asModel) {
  if (!s || n <= 0) return -1;
  Sketch* gathered = NewSketch(n);
  if (!gathered) return -1;
  bool rotated = false;
  int32_t taken = 0;
  for (int32_t i = 0; i < s->itemCount && taken < n; ++i) {
    if (!Live(s, i) || !(s->items[i].flags & kItemSelected)) continue;
    Sketch* child = GetObjChildSketch(s, i);
    if (!child) continue;
    // A part that was a model itself becomes plain, as only the gathered group is to be the model.
    // If one of them was rotated, the whole group is marked as rotated.
    if (asModel && (child->modelState == kModel || child->modelState == kModelRotated)) {
      if (child->modelState == kModelRotated) rotated = true;
      child->modelState = kModelPlain;
    }
    // Each child is taken from its old holder before the new one gets it, so two items never own
    // the same sketch. If adding fails, it goes back and the container stays selected.
    SetObjChildSketch(s, i, nullptr);
    if (AddChildSketchObj(gathered, child) < 0) {
      SetObjChildSketch(s, i, child);
      continue;
    }
    s->items[i].flags &= ~kItemSelected;
    s->items[i].flags |= kItemDeleted;
    ++taken;
  }
  int32_t g = AddChildSketchObj(s, gathered);
  CompactSketch(s, 1);
  if (g < 0) return -1;
  // Compaction removed the emptied containers and shifted the rest, so the new group is found
  // again by its child pointer.
  g = -1;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (GetObjChildSketch(s, i) == gathered) g = i;
  if (asModel) {
    // The level gives up its own model state in favour of the new group inside it.
    if (s->modelState == kModel || s->modelState == kModelRotated) s->modelState = kModelPlain;
    gathered->modelState = rotated ? kModelRotated : kModel;
  }
  return g;
}

// Trades the marker on the child sketches for the selection flag, which is what
// GatherIntoModelGroup looks for. The marker is cleared in any case. A model needs at least two
// parts, so a single one is just deselected again.
void GatherFlaggedModelParts(Sketch* s) {
  if (!s) return;
  int32_t count = 0, last = -1;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    Sketch* child = GetObjChildSketch(s, i);
    if (!child || !Live(s, i) || !(child->flags & kSketchSplitModel)) continue;
    child->flags &= ~kSketchSplitModel;
    s->items[i].flags |= kItemSelected;
    ++count;
    last = i;
  }
  if (count >= 2)
    GatherIntoModelGroup(s, count, 1);
  else if (count == 1)
    s->items[last].flags &= ~kItemSelected;
}

namespace {

constexpr uint32_t kReorderMark = kItemScratch10;

// Marks the selected items and every container holding one; answers
// whether anything below was marked.
bool MarkForReorder(Sketch* s) {
  bool any = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    // Clears what an earlier use of the scratch bit may have left, at every level, before setting
    // it anew.
    s->items[i].flags &= ~kReorderMark;
    bool below = false;
    if (Sketch* child = GetObjChildSketch(s, i)) below = MarkForReorder(child);
    if (Live(s, i) && ((s->items[i].flags & kItemSelected) || below)) {
      s->items[i].flags |= kReorderMark;
      any = true;
    }
  }
  return any;
}

// Reorders each level on its own, children first, and answers true when some level held a marked
// item, even if the order already fitted. Marked and unmarked items each keep their order among
// themselves.
bool ReorderLevel(Sketch* s, uint32_t mask, int toFront) {
  bool moved = false;
  // The recursive call stands left of the "or", so it runs even when an earlier child has already
  // moved.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if ((s->items[i].flags & mask) && GetObjChildSketch(s, i))
      moved = ReorderLevel(GetObjChildSketch(s, i), mask, toFront) || moved;
  int32_t marked = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) marked += (s->items[i].flags & mask) ? 1 : 0;
  if (marked == 0) return moved;
  std::vector<SkObjSlot> order;
  order.reserve(static_cast<size_t>(s->itemCount));
  for (int pass = 0; pass < 2; ++pass) {
    // The end of the list is the front. To the front, the first pass takes the unmarked items: A,
    // B*, C, D* becomes A, C, B*, D*. To the back, the marked ones come first: B*, D*, A, C.
    bool wantMarked = (pass == 0) != (toFront != 0);
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (((s->items[i].flags & mask) != 0) != wantMarked) continue;
      // Noted before the slots are shuffled, so that ReindexSketch can renumber links such as a
      // bond's atoms.
      if (s->items[i].rec) SkHeader(s, i)->oldIndex = i;
      order.push_back(s->items[i]);
    }
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    s->items[i] = order[static_cast<size_t>(i)];
    if (Sketch* child = GetObjChildSketch(s, i)) SetObjChildSketch(s, i, child);
  }
  ReindexSketch(s, 0, 1);
  // Bonds follow their atoms' marks and atoms their bonds'.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    // Runs once in list order, after the renumbering, so the atom indices are the new ones. A mark
    // given to an atom here can pass on to bonds later in the list. It only widens what is
    // reported as changed; the order is already settled.
    if (s->items[i].type != kObjBond || !s->items[i].rec) continue;
    auto* b = SkRec<SkBond>(s, i);
    bool a1 = SkValidItem(s, b->atom1) && (s->items[b->atom1].flags & mask);
    bool a2 = SkValidItem(s, b->atom2) && (s->items[b->atom2].flags & mask);
    if (a1 || a2 || (s->items[i].flags & mask)) {
      s->items[i].flags |= mask;
      if (SkValidItem(s, b->atom1)) s->items[b->atom1].flags |= mask;
      if (SkValidItem(s, b->atom2)) s->items[b->atom2].flags |= mask;
    }
  }
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].flags & mask) MarkObjChanged(s, i);
  return true;
}

void ClearMark(Sketch* s, uint32_t mask) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    s->items[i].flags &= ~mask;
    if (Sketch* child = GetObjChildSketch(s, i)) ClearMark(child, mask);
  }
}

}  // namespace

// The mask must already be on the items and on the containers above them, since levels below an
// unmarked container are not visited. It is wiped from the whole tree afterwards.
int ReorderMarked(Sketch* s, uint32_t mask, int toFront) {
  if (!s || !mask) return 0;
  bool moved = ReorderLevel(s, mask, toFront);
  ClearMark(s, mask);
  return moved ? 1 : 0;
}

int SendSelectionToBack(Sketch* s) {
  if (!s || !MarkForReorder(s)) return 0;
  return ReorderMarked(s, kReorderMark, 0);
}

int BringSelectionToFront(Sketch* s) {
  if (!s || !MarkForReorder(s)) return 0;
  return ReorderMarked(s, kReorderMark, 1);
}

// Works on the first live selected item only, and does nothing if its type allows no crop.
void StartCropMode(Sketch* s) {
  if (!s) return;
  int32_t i = 0;
  while (i < s->itemCount && !(Live(s, i) && (s->items[i].flags & kItemSelected))) ++i;
  if (i >= s->itemCount || !ObjTypeAllowsCrop(s, i)) return;
  SkRect crop;
  GetObjCropRect(s, i, &crop);
  // A crop rectangle without width means that none has been set yet, so one is made from the
  // bounding box.
  if (crop.left == crop.right) {
    SkRect box;
    GetObjBoundingBox(s, i, &box);
    // Two device pixels inside the box, in virtual units at this zoom.
    int32_t ix = QELXVirtual(2), iy = QELYVirtual(2);
    // The virtual units may come out negative; the absolute value keeps the inset pointing inwards
    // on both axes.
    if (ix < 0) ix = -ix;
    if (iy < 0) iy = -iy;
    crop = {box.left + ix, box.top + iy, box.right - ix, box.bottom - iy};
    SetObjCropRect(s, i, crop);
  }
  DrawSelectionMarks(s, i);
  s->items[i].flags &= ~kItemSelected;
  s->items[i].flags |= kItemHasCrop | kItemCropMode;
  s->items[i].flags |= kItemSelected;
  DrawSelectionMarks(s, i);
}

int SelectionHasHeadlessLine() {
  SketchWindowData* d = LockSketchWindowData();
  if (!d) return 0;
  int found = 0;
  struct Walk {
    static int Go(Sketch* s) {
      for (int32_t i = 0; s && i < s->itemCount; ++i) {
        if (!Live(s, i)) continue;
        // A selected item is judged by itself and not entered; only unselected ones are searched
        // further down.
        if (s->items[i].flags & kItemSelected) {
          // The high byte of the arrow word decides: 0x0003 counts as headless, 0x0103 does not.
          if (ObjTypeHasArrowStyle(s, i) && s->items[i].type != kObj3DNormal &&
              !(s->items[i].flags & kItemLocked) && ((SkHeader(s, i)->arrowWord >> 8) & 0xFF) == 0)
            return 1;
        } else if (Go(GetObjChildSketch(s, i))) {
          return 1;
        }
      }
      return 0;
    }
  };
  // The walk returns through here whatever it finds, so the window data is unlocked on each path
  // that locked it.
  found = Walk::Go(d->sketch);
  UnlockSketchWindowData();
  return found;
}

void DeselectUnselectable(Sketch* s) {
  if (!s) return;
  const int32_t tool = GetActiveTool();
  for (int32_t i = 0; i < s->itemCount; ++i) {
    // A deleted item is skipped with its children; a live one is entered whether or not it keeps
    // its own selection.
    if (s->items[i].flags & kItemDeleted) continue;
    if ((s->items[i].flags & kItemSelected) && !CanToolSelectObj(s, i, tool)) DeselectObject(s, i);
    DeselectUnselectable(GetObjChildSketch(s, i));
  }
}
