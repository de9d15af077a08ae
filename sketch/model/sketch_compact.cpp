// Compaction: removes deleted slots, frees their records and renumbers.
#include "sketch/model/sketch.h"

#include "sketch/chem/records/sgroup.h"
#include "sketch/model/connected.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/reindex.h"

#include <cstring>

namespace {
// Superatoms whose members lost atoms are marked changed and their
// member entries re-pointed to a surviving atom of the fragment.
void CheckSuperatoms(Sketch* s) {
  // Runs before any slot is removed, because it needs the deleted atoms and bonds still at their
  // old indexes.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjSgroup || (s->items[i].flags & kItemDeleted) || !s->items[i].rec) continue;
    auto* g = SkRec<SkSgroup>(s, i);
    if (SkSgroupTypeOf(g) != kSgroupSuperatom) continue;
    // The entry count is capped by what the record can hold: a count of 6 in a record with room
    // for 4 visits 4 entries.
    int32_t n = g->natch < SkSgroupCapacity(g) ? g->natch : SkSgroupCapacity(g);
    for (int32_t k = 0; k < n; ++k) {
      SkSgroupSlot& e = SkSgroupSlots(g)[k];
      bool member = (e.slotFlags & kSlotMemberEntry) != 0;
      if (!member && SkValidItem(s, e.bond) && (s->items[e.bond].flags & kItemDeleted)) {
        MarkObjChanged(s, i);
        // MarkObjChanged may move records, so the pointer is read again before further use.
        g = SkRec<SkSgroup>(s, i);
        break;
      }
      if (member && SkValidItem(s, e.atom) && ConnectedSetHasDeleted(s, e.atom)) {
        MarkObjChanged(s, i);
        g = SkRec<SkSgroup>(s, i);
        break;
      }
    }
    n = g->natch < SkSgroupCapacity(g) ? g->natch : SkSgroupCapacity(g);
    for (int32_t k = 0; k < n; ++k) {
      SkSgroupSlot& e = SkSgroupSlots(g)[k];
      if (!(e.slotFlags & kSlotMemberEntry) || !SkValidItem(s, e.atom) ||
          !(s->items[e.atom].flags & kItemDeleted))
        continue;
      // Marks the deleted atom's fragment, then gives the entry to the lowest-numbered marked atom
      // that survives. If atom 4 is deleted and 4, 7 and 9 are marked, the entry becomes 7. With
      // no survivor the entry is unchanged.
      ClearAndMarkConnected(s, e.atom, kItemScratch800);
      for (int32_t a = 0; a < s->itemCount; ++a) {
        if (s->items[a].type == kObjAtom && (s->items[a].flags & kItemScratch800) &&
            !(s->items[a].flags & kItemDeleted)) {
          e.atom = a;
          break;
        }
      }
      SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch800);
    }
  }
}
}  // namespace

// Slot indexes and record pointers held by the caller are stale afterwards. The result is 1 when
// the record pointers were recomputed, otherwise 0.
int CompactSketch(Sketch* s, int remap) {
  if (!s) return 0;
  if (s->flags & kSketchHasSgroups) CheckSuperatoms(s);
  int32_t w = 0, atoms = 0, bonds = 0;
  bool moved = false;
  // r reads each slot and w is the next place to keep one. With slot 1 of three deleted, slot 2 is
  // copied to slot 1 and the count ends at 2.
  for (int32_t r = 0; r < s->itemCount; ++r) {
    SkObjSlot& slot = s->items[r];
    if (slot.flags & kItemDeleted) {
      if (slot.recNumber) FreeLockedPoolRecordIn(s->poolBlock, slot.recBlock, slot.recNumber);
      moved = true;
      continue;
    }
    if (slot.type == kObjAtom) ++atoms;
    if (slot.type == kObjBond) ++bonds;
    if (moved) {
      s->items[w] = slot;
      if (s->items[w].rec) {
        SkObjHeader* h = SkHeader(s, w);
        // The header index, the object ID entry and the child's parent slot all depend on the
        // slot's place, so they must follow it.
        h->ownIndex = w;
        if (h->objectID > 0) SetSkObjIDEntry(h->objectID, s->self, w, w);
        if (IsContainerType(s->items[w].type)) {
          Sketch* c = SkRec<SkGraphicRec>(s, w)->child;
          if (c) c->parentSlot = &s->items[w];
        }
      }
    }
    ++w;
  }
  // Clears the vacated tail so that no old record numbers or pointers remain beyond the new count.
  if (w < s->itemCount)
    std::memset(&s->items[w], 0, sizeof(SkObjSlot) * static_cast<size_t>(s->itemCount - w));
  s->itemCount = w;
  s->atomCount = atoms;
  s->bondCount = bonds;
  // Done while the pool is still held, since the slots' record pointers count only until the
  // release below.
  if (remap) ReindexSketchAll(s, 1);
  // The hold is given up before compaction, which may replace the pool handle; the refresh then
  // locks the pool again and updates the slots.
  ReleaseSketchPool(s);
  CompactRecordPool(&s->pool, 33);
  return RefreshRecordPointers(s);
}
