// Grouping and structure forms.
#include "sketch/model/grouping.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/connected.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/obj_types.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/model/reindex.h"
#include "sketch/view/object_bounds.h"
#include "sketch/model/tree_utils.h"

#include <cstring>
#include <vector>

namespace {
Sketch* Child(Sketch* s, int32_t i) { return GetObjChildSketch(s, i); }

// Deleted atoms are skipped, so a caller that keeps moving out the fragment found here runs out of
// atoms once none is live.
int32_t FirstLiveAtom(Sketch* s) { return FindNextLiveObjOfType(s, kObjAtom, 0); }

}  // namespace

// A negative start scans from 0, and a null sketch gives -1. Deleted items still match here;
// FindNextLiveObjOfType leaves them out.
int32_t FindNextObjOfType(Sketch* s, int32_t type, int32_t start) {
  if (!s) return -1;
  for (int32_t i = start < 0 ? 0 : start; i < s->itemCount; ++i)
    if (s->items[i].type == type) return i;
  return -1;
}

int32_t FindNextLiveObjOfType(Sketch* s, int32_t type, int32_t start) {
  if (!s) return -1;
  for (int32_t i = start < 0 ? 0 : start; i < s->itemCount; ++i)
    if (s->items[i].type == type && !(s->items[i].flags & kItemDeleted)) return i;
  return -1;
}

// Works in two passes: the first sizes the new sketch from the marked live items, the second
// transplants them. Null comes back when nothing live is marked, when the records need 1 GiB or
// more, or when the allocation fails; in those cases no item has been moved yet.
Sketch* MoveMarkedToNewSketch(Sketch* s, uint32_t bit) {
  int32_t n = 0;
  // Summed in 64 bits so that the total cannot wrap before it is compared with the 0x40000000
  // limit and narrowed to int32_t.
  int64_t bytes = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if ((s->items[i].flags & bit) && !(s->items[i].flags & kItemDeleted)) {
      ++n;
      bytes += s->items[i].recSize + kPoolRecHeader + 8;
    }
  if (n == 0) return nullptr;
  Sketch* c = bytes < 0x40000000 ? NewSketchWithPool(n, static_cast<int32_t>(bytes)) : nullptr;
  if (!c) return nullptr;
  int32_t count = s->itemCount;
  for (int32_t i = 0; i < count; ++i) {
    if (!(s->items[i].flags & bit) || (s->items[i].flags & kItemDeleted)) continue;
    // The index in the old sketch is noted in the record before the move, because ReindexSketch
    // below needs it to translate references between the moved items.
    if (s->items[i].rec) SkHeader(s, i)->oldIndex = i;
    int32_t k = TransplantObjToSketch(c, s, i);
    if (k >= 0) c->items[k].flags &= kItemKeepMask;
  }
  ReindexSketch(c, 0, 0);
  return c;
}

namespace {
// Points the records and registered IDs of a sketch's items at it.
void ClaimItems(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec) continue;
    SkObjHeader* h = SkHeader(s, i);
    h->owner = s;
    if (h->objectID > 0) SetSkObjIDEntry(h->objectID, s->self, i, i);
  }
}
}  // namespace

// Makes a second header over the same item array and record pool, not a copy of the items.
// ClaimItems then points the records at the new header, so the caller must at once either give the
// old header a fresh array with ResetSketchItems or undo the step with AdoptSketchItems. Until
// then two headers name one array.
Sketch* CloneSketchHeader(Sketch* s) {
  if (!s) return nullptr;
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(sizeof(Sketch)));
  if (!h) return nullptr;
  auto* c = static_cast<Sketch*>(QELGlobalLock(h));
  *c = *s;
  c->self = h;
  // The fields cleared from here on belong to the old header alone; a plain struct copy would
  // leave both headers naming the same ID, perception data and match data.
  c->parentSlot = nullptr;
  c->objectID = 0;
  c->modelState = 0;
  c->perceptionData = 0;
  c->atomOrderData = nullptr;
  c->matchData = nullptr;
  c->repaint = {0, 0, 0, 0};
  // One lock is already held, taken by the QELGlobalLock above.
  c->lockDepth = 1;
  ClaimItems(c);
  return c;
}

// Gives the sketch an empty array and pool. It does not free the old ones, so another header must
// have taken them over first. Both allocations are made before a field changes, so on failure the
// sketch still has its former items.
int ResetSketchItems(Sketch* s, int32_t capacity) {
  if (!s || capacity < 0 || !ReserveSkObjIDs(capacity)) return 0;
  QELGlobalHandle pool = NewRecordPool(capacity * 248, kSketchPoolStep);
  QELGlobalHandle items = pool ? qelGlobalAlloc(capacity * static_cast<int32_t>(sizeof(SkObjSlot))) : 0;
  if (!items) {
    if (pool) FreeRecordPool(pool);
    return 0;
  }
  s->itemCount = s->atomCount = s->bondCount = 0;
  s->capacity = capacity;
  s->itemsHandle = items;
  s->items = static_cast<SkObjSlot*>(QELGlobalLock(items));
  s->pool = pool;
  s->poolBlock = nullptr;
  RefreshRecordPointers(s);
  return 1;
}

// Reverses CloneSketchHeader: the target takes over the array and pool, and the source header is
// freed. The source pointer is dead afterwards. The target's previous array is overwritten without
// being released.
void AdoptSketchItems(Sketch* t, Sketch* src) {
  if (!t || !src) return;
  t->itemCount = src->itemCount;
  t->capacity = src->capacity;
  t->atomCount = src->atomCount;
  t->bondCount = src->bondCount;
  t->itemsHandle = src->itemsHandle;
  t->items = src->items;
  t->pool = src->pool;
  t->poolBlock = src->poolBlock;
  // The handle is copied out first because src lies in the memory that this handle frees.
  QELGlobalHandle h = src->self;
  if (src->objectID > 0) FreeSkObjID(src->objectID);
  QELGlobalUnlock(h);
  qelGlobalFree(h);
  ClaimItems(t);
  // A child sketch keeps the address of the slot that holds it, so the addresses are renewed for
  // the array the target now uses.
  for (int32_t i = 0; i < t->itemCount; ++i)
    if (Sketch* c = GetObjChildSketch(t, i)) c->parentSlot = &t->items[i];
}

// Puts copies of t's items in front of src's own. With 2 items in t and 5 in src, t's keep indexes
// 0 and 1 while src's 0 to 4 become 2 to 6. The item fields of t are left as they are;
// SwapSketchItems then makes t the owner of the joined array.
int PrependSketchItems(Sketch* t, Sketch* src) {
  if (!t || !src) return 0;
  int32_t n = t->itemCount, m = src->itemCount;
  if (!GrowSketchItems(src, n)) return 0;
  // Carve every record first, so that a failure leaves both as they were.
  std::vector<SkObjSlot> carved(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    SkObjSlot slot = t->items[k];
    if (slot.recNumber && slot.rec) {
      void* rec = nullptr;
      uint32_t serial = 0;
      int32_t offset = 0;
      uint32_t num = AddSketchRecord(src, slot.rec, slot.recSize, &rec, &serial, &offset);
      if (!num) {
        // Only slots whose record was carved, or that carry a record number, are released; src's
        // item count has not changed yet, so its own items stay valid.
        for (int32_t j = 0; j < k; ++j)
          if (carved[static_cast<size_t>(j)].recNumber)
            FreeLockedPoolRecordIn(src->poolBlock, carved[static_cast<size_t>(j)].recBlock,
                                   carved[static_cast<size_t>(j)].recNumber);
        return 0;
      }
      slot.recNumber = num;
      // The address is left open and worked out from block and offset after the last record is
      // carved, so no pointer obtained during the carving is relied on.
      slot.rec = nullptr;
      slot.recBlock = serial;
      slot.recOffset = offset;
    }
    carved[static_cast<size_t>(k)] = slot;
  }
  // The old and new ranges overlap when m is greater than n, which memmove allows and memcpy does
  // not.
  std::memmove(src->items + n, src->items, sizeof(SkObjSlot) * static_cast<size_t>(m));
  for (int32_t k = 0; k < n; ++k) src->items[k] = carved[static_cast<size_t>(k)];
  src->itemCount = n + m;
  for (int32_t k = 0; k < n; ++k)
    if (src->items[k].recNumber)
      src->items[k].rec = PoolRecordAddress(src->poolBlock, src->items[k].recBlock, src->items[k].recOffset);
  // The shift gave src's own slots new addresses too, so the children of both parts get a new
  // parentSlot. Only the first n items have new records, hence FixMovedObj for those alone.
  for (int32_t k = 0; k < n + m; ++k) {
    if (k < n) FixMovedObj(src, k, &src->items[k]);
    if (Sketch* c = GetObjChildSketch(src, k)) c->parentSlot = &src->items[k];
  }
  src->atomCount += t->atomCount;
  src->bondCount += t->bondCount;
  return 1;
}

// Not a symmetrical exchange: a receives b's items, while b receives a's old array with its counts
// set to zero. Disposing of b afterwards therefore sees no items in that array. Call it only when
// a's old items are already contained in b, as after PrependSketchItems.
void SwapSketchItems(Sketch* a, Sketch* b) {
  if (!a || !b) return;
  Sketch tmp = *a;
  a->itemCount = b->itemCount;
  a->capacity = b->capacity;
  a->atomCount = b->atomCount;
  a->bondCount = b->bondCount;
  a->itemsHandle = b->itemsHandle;
  a->items = b->items;
  a->pool = b->pool;
  a->poolBlock = b->poolBlock;
  b->itemCount = 0;
  b->atomCount = 0;
  b->bondCount = 0;
  b->capacity = tmp.capacity;
  b->itemsHandle = tmp.itemsHandle;
  b->items = tmp.items;
  b->pool = tmp.pool;
  b->poolBlock = tmp.poolBlock;
  ClaimItems(a);
  for (int32_t i = 0; i < a->itemCount; ++i)
    if (Sketch* c = GetObjChildSketch(a, i)) c->parentSlot = &a->items[i];
}

// Moves the fragment of one item into a child sketch held by a mol group and returns the group's
// index, or -1. A fragment that fills the level is moved by handing over the whole array;
// otherwise the marked items are transplanted one by one. The two output flags are optional and
// are written only on success.
int32_t MoveFragmentToMolGroup(Sketch* s, int32_t start, int* reindexNeeded, int* compactNeeded) {
  if (!SkValidItem(s, start)) return -1;
  int32_t placeholder = MarkFragmentAndGroupItems(s, start, kItemScratch8);
  // An existing placeholder must stay in this sketch to receive the child, so the array cannot be
  // handed over whole in that case.
  bool whole = placeholder < 0;
  // Deleted items do not count against the shortcut. A level of 40 marked and 3 deleted items
  // still moves as a whole, while one live unmarked item forces the transplant.
  for (int32_t i = 0; i < s->itemCount && whole; ++i)
    if (!(s->items[i].flags & (kItemScratch8 | kItemDeleted))) whole = false;
  if (whole) {
    // The fragment is the whole level: its item array moves as it is into
    // a new header, and the sketch starts a new empty array.
    Sketch* c = CloneSketchHeader(s);
    if (!c) return -1;
    if (!ResetSketchItems(s, 1)) {
      // Nothing is lost: the sketch takes its items back.
      AdoptSketchItems(s, c);
      return -1;
    }
    for (int32_t i = 0; i < c->itemCount; ++i) c->items[i].flags &= kItemKeepMask;
    CopyModelState(c, -1, s, -1);
    int32_t group = AddChildSketchObj(s, c);
    if (group < 0) {
      DisposeSketch(c);
      return -1;
    }
    // The group is new and had no place in the earlier numbering, so a later reindex must not
    // match it to an old index.
    SkHeader(s, group)->oldIndex = -1;
    if (compactNeeded) *compactNeeded = 0;
    if (reindexNeeded) *reindexNeeded = 0;
    return group;
  }
  Sketch* c = MoveMarkedToNewSketch(s, kItemScratch8);
  // Cleared before the null test so that the scratch bit does not stay on the items when the move
  // fails.
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch8);
  if (!c) return -1;
  CopyModelState(c, -1, s, -1);
  int32_t group = placeholder;
  if (group >= 0) {
    SetObjChildSketch(s, group, c);
    // The placeholder now holds content that its stored bounds do not describe.
    s->items[group].flags |= kItemBoundsDirty;
  } else {
    group = AddChildSketchObj(s, c);
    if (group < 0) {
      // Put nothing back by hand: the moved items live on in c; hand them
      // back to the sketch so that no item is lost.
      MergeSketchMarked(s, c, 0, 0);
      DisposeSketch(c);
      return -1;
    }
    SkHeader(s, group)->oldIndex = -1;
  }
  // The caller is left to compact, which lets SplitFragmentsIntoMolGroups move many fragments and
  // renumber once.
  if (compactNeeded) *compactNeeded = 1;
  if (reindexNeeded) *reindexNeeded = 0;
  return group;
}

// Moves out the fragment of the first live atom until no live atom is left, then tidies the level:
// empty groups go, chirality items move into their group, and the model state is passed down. The
// root's repaint rectangle is restored on both exits, so regrouping does not widen it. A sketch
// without atoms succeeds.
int SplitFragmentsIntoMolGroups(Sketch* s) {
  if (!s) return 0;
  SkRect saved = GetRootSketch(s)->repaint;
  bool grouped = false, failed = false;
  int compact = 0;
  for (;;) {
    int32_t a = FirstLiveAtom(s);
    if (a < 0) break;
    int reindex = 0, needCompact = 0;
    if (MoveFragmentToMolGroup(s, a, &reindex, &needCompact) < 0) {
      failed = true;
      break;
    }
    grouped = true;
    compact |= needCompact;
  }
  if (compact) CompactSketch(s, 1);
  if (failed) {
    GetRootSketch(s)->repaint = saved;
    return 0;
  }
  bool changed = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjMolGroup || (s->items[i].flags & kItemDeleted)) continue;
    if (!Child(s, i)) {
      s->items[i].flags |= kItemDeleted;
      // An empty group takes its chain links with it in both directions. The walk stops at an item
      // that is no link or is already deleted, so a ring of links also ends.
      for (int dir = 1; dir <= 2; ++dir)
        for (int32_t k = GetObjLink(s, i, dir); SkValidItem(s, k) && IsChainLinkType(s->items[k].type) &&
                                                !(s->items[k].flags & kItemDeleted);
             k = GetObjLink(s, k, dir))
          s->items[k].flags |= kItemDeleted;
      changed = true;
    } else if (grouped) {
      // Bounds are worked out only if this call formed a group, and after compaction, so that i is
      // the final index.
      CalcObjectBounds(s, i);
    }
  }
  int32_t count = s->itemCount;
  for (int32_t i = 0; i < count; ++i) {
    if (s->items[i].type != kObjChiral || (s->items[i].flags & kItemDeleted)) continue;
    int32_t m = GetObjMolIndex(s, i);
    Sketch* c = SkValidItem(s, m) && s->items[m].type == kObjMolGroup ? Child(s, m) : nullptr;
    if (!c || !GrowSketchItems(c, 1)) continue;
    int32_t k = TransplantObjToSketch(c, s, i);
    if (k >= 0) {
      c->items[k].flags &= kItemKeepMask;
      // Inside the child the item sits beside its atoms, and the group index of the parent sketch
      // would have no meaning there.
      SetObjMolIndex(c, k, -1);
    }
    changed = true;
  }
  if (changed) {
    // Changes are reported while the deleted items still have their resources; the next two calls
    // release them and renumber the rest.
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (s->items[i].flags & kItemDeleted) MarkObjChanged(s, i);
    FreeDeletedObjResources(s);
    CompactSketch(s, 1);
  }
  GetRootSketch(s)->repaint = saved;
  // When a model state consists of a single group, the state moves to that group's child so that
  // only one of the two sketches carries it.
  if (IsModelState(s->modelState) && s->itemCount == 1 && s->items[0].type == kObjMolGroup && Child(s, 0)) {
    Child(s, 0)->modelState = s->modelState;
    s->modelState = 0;
  }
  return 1;
}

// Treats the S-groups of residue subsketches first, then splits the level, and last treats the
// S-groups in each resulting child. The last step has to follow the split, since those children
// come into being there. The result reports the split alone.
int GroupSketchFragments(Sketch* s) {
  if (!s) return 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjAtom || !s->items[i].rec) continue;
    auto* a = SkRec<SkAtom>(s, i);
    if (a->element != kElemResidue || !a->subSketch) continue;
    Sketch* sub = LockSketch(a->subSketch);
    GroupSgroupFragments(sub, 0);
    // Unlocking answers the handle to store, and the atom record is looked up again instead of
    // using a pointer held across the grouping.
    SkRec<SkAtom>(s, i)->subSketch = UnlockSketch(sub);
  }
  int ok = SplitFragmentsIntoMolGroups(s);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjMolGroup)
      if (Sketch* c = Child(s, i)) GroupSgroupFragments(c, 0);
  return ok;
}

namespace {
// The index is checked first, so a link result of -1 can be passed directly.
bool LiveSgroup(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].type == kObjSgroup && s->items[i].rec &&
         !(s->items[i].flags & kItemDeleted);
}

bool HasMemberAtomEntry(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!LiveSgroup(s, i)) continue;
    auto* g = SkRec<SkSgroup>(s, i);
    // The entry count is limited to the slots the record really has: a count of 6 with a capacity
    // of 4 reads 4 entries.
    int32_t n = g->natch < SkSgroupCapacity(g) ? g->natch : SkSgroupCapacity(g);
    for (int32_t k = 0; k < n; ++k) {
      const SkSgroupSlot& e = SkSgroupSlots(g)[k];
      // An entry whose index already names a mol group does not count, so a sketch that is fully
      // grouped has nothing more to do.
      if ((e.slotFlags & kSlotMemberEntry) && SkValidItem(s, e.atom) && s->items[e.atom].type == kObjAtom)
        return true;
    }
  }
  return false;
}

// Whether a crossing-bond entry of the S-group names a bond carrying the bit.
bool CrossesMarkedBond(Sketch* s, int32_t sgroup, uint32_t bit) {
  auto* g = SkRec<SkSgroup>(s, sgroup);
  int32_t n = g->natch < SkSgroupCapacity(g) ? g->natch : SkSgroupCapacity(g);
  for (int32_t k = 0; k < n; ++k) {
    const SkSgroupSlot& e = SkSgroupSlots(g)[k];
    if (!(e.slotFlags & kSlotMemberEntry) && SkValidItem(s, e.bond) && (s->items[e.bond].flags & bit))
      return true;
  }
  return false;
}
}  // namespace

// For each member atom entry of an S-group, moves the atom's fragment into a child mol group and
// makes the entry name that group instead. The bit marks S-groups already handled. With 0 the call
// allocates and frees its own; a recursive call borrows the caller's. Returns 1 when there is
// nothing to group and 0 when a step failed, with fragments moved before that left grouped.
int GroupSgroupFragments(Sketch* s, uint32_t bit) {
  if (!s || !HasMemberAtomEntry(s)) return 1;
  bool own = bit == 0;
  if (own) bit = AllocTempFlagBit();
  if (!bit) return 0;
  SketchFlagsOp(s, kOpAndFlags, 0, ~bit);
  bool moved = false, failed = false;
  // A pass repeats when it handled an ancestor in place of the S-group it met. If item 2 lies
  // inside item 6, the first pass handles 6 at index 2; the next finds 6 marked and handles 2, if
  // it is still at this level.
  for (bool again = true; again && !failed;) {
    again = false;
    for (int32_t i = 0; i < s->itemCount && !failed; ++i) {
      if (!LiveSgroup(s, i) || (s->items[i].flags & bit)) continue;
      // The outermost ancestor not handled yet goes first.
      int32_t top = i;
      // The step limit ends the walk if the parent links form a ring.
      for (int32_t guard = 0; guard < s->itemCount; ++guard) {
        int32_t p = GetObjSgroupLink(s, top);
        if (!LiveSgroup(s, p) || (s->items[p].flags & bit) || p == top) break;
        top = p;
      }
      if (top != i) again = true;
      s->items[top].flags |= bit;
      int32_t n = SkRec<SkSgroup>(s, top)->natch;
      for (int32_t k = 0; k < n && !failed; ++k) {
        // The record is looked up again for each entry, and the slot is copied, because handling
        // an entry adds an item to the sketch and may move records.
        auto* g = SkRec<SkSgroup>(s, top);
        if (k >= SkSgroupCapacity(g)) break;
        SkSgroupSlot e = SkSgroupSlots(g)[k];
        if (!(e.slotFlags & kSlotMemberEntry) || !SkValidItem(s, e.atom) ||
            s->items[e.atom].type != kObjAtom || (s->items[e.atom].flags & kItemDeleted))
          continue;
        uint32_t t = AllocClearedTempFlag(s, 0);
        if (!t) {
          failed = true;
          break;
        }
        // The S-group carries t only while the flood runs, so it is not among the items moved out
        // and stays here to name the new group. Data S-groups that list it are unmarked below for
        // the same reason.
        s->items[top].flags |= t;
        MarkConnectedWithSgroups(s, e.atom, t);
        s->items[top].flags &= ~t;
        for (int32_t d = 0; d < s->itemCount; ++d)
          if (s->items[d].type == kObjDataSgroup && (s->items[d].flags & t) && ListsObject(s, d, top))
            s->items[d].flags &= ~t;
        if (CrossesMarkedBond(s, top, t)) {
          // The S-group meets the rest of this fragment through a crossing
          // bond, so its members are only part of the fragment: moving the
          // fragment away would leave the crossing entries naming bonds of
          // another sketch, and renumbering would drop them.
          SketchFlagsOp(s, kOpAndFlags, 0, ~t);
          FreeTempFlagBit(t);
          continue;
        }
        Sketch* c = MoveMarkedToNewSketch(s, t);
        SketchFlagsOp(s, kOpAndFlags, 0, ~t);
        FreeTempFlagBit(t);
        if (!c) {
          failed = true;
          break;
        }
        int32_t grp = AddChildSketchObj(s, c);
        if (grp < 0) {
          DisposeSketch(c);
          failed = true;
          break;
        }
        // Group and S-group now refer to each other: the group links to its S-group, and entry k
        // holds the group's index where the atom's index stood.
        SetObjSgroupLink(s, grp, top);
        SkSgroupSlots(SkRec<SkSgroup>(s, top))[k].atom = grp;
        moved = true;
        GroupSgroupFragments(c, bit);
      }
    }
  }
  SketchFlagsOp(s, kOpAndFlags, 0, ~bit);
  if (own) FreeTempFlagBit(bit);
  // Compaction waits until the end because it renumbers items, and i, top and the entries being
  // read are indexes into the present order.
  if (moved) CompactSketch(s, 1);
  return failed ? 0 : 1;
}

// Reverses GroupSgroupFragments. UngroupSketchTree lifts the children but leaves placeholders that
// the lifted items still name; the entries are then turned from placeholder to atom, and only
// after that are the placeholders deleted.
void DissolveSgroupMolGroups(Sketch* s) {
  if (!s) return;
  bool any = false;
  for (int32_t i = 0; i < s->itemCount && !any; ++i)
    any = s->items[i].type == kObjMolGroup && GetMolType(s, i) == kMolTypeSgroupMember;
  if (!any) return;
  // One temporary bit serves every entry; without one nothing changes.
  uint32_t t = AllocTempFlagBit();
  // The bit is secured before ungrouping, since without it the entries could not be turned back to
  // atoms afterwards.
  if (!t) return;
  UngroupSketchTree(s);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!LiveSgroup(s, i)) continue;
    // The count is read once, so entries appended below are not visited by this loop.
    int32_t n = SkRec<SkSgroup>(s, i)->natch;
    for (int32_t k = 0; k < n; ++k) {
      auto* g = SkRec<SkSgroup>(s, i);
      if (k >= SkSgroupCapacity(g)) break;
      SkSgroupSlot& e = SkSgroupSlots(g)[k];
      int32_t grp = e.atom;
      if (!(e.slotFlags & kSlotMemberEntry) || !SkValidItem(s, grp) || s->items[grp].type != kObjMolGroup)
        continue;
      SketchFlagsOp(s, kOpAndFlags, 0, ~t);
      bool first = true;
      // The flood from each atom found marks its fragment, so one atom per fragment gets an entry.
      // If the group held bonded atoms 10 and 11 and a loose atom 14, the entry becomes 10, atom
      // 11 is skipped as marked, and 14 gets a new entry.
      for (int32_t a = 0; a < s->itemCount; ++a) {
        if (s->items[a].type != kObjAtom || GetObjMolIndex(s, a) != grp || (s->items[a].flags & t)) continue;
        if (first) {
          SkSgroupSlots(SkRec<SkSgroup>(s, i))[k].atom = a;
          first = false;
        } else {
          // Another fragment of the group: an entry of its own.
          SkAddSgroupMemberAtom(s, i, a);
        }
        MarkConnected(s, a, t);
      }
      SketchFlagsOp(s, kOpAndFlags, 0, ~t);
    }
  }
  FreeTempFlagBit(t);
  // Only placeholders go: a group that could not be ungrouped keeps its
  // fragment.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjMolGroup && GetMolType(s, i) == kMolTypeSgroupMember && !Child(s, i))
      s->items[i].flags |= kItemDeleted;
  FreeDeletedObjResources(s);
  CompactSketch(s, 1);
}

// Returns the group index of the item's fragment and leaves kItemScratch8 on the items concerned.
// An item without a group gets a new childless group that its connected set then names. Otherwise
// the set consists of the items with the same group index, whether connected or not.
int32_t MarkFragmentGroup(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item)) return -1;
  int32_t m = GetObjMolIndex(s, item);
  if (m < 0) {
    ClearAndMarkConnected(s, item, kItemScratch8);
    int32_t g = AddChildSketchObj(s, nullptr);
    if (g < 0) return -1;
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (s->items[i].flags & kItemScratch8) SetObjMolIndex(s, i, g);
    return g;
  }
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch8);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (GetObjMolIndex(s, i) == m) s->items[i].flags |= kItemScratch8;
  return m;
}

namespace {
// Moves every item of a child sketch into the sketch, marked with `bit`;
// answers the number moved.
int32_t MoveChildItemsUp(Sketch* s, Sketch* c, uint32_t bit) {
  int32_t n = c->itemCount, moved = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (c->items[i].flags & kItemDeleted) continue;
    // The child index is kept in the record for the ReindexSketch call that each caller makes
    // after the move.
    if (c->items[i].rec) SkHeader(c, i)->oldIndex = i;
    int32_t k = TransplantObjToSketch(s, c, i);
    if (k < 0) continue;
    s->items[k].flags |= bit;
    ++moved;
  }
  return moved;
}
}  // namespace

// Lifts a group's child into the sketch but keeps the group as an empty placeholder. The smaller
// side is the one moved: a child of 5000 items in a sketch of 10 takes in the 10 and hands over
// its array.
int UngroupMolGroup(Sketch* s, int32_t item) {
  Sketch* c = Child(s, item);
  if (!c) return 0;
  for (int32_t i = 0; i < c->itemCount; ++i) {
    if (c->items[i].type != kObjAtom || !c->items[i].rec) continue;
    auto* a = SkRec<SkAtom>(c, i);
    if (a->element != kElemResidue || !a->subSketch) continue;
    Sketch* sub = LockSketch(a->subSketch);
    DissolveSgroupMolGroups(sub);
    SkRec<SkAtom>(c, i)->subSketch = UnlockSketch(sub);
  }
  bool childLarger = c->itemCount > s->itemCount;
  // Room is made before anything is detached, so a failure here leaves the group with its child.
  if (!(childLarger ? GrowSketchItems(c, s->itemCount) : GrowSketchItems(s, c->itemCount))) return 0;
  uint32_t bit = AllocClearedTempFlag(s, 0);
  if (!bit) return 0;
  int32_t sgroupLink = GetObjSgroupLink(s, item);
  // The group must let go of the child before the child is disposed of below, or it would keep a
  // pointer to a freed sketch.
  SetObjChildSketch(s, item, nullptr);
  SkHeader(s, item)->bounds = {0, 0, 0, 0};
  for (int32_t i = 0; i < c->itemCount; ++i) {
    c->items[i].flags |= bit;
    if (c->items[i].rec) SkHeader(c, i)->oldIndex = i;
  }
  if (childLarger && PrependSketchItems(s, c)) {
    // The larger array stays where it is: the sketch takes it over.
    SwapSketchItems(s, c);
  } else {
    MoveChildItemsUp(s, c, bit);
  }
  // The items now belong to s, so the header must look empty when it is disposed of.
  c->itemCount = 0;
  if (IsModelState(c->modelState)) s->modelState = c->modelState;
  DisposeSketch(c);
  ReindexSketch(s, bit, 1);
  // The group stays as a placeholder that its former items name.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!(s->items[i].flags & bit)) continue;
    // Written after the reindex because item is already an index of this sketch and must not be
    // translated as a child index. The placeholder kept its index, since its own sketch's items
    // come first in the joined array.
    SetObjMolIndex(s, i, item);
    if (sgroupLink >= 0 && s->items[i].type == kObjSgroup) {
      auto* g = SkRec<SkSgroup>(s, i);
      // Adds one to the low byte and leaves the upper bits alone: 0x1203 becomes 0x1204, and
      // 0x12FF wraps to 0x1200.
      g->typeWord = (g->typeWord & ~0xFFu) | ((g->typeWord + 1) & 0xFF);
    }
  }
  SketchFlagsOp(s, kOpAndFlags, 0, ~bit);
  FreeTempFlagBit(bit);
  return 1;
}

// Unlike UngroupMolGroup, removes the group itself. Compaction renumbers the items behind it, so a
// caller must not use indexes it held before the call. Room and flag bit are obtained first, so a
// return of 0 means nothing was moved.
int DissolveMolGroup(Sketch* s, int32_t item) {
  Sketch* c = Child(s, item);
  if (!c || !GrowSketchItems(s, c->itemCount)) return 0;
  uint32_t bit = AllocClearedTempFlag(s, 0);
  if (!bit) return 0;
  // The group goes first, so no placeholder remains to be named.
  SetObjChildSketch(s, item, nullptr);
  s->items[item].flags |= kItemDeleted;
  FreeObjResources(s, item);
  CompactSketch(s, 1);
  MoveChildItemsUp(s, c, bit);
  DisposeSketch(c);
  ReindexSketch(s, bit, 1);
  SketchFlagsOp(s, kOpAndFlags, 0, ~bit);
  FreeTempFlagBit(bit);
  return 1;
}

void DissolveChainGroups(Sketch* s) {
  if (!s) return;
  SkRect saved = GetRootSketch(s)->repaint;
  // The index advances only when no group was dissolved at it, so a group whose dissolving fails
  // is passed over and the loop still ends.
  for (int32_t i = 0; i < s->itemCount;) {
    if (s->items[i].type == kObjMolGroup && !(s->items[i].flags & kItemDeleted) &&
        GetMolType(s, i) == kMolTypeChain && Child(s, i) && DissolveMolGroup(s, i))
      continue;  // the same index holds the next item now
    ++i;
  }
  GetRootSketch(s)->repaint = saved;
}

// Ungroups each level from the inside out. Chains are dissolved first because their children may
// hold mol groups, which then appear on this level. The item count is read anew on each turn, so
// items lifted during the loop are visited too.
void UngroupSketchTree(Sketch* s) {
  if (!s) return;
  SkRect saved = GetRootSketch(s)->repaint;
  DissolveChainGroups(s);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjMolGroup || (s->items[i].flags & kItemDeleted)) continue;
    Sketch* c = Child(s, i);
    if (!c) continue;
    if (GetMolType(s, i) == kMolTypeNesting && FindNextObjOfType(c, kObjMolGroup, 0) >= 0) {
      // The inner groups are ungrouped first and their placeholders removed, so that only this
      // level's group remains for the lifted items to name.
      UngroupSketchTree(c);
      for (int32_t k = 0; k < c->itemCount; ++k)
        if (c->items[k].type == kObjMolGroup) c->items[k].flags |= kItemDeleted;
      FreeDeletedObjResources(c);
      CompactSketch(c, 1);
    } else if (GetMolType(s, i) == kMolTypePlain || GetMolType(s, i) == kMolTypeSgroupMember) {
      DissolveSgroupMolGroups(c);
    }
    UngroupMolGroup(s, i);
  }
  GetRootSketch(s)->repaint = saved;
}

// Moves the chain containing the item into a child sketch of type kMolTypeChain and returns the
// new group's index, valid after the compaction done here. Returns -1 on failure.
int32_t GroupChainIntoMolGroup(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item)) return -1;
  // Read before the move, because afterwards the item is no longer at this index; the new group
  // inherits the lock.
  bool locked = (s->items[item].flags & kItemLocked) != 0;
  MarkReactionChain(s, item, kItemScratch10);
  if (!GrowSketchItems(s, 1)) {
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
    return -1;
  }
  Sketch* c = MoveMarkedToNewSketch(s, kItemScratch10);
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch10);
  if (!c) return -1;
  CompactSketch(s, 1);
  int32_t g = AddChildSketchObj(s, c);
  if (g < 0) return -1;
  SetMolType(s, g, kMolTypeChain);
  if (locked) s->items[g].flags |= kItemLocked;
  CalcObjectBounds(s, g);
  return g;
}

namespace {
// Takes a live reaction arrow first, if asked to, and otherwise an R-group label. Each success
// carries its starting item into a group, so the search moves on until none is left.
int GroupChains(Sketch* s, bool arrows) {
  if (!s) return 1;
  SkRect saved = GetRootSketch(s)->repaint;
  int ok = 1;
  for (;;) {
    int32_t start = arrows ? FindNextLiveObjOfType(s, kObjRxnArrow, 0) : -1;
    if (start < 0) start = FindNextLiveObjOfType(s, kObjRGroupLabel, 0);
    if (start < 0) break;
    if (GroupChainIntoMolGroup(s, start) < 0) {
      ok = 0;  // the chain would be found again: stop with the failure
      break;
    }
  }
  GetRootSketch(s)->repaint = saved;
  return ok;
}
}  // namespace

int GroupReactionChains(Sketch* s) { return GroupChains(s, true); }
int GroupRGroupChains(Sketch* s) { return GroupChains(s, false); }

void ApplyStructureForm(Sketch* s, int32_t form) {
  if (!s) return;
  if (form == kFormMoleculeAlias) form = kFormMolecule;
  if (form == kFormMolecule) {
    DissolveChainGroups(s);
    GroupSketchFragments(s);
  } else if (form == kFormReaction) {
    // Fragments are grouped before chains, so that a chain collects mol groups and not loose
    // atoms.
    GroupSketchFragments(s);
    GroupReactionChains(s);
  } else if (form == kFormUngrouped) {
    DissolveChainGroups(s);
  }
}

// ApplyStructureForm alone only dissolves the chains for kFormUngrouped; here the mol groups are
// opened as well.
void SetSketchStructureForm(Sketch* s, int32_t form) {
  ApplyStructureForm(s, form);
  if (form == kFormUngrouped) UngroupSketchTree(s);
}

// The form is read from the root's items and not stored. An atom on the top level means ungrouped;
// otherwise the first mol group with a child decides. A null sketch or one with neither reports
// kFormReaction.
int32_t GetSketchStructureForm(Sketch* s) {
  Sketch* root = GetRootSketch(s);
  if (!root) return kFormReaction;
  if (FindNextObjOfType(root, kObjAtom, 0) >= 0) return kFormUngrouped;
  for (int32_t i = 0; i < root->itemCount; ++i) {
    if (root->items[i].type != kObjMolGroup || !Child(root, i)) continue;
    return GetMolType(root, i) == kMolTypeChain ? kFormReaction : kFormMolecule;
  }
  return kFormReaction;
}

void SketchStructureChanged(Sketch*, int32_t) {}

// This query changes the sketch: chain groups are dissolved first so that their members and links
// can be examined on this level. A mol group counts when it has no link in either direction, and
// an atom when it belongs to no group.
int HasStandaloneMolecule(Sketch* s) {
  if (!s) return 0;
  DissolveChainGroups(s);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    int32_t t = s->items[i].type;
    if (t == kObjMolGroup && GetObjLink(s, i, 1) == -1 && GetObjLink(s, i, 2) == -1) return 1;
    if (t == kObjAtom && GetObjMolIndex(s, i) < 0) return 1;
    if (t == kObjNoStruct) return 1;
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    Sketch* c = s->items[i].type == kObjSubsketch ? Child(s, i) : nullptr;
    // Only subsketches flagged as holding structure are searched, and their chain groups are
    // dissolved in the same way.
    if (c && (c->flags & kSketchHoldsStructure) && HasStandaloneMolecule(c)) return 1;
  }
  return 0;
}

int HasGroupedReaction(Sketch* s) {
  if (!s) return 0;
  // A chain group counts only if its child holds a reaction arrow, so one made from R-group labels
  // alone does not. A group without a child is covered, as the search answers -1 for a null
  // sketch.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjMolGroup && GetMolType(s, i) == kMolTypeChain &&
        FindNextObjOfType(Child(s, i), kObjRxnArrow, 0) >= 0)
      return 1;
  return 0;
}

// The other group is deleted only after its items have been merged into the first; when the merge
// fails it is kept and the answer is -1.
int32_t MergeMoleculeGroups(Sketch* s, int32_t group, int32_t other) {
  Sketch* a = GetObjChildSketch(s, group);
  Sketch* b = GetObjChildSketch(s, other);
  if (!a || !b || !MergeSketchMarked(a, b, 0, 0)) return -1;
  DeleteObj(s, other);
  return group;
}
