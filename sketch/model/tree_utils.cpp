// Sketch tree navigation, merging, joining and tidying.
#include "sketch/model/tree_utils.h"

#include "sketch/chem/perception/fuse_atoms.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/connected.h"
#include "sketch/model/grouping.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/reindex.h"
#include "sketch/view/object_bounds.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/tools/group_selection.h"

// A child points up at its slot, and the record in that slot names the sketch. A null answer
// therefore means a root, or a slot without a record, and ends the upward walks below.
Sketch* GetParentSketch(Sketch* s) {
  if (!s || !s->parentSlot || !s->parentSlot->rec) return nullptr;
  return static_cast<SkObjHeader*>(s->parentSlot->rec)->owner;
}

int32_t GetParentSlotIndex(Sketch* s) {
  if (!s || !s->parentSlot || !s->parentSlot->rec) return -1;
  return static_cast<SkObjHeader*>(s->parentSlot->rec)->ownIndex;
}

// Reads the slot's type without needing its record, so it can name a type even where
// GetParentSketch answers null.
int32_t GetParentContainerType(Sketch* s) {
  if (!s || !s->parentSlot) return -1;
  return s->parentSlot->type;
}

Sketch* GetRootSketch(Sketch* s) {
  int guard = 0;
  // The step limit ends the walk should parent links form a ring; the sketch reached by then is
  // answered.
  while (s && guard++ < 10000) {
    Sketch* p = GetParentSketch(s);
    if (!p) return s;
    s = p;
  }
  return s;
}

// The search starts at b's parent, so a sketch is not its own ancestor; callers that need equality
// test it themselves.
int IsAncestorSketch(Sketch* a, Sketch* b) {
  if (!a || !b) return 0;
  for (Sketch* p = GetParentSketch(b); p; p = GetParentSketch(p))
    if (p == a) return 1;
  return 0;
}

// Climbs to the root and answers 1 at the first container that is of chain type, is linked at
// either end as a chain object, or has an S-group link.
int IsInGroupContext(Sketch* s) {
  for (Sketch* cur = s; cur; cur = GetParentSketch(cur)) {
    Sketch* p = GetParentSketch(cur);
    int32_t i = GetParentSlotIndex(cur);
    if (!p || i < 0) return 0;
    if (GetMolType(p, i) == kMolTypeChain) return 1;
    if (IsChainObjType(p->items[i].type) && (GetObjLink(p, i, 1) >= 0 || GetObjLink(p, i, 2) >= 0)) return 1;
    if (GetObjSgroupLink(p, i) >= 0) return 1;
  }
  return 0;
}

void SetParentSlot(Sketch* s, SkObjSlot* slot) {
  if (s) s->parentSlot = slot;
}
void SetRecordOwner(Sketch* s, int32_t i) {
  // Record headers repeat their sketch and index. GetParentSketch and GetParentSlotIndex answer
  // from these copies, so they must be brought up to date when a record changes place.
  if (SkValidItem(s, i) && s->items[i].rec) SkHeader(s, i)->owner = s;
}
void SetRecordIndex(Sketch* s, int32_t i) {
  if (SkValidItem(s, i) && s->items[i].rec) SkHeader(s, i)->ownIndex = i;
}

Sketch* GetSingleContainerChild(Sketch* s) {
  if (!s || s->itemCount != 1) return nullptr;
  return GetObjChildSketch(s, 0);
}

// Null and empty sketches answer 1, as they hold nothing of another type.
int AllItemsAreMolGroups(Sketch* s) {
  if (!s) return 1;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type != kObjMolGroup) return 0;
  return 1;
}

int SketchHasSelection(Sketch* s) {
  SkIterator* it = CreateSkIterator(s, 1, kItemSelected);
  if (!it) return 0;
  int r = SkIterNextMatch(it, nullptr) >= 0 ? 1 : 0;
  FreeSkIterator(it);
  return r;
}

// Deleting the container disposes the sketch inside it, so s must not be used after this call. A
// root has no container and is left alone.
void DeleteContainerOf(Sketch* s) {
  Sketch* p = GetParentSketch(s);
  int32_t i = GetParentSlotIndex(s);
  if (p && i >= 0) DeleteObj(p, i);
}

// Appends copies of src to t and renumbers their references. The copies are recognised by a flag
// set on the source items beforehand, which travels with them; src itself stays with the caller.
// Answers 0 when either sketch is null, room cannot be made or no temporary bit is free.
int MergeSketchMarked(Sketch* t, Sketch* src, int fuse, uint32_t mark) {
  if (!t || !src || !GrowSketchItems(t, src->itemCount)) return 0;
  // Without a mark of the caller's, the copies are told apart by a
  // temporary bit; without one free the merge fails before any change.
  uint32_t bit = mark;
  if (!bit) {
    bit = AllocTempFlagBit();
    if (!bit) return 0;
  }
  for (int32_t i = 0; i < src->itemCount; ++i) {
    src->items[i].flags |= bit | kItemChanged;
    if (src->items[i].rec) SkHeader(src, i)->oldIndex = i;
  }
  // The target's items lose the bit first; otherwise the renumbering would treat them as copies
  // and translate references that are already right.
  SketchFlagsOp(t, kOpAndFlags, 0, ~bit);
  for (int32_t i = 0; i < src->itemCount; ++i) CopyObjToSketch(t, src, i);
  ReindexSketch(t, bit, 1);
  if (fuse) FuseAllOverlappingAtoms(t, 0);
  // A caller's mark stays on the copies so they can be found again, while a temporary bit is wiped
  // from both sketches and given back.
  if (mark) {
    SketchObjOp(t, kOpMarkChanged, mark, 0, 1, 0);
    if (mark & kItemSelected) DeselectUnselectable(t);
  } else {
    SketchFlagsOp(t, kOpAndFlags, 0, ~bit);
    SketchFlagsOp(src, kOpAndFlags, 0, ~bit);
    FreeTempFlagBit(bit);
  }
  return 1;
}

// Merging under the selection flag makes the added items the target's new selection, in place of
// the old one.
int MergeSketch(Sketch* t, Sketch* src, int fuse) { return MergeSketchMarked(t, src, fuse, kItemSelected); }

Sketch* JoinSketches(Sketch* s1, int32_t* i1, Sketch* s2, int32_t* i2) {
  int wrapped = 0;
  return JoinSketchesEx(s1, i1, s2, i2, &wrapped);
}

namespace {
bool RelatedOrSame(Sketch* a, Sketch* b) {
  return a == b || IsAncestorSketch(a, b) || IsAncestorSketch(b, a);
}

// Widens the bounds of every container from a sketch up to the root.
void WidenContainers(Sketch* s, const SkRect& r) {
  for (Sketch* cur = s; cur; cur = GetParentSketch(cur)) {
    Sketch* p = GetParentSketch(cur);
    int32_t i = GetParentSlotIndex(cur);
    if (!p || i < 0 || !p->items[i].rec) break;
    SkRect& b = SkHeader(p, i)->bounds;
    // Zero bounds stand for none computed yet and are replaced. Uniting them with a box from 100
    // to 200 would stretch the result from 0 to 200.
    b = SkRectIsZero(b) ? r : SkUnionRect(b, r);
  }
}
}  // namespace

// Merges one sketch into the other and answers the survivor, which may be either one. The index
// belonging to the absorbed sketch is rewritten to stay valid in the survivor, and the absorbed
// sketch is disposed with its container.
Sketch* JoinSketchesEx(Sketch* s1, int32_t* i1, Sketch* s2, int32_t* i2, int* wrapped) {
  if (wrapped) *wrapped = 0;
  if (!s1 || !s2) return nullptr;
  if (s1 == s2) return s1;
  bool nested = IsAncestorSketch(s1, s2) || IsAncestorSketch(s2, s1);
  Sketch* target = s1;
  // An ancestor takes in its descendant, because deleting the ancestor's container would dispose
  // both. Between unrelated sketches, one in a group context is kept over one that is not.
  if (IsAncestorSketch(s2, s1) || (!nested && IsInGroupContext(s2) && !IsInGroupContext(s1))) target = s2;
  Sketch* source = target == s1 ? s2 : s1;
  int32_t* srcIndex = target == s1 ? i2 : i1;
  // Parent and slot are read now, as the source is gone once its container is deleted.
  Sketch* sp = GetParentSketch(source);
  int32_t sci = GetParentSlotIndex(source);
  int32_t n = target->itemCount;
  if (!MergeSketchMarked(target, source, 0, kItemScratch800)) return nullptr;
  SketchFlagsOp(target, kOpAndFlags, 0, ~kItemScratch800);
  if (!nested && sp && sci >= 0 && sp->items[sci].rec) WidenContainers(target, SkHeader(sp, sci)->bounds);
  // Copies follow the target's items in source order: with 5 items already there, source index 2
  // becomes 7.
  if (srcIndex) *srcIndex += n;
  Sketch* tp = GetParentSketch(target);
  // Removing the source's container is enough when one sketch held the other, when either has no
  // group level of its own above it, or when the two parents are the same or nested.
  if (nested || !sp || !GetParentSketch(sp) || !tp || RelatedOrSame(tp, sp)) {
    DeleteContainerOf(source);
    return target;
  }
  // The two lie in unrelated groups: the source's group level joins the
  // target's, wrapping the target in a nesting group where needed.
  Sketch* tpp = GetParentSketch(tp);
  int32_t tpi = GetParentSlotIndex(tp);
  // The target's group level lies at the root or is a chain, so the source's siblings are not put
  // there directly. A new sketch takes over the target's slot, the target moves inside it, and the
  // siblings then land beside the target.
  if (!tpp || (tpi >= 0 && GetMolType(tpp, tpi) == kMolTypeChain)) {
    int32_t tci = GetParentSlotIndex(target);
    Sketch* w = NewSketch(1);
    if (w && tci >= 0) {
      // Bounds are saved before the slot changes its child, then given to the target's new
      // container.
      SkRect bounds = SkHeader(tp, tci)->bounds;
      SetObjChildSketch(tp, tci, w);
      int32_t g = AddChildSketchObj(w, target);
      if (g >= 0) SkHeader(w, g)->bounds = bounds;
      SetMolType(tp, tci, kMolTypeNesting);
      tp = w;
      if (wrapped) *wrapped = 1;
    } else if (w) {
      DisposeSketch(w);
    }
  }
  // Slot sci is skipped because it contained the source, whose items are already merged.
  for (int32_t k = 0; k < sp->itemCount; ++k)
    if (k != sci && !(sp->items[k].flags & kItemDeleted)) CopyObjToSketch(tp, sp, k);
  DeleteContainerOf(sp);
  return target;
}

int TidySketchTree(Sketch* s) { return TidySketchTreeEx(s, 1); }

// Tidies children before their parent, since a child may turn out empty or move groups up into s.
// The regroup argument governs this level alone; children are regrouped regardless.
int TidySketchTreeEx(Sketch* s, int regroup) {
  if (!s) return 0;
  // The count is read afresh on each turn, so groups that a child's tidying appends here are
  // visited as well.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    Sketch* c = GetObjChildSketch(s, i);
    if (!c) continue;
    TidySketchTreeEx(c, 1);
    // The child is fetched again, because its tidying may have changed this level's slots or
    // flagged the container as deleted.
    c = GetObjChildSketch(s, i);
    if ((c && c->itemCount == 0) || (s->items[i].flags & kItemDeleted)) DeleteObj(s, i);
  }
  CompactSketch(s, 1);
  // Compaction moves slots, so the children's pointers to them are set anew before the steps below
  // climb through them.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Sketch* c = GetObjChildSketch(s, i)) c->parentSlot = &s->items[i];
  if (regroup) RegroupByParentType(s);
  GatherFlaggedModelParts(s);
  return FlattenNestedGroups(s);
}

void RegroupByParentType(Sketch* s) {
  if (!s || s->itemCount == 0) return;
  int32_t t = GetParentContainerType(s);
  if (t == kObjMolGroup) SplitDisconnectedAtoms(s);
  if (t == kObjSchemeGroup || t == kObjRGroupGroup) RegroupChainChild(s, t);
}

// Leaves the fragment of the first atom in place and moves each further one to a molecule group of
// its own in the parent. Two bonded atoms plus a lone third thus end up as two groups. Without an
// atom or a parent, nothing moves.
void SplitDisconnectedAtoms(Sketch* s) {
  if (!s) return;
  int32_t first = FindNextLiveObjOfType(s, kObjAtom, 0);
  if (first < 0) return;
  // This bit marks the fragment that stays; the loop below passes over it when looking for atoms
  // to move out.
  ClearAndMarkConnected(s, first, kItemScratch8);
  bool all = true;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (!(s->items[i].flags & (kItemScratch8 | kItemDeleted))) all = false;
  if (all) {
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch8);
    return;
  }
  Sketch* parent = GetParentSketch(s);
  bool moved = false;
  for (int32_t a = 0; parent && a < s->itemCount; ++a) {
    if (s->items[a].type != kObjAtom || (s->items[a].flags & (kItemDeleted | kItemScratch8))) continue;
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch800);
    MarkConnectedWithSgroups(s, a, kItemScratch800);
    Sketch* c = MoveMarkedToNewSketch(s, kItemScratch800);
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch800);
    if (!c) break;
    // Adding to the parent may move the parent's slots and this sketch's
    // parent slot with them.
    int32_t g = AddChildSketchObj(parent, c);
    if (g < 0) {
      DisposeSketch(c);
      break;
    }
    CalcObjectBounds(parent, g);
    if (IsModelState(s->modelState)) {
      s->flags |= kSketchSplitModel;
      c->flags |= kSketchSplitModel;
    }
    moved = true;
  }
  // Compaction waits until the scan is over, so that the indices the loop walks keep their
  // meaning.
  if (moved) CompactSketch(s, 1);
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch8);
}

// Keeps what hangs together from the first reaction arrow or R-group label. Molecule groups
// outside that chain move up to the parent, and other loose items are deleted.
void RegroupChainChild(Sketch* s, int32_t type) {
  if (!s) return;
  int32_t start = FindNextLiveObjOfType(s, type == kObjSchemeGroup ? kObjRxnArrow : kObjRGroupLabel, 0);
  Sketch* parent = GetParentSketch(s);
  int32_t ci = GetParentSlotIndex(s);
  if (start < 0) {
    // The container is flagged rather than deleted, because deleting it would dispose s while
    // callers are still working on it. TidySketchTreeEx and Place look for the flag and delete it.
    if (parent && ci >= 0) parent->items[ci].flags |= kItemDeleted;
    return;
  }
  MarkReactionChain(s, start, kItemScratch10);
  bool all = true;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (!(s->items[i].flags & kItemScratch10)) all = false;
  if (!all && parent) {
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (s->items[i].flags & kItemScratch10) continue;
      if (s->items[i].type == kObjMolGroup)
        s->items[i].flags |= kItemScratch800;
      else
        DeleteObj(s, i);
    }
    int32_t n = s->itemCount;
    if (GrowSketchItems(parent, n)) {
      for (int32_t i = 0; i < n; ++i) {
        if (!(s->items[i].flags & kItemScratch800) || (s->items[i].flags & kItemDeleted)) continue;
        int32_t k = TransplantObjToSketch(parent, s, i);
        if (k >= 0) parent->items[k].flags &= ~kItemScratch800;
      }
    }
    CompactSketch(s, 1);
  }
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
}

// Removes needless group levels in three cases: a container with a single group inside, a chain
// group of nothing but molecule groups, and S-group member groups lying inside another container.
// Moves between levels restart the scan.
int FlattenNestedGroups(Sketch* s) {
  if (!s) return 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    Sketch* c = GetObjChildSketch(s, i);
    if (!c || (s->items[i].flags & kItemDeleted)) continue;
    int32_t molType = GetMolType(s, i);
    if (c->itemCount == 1 && c->items[0].type == kObjMolGroup && GetObjChildSketch(c, 0)) {
      if (UngroupMolGroup(c, 0)) {
        // The ungrouped contents now lie in c itself, so the old inner slot is retired, and the
        // outer group loses its molecule type as it no longer nests anything.
        c->items[0].flags |= kItemDeleted;
        FreeObjResources(c, 0);
        CompactSketch(c, 1);
        SetMolType(s, i, 0);
      }
    } else if (s->items[i].type == kObjMolGroup && molType == kMolTypeChain && AllItemsAreMolGroups(c)) {
      int32_t n = c->itemCount;
      // Room is made before the first transfer, so a failure here leaves the group as it was.
      if (!GrowSketchItems(s, n)) continue;
      for (int32_t k = 0; k < n; ++k)
        if (!(c->items[k].flags & kItemDeleted)) TransplantObjToSketch(s, c, k);
      DeleteObj(s, i);
      CompactSketch(s, 1);
      // The loop's increment brings this back to 0. The scan ends because each such restart has
      // removed a group.
      i = -1;  // indices changed: scan again
    } else if (molType != kMolTypeChain && s->items[i].type != kObjSubsketch &&
               FindNextObjOfType(c, kObjMolGroup, 0) >= 0) {
      // Picks the member groups that have no S-group link within c; these are to be lifted into s.
      uint32_t bit = AllocClearedTempFlag(c, 0);
      if (!bit) continue;
      int32_t marked = 0;
      for (int32_t k = 0; k < c->itemCount; ++k)
        if (c->items[k].type == kObjMolGroup && GetMolType(c, k) == kMolTypeSgroupMember &&
            GetObjSgroupLink(c, k) < 0) {
          c->items[k].flags |= bit;
          SkHeader(c, k)->oldIndex = -1;
          ++marked;
        }
      // The scan starts again only when something moved: a child whose
      // groups could none of them be moved would be found unchanged.
      bool restart = false;
      if (marked && GrowSketchItems(s, marked)) {
        int32_t link = GetObjSgroupLink(s, i);
        int32_t n = c->itemCount;
        for (int32_t k = 0; k < n; ++k) {
          if (!(c->items[k].flags & bit)) continue;
          int32_t m = TransplantObjToSketch(s, c, k);
          if (m < 0) continue;
          restart = true;
          // The moved item takes the bit along into s, where the clean-up of c below would not
          // reach it.
          s->items[m].flags &= ~bit;
          SkHeader(s, m)->oldIndex = m;
          // An S-group link of the container passes to the lifted group, recorded on both sides:
          // in the S-group's member list and on the group itself.
          if (link >= 0) {
            SkAddSgroupMemberAtom(s, link, m);
            SetObjSgroupLink(s, m, link);
          }
        }
        if (restart) CompactSketch(c, 1);
      }
      SketchFlagsOp(c, kOpAndFlags, 0, ~bit);
      FreeTempFlagBit(bit);
      if (restart && c->itemCount == 0) {
        DeleteObj(s, i);  // disposes the emptied child
        CompactSketch(s, 1);
      }
      if (restart) i = -1;
    }
  }
  return 1;
}

// Calls proc on the outermost molecule sketches, without going below them. A result from a direct
// molecule child replaces the earlier one even when 0, while one from another kind of container
// counts if nonzero. Two molecules answering 1 and 0 thus give 0.
int ForEachMolGroupSketch(Sketch* s, SkMolSketchProc proc) {
  if (!s || !proc) return 0;
  if (GetParentContainerType(s) == kObjMolGroup) return proc(s);
  int r = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Sketch* c = GetObjChildSketch(s, i)) {
      int k = ForEachMolGroupSketch(c, proc);
      if (GetParentContainerType(c) == kObjMolGroup || k) r = k;
    }
  return r;
}

// Unlike the walk above, this one goes on into nested molecules, and a failed call makes the
// answer 0 without stopping it. A null sketch or proc answers 1.
int ForEachMolGroupSketchFiltered(Sketch* s, SkMolSketchFilterProc proc, uint32_t filter) {
  if (!s || !proc) return 1;
  int ok = 1;
  if (GetParentContainerType(s) == kObjMolGroup && !proc(s, filter)) ok = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    Sketch* c = GetObjChildSketch(s, i);
    if (!c) continue;
    // Once a container passes the filter, its contents are visited with filter 0, so a selected
    // group counts as a whole even if its items are not marked.
    uint32_t f = SkPassesFilter(s->items[i].flags, filter) ? 0 : filter;
    if (!ForEachMolGroupSketchFiltered(c, proc, f)) ok = 0;
  }
  return ok;
}
