// Renumbering after edits.
#include "sketch/model/reindex.h"
#include "core/ole/ole1_client.h"

#include "core/memory/small_alloc.h"

#include <initializer_list>
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_nesting.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/obj_types.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/residues/residue_attach_edit.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/seams/shell_seam.h"

namespace {
// Translates item references after items have moved. A first pass files each selected record's
// previous index in an old-to-new table, hands out atom and bond ordinals and empties the bond
// lists of ordinary atoms. A second pass, running backwards, translates the references, lets the
// kept bonds enter themselves in their end atoms' lists again and deletes what lost a needed
// partner. Molecule references follow, and compaction waits until the table is no longer needed.
// Table entries hold the new index plus one, so a zero entry means that no item came from that
// place.
struct Table {
  int32_t* v;
  int32_t largest;
  // Gives -1 for a negative, out-of-range or vanished index. If old item 7 is now item 3, v[7] is
  // 4 and Map(7) returns 3.
  int32_t Map(int32_t r) const {
    if (r < 0 || r > largest || v[r] == 0) return -1;
    return v[r] - 1;
  }
};

void TidySgroup(Sketch* s, int32_t i, const Table& t, bool* deleted) {
  auto* g = SkRec<SkSgroup>(s, i);
  g->parentSgroup = t.Map(g->parentSgroup);
  SkSgroupSlot* slots = SkSgroupSlots(g);
  // natch may exceed the slots the record has, so the smaller number bounds the loop.
  int32_t n = g->natch < SkSgroupCapacity(g) ? g->natch : SkSgroupCapacity(g);
  for (int32_t k = 0; k < n; ++k) {
    slots[k].atom = t.Map(slots[k].atom);
    // A negative bond value is kept as it is; only a real index is translated, and becomes -1 if
    // its bond is gone.
    if (slots[k].bond >= 0) slots[k].bond = t.Map(slots[k].bond);
  }
  CleanSgroupEntries(s, i);
  // The record and its slots are fetched again because pointers taken before the cleaning call may
  // be stale.
  g = SkRec<SkSgroup>(s, i);
  slots = SkSgroupSlots(g);
  int32_t w = SkGetSgroupEntryCount(s, i);
  // Member groups are owned by the S-group that names them.
  for (int32_t k = 0; k < w; ++k) {
    int32_t a = slots[k].atom;
    // The first pass of ReindexSketch set the link of each selected group to -1, so a group that
    // no S-group claims here stays unlinked.
    if ((slots[k].slotFlags & kSlotMemberEntry) && SkValidItem(s, a) && s->items[a].type == kObjMolGroup &&
        s->items[a].rec)
      SkRec<SkGraphicRec>(s, a)->sgroupLink = i;
  }
  int32_t type = SkSgroupTypeOf(g);
  // A link node is kept only while exactly two bonds are counted for it.
  if (type == kSgroupLinkNode && SkGetSgroupXBondCount(s, i) != 2) {
    DeleteObj(s, i);
    *deleted = true;
  } else if (w == 0) {
    // With no entries left, a superatom is deleted, while other types stay but leave their parent.
    if (type == kSgroupSuperatom) {
      DeleteObj(s, i);
      *deleted = true;
    } else {
      g->parentSgroup = -1;
    }
  }
}
}  // namespace

// Expects oldIndex in the records to hold the numbering that the references still use. With
// fixLinks set, a bond that lost an end atom is deleted unless it is a stub; otherwise the missing
// end gets a new atom.
void ReindexSketch(Sketch* s, uint32_t filter, int fixLinks) {
  if (!s) return;
  int32_t largest = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].rec && SkPassesFilter(s->items[i].flags, filter) && SkHeader(s, i)->oldIndex > largest)
      largest = SkHeader(s, i)->oldIndex;
  // One entry more than the largest old index, so that index itself can be looked up.
  Table t{static_cast<int32_t*>(qelcalloc(largest + 1, 4)), largest};
  if (!t.v) return;
  int32_t a = 0, b = 0;
  bool sgroups = false, has3D = false, residues = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    SkObjSlot& slot = s->items[i];
    if (!slot.rec) continue;
    SkObjHeader* h = SkHeader(s, i);
    bool taken = SkPassesFilter(slot.flags, filter);
    // The registry is updated for items outside the filter too, since their place may have changed
    // as well.
    if (h->objectID > 0) SetSkObjIDEntry(h->objectID, s->self, i, i);
    h->ownIndex = i;
    h->owner = s;
    if (taken && h->oldIndex >= 0) {
      t.v[h->oldIndex] = i + 1;
      // The current place becomes the old index for the next run.
      h->oldIndex = i;
    }
    if (slot.type == kObjAtom) {
      auto* at = SkRec<SkAtom>(s, i);
      if (taken) {
        if (at->element == kElemResidue) {
          residues = true;
        } else {
          // Bonds add themselves back in the second pass, so count and order sum must start at
          // zero. Residues keep their lists, which are translated in place.
          at->bondCount = 0;
          at->orderSum = 0;
        }
        at->flags &= ~kAtomSeqNumbers;
        at->ordinal = a;
        // The header of item number a, whatever its type, stores where atom number a is. With
        // atoms at items 0, 2 and 5, headers 0, 1 and 2 hold 0, 2 and 5.
        if (s->items[a].rec) SkHeader(s, a)->atomLookup = i;
      }
      // Atoms outside the filter count too, so ordinals stay in step with the whole sketch.
      ++a;
    } else if (slot.type == kObjBond) {
      if (taken) {
        auto* bd = SkRec<SkBond>(s, i);
        bd->bondNumber = b;
        bd->endLink1 = bd->endLink2 = -1;
        bd->crosslinkNumber = 0;
        if (s->items[b].rec) SkHeader(s, b)->bondLookup = i;
      }
      ++b;
    } else if (slot.type == kObjSgroup) {
      sgroups = true;
    } else if (Is3DType(slot.type)) {
      has3D = true;
    } else if (slot.type == kObjMolGroup && taken) {
      SkRec<SkGraphicRec>(s, i)->sgroupLink = -1;
    }
  }
  s->atomCount = a;
  s->bondCount = b;
  s->flags = has3D ? (s->flags | kSketchHas3D) : (s->flags & ~kSketchHas3D);
  s->flags = sgroups ? (s->flags | kSketchHasSgroups) : (s->flags & ~kSketchHasSgroups);

  bool deleted = false;
  for (int32_t i = s->itemCount - 1; i >= 0; --i) {
    SkObjSlot& slot = s->items[i];
    if (!slot.rec || !SkPassesFilter(slot.flags, filter) || (slot.flags & kItemDeleted)) continue;
    int32_t type = slot.type;
    if (type == kObjBond) {
      auto* bd = SkRec<SkBond>(s, i);
      int32_t a1 = t.Map(bd->atom1), a2 = t.Map(bd->atom2);
      bool stub = SkBondIsStub(bd);
      if ((a1 >= 0 && a2 >= 0) || !fixLinks || stub) {
        // Both drawn ends are copied first, because adding an atom can invalidate bd.
        SkPoint e1 = bd->drawnEnd1, e2 = bd->drawnEnd2;
        if (a1 < 0) a1 = AddAtomObj(s, e1);
        if (a2 < 0) a2 = AddAtomObj(s, e2);
        bd = SkRec<SkBond>(s, i);  // the pool may have moved
        bd->atom1 = a1;
        bd->atom2 = a2;
        int32_t order = BondTypeOrder(SkBondType(bd));
        // Remembers an end that already accepted the bond, so that its entry can be taken back if
        // the other end refuses.
        int32_t listed = -1;
        for (int32_t end : {a1, a2}) {
          if (!SkValidItem(s, end) || s->items[end].type != kObjAtom) continue;
          // A residue's own list was not emptied, so adding the bond here would enter it twice.
          if (SkRec<SkAtom>(s, end)->element == kElemResidue) continue;
          int refused = 0;
          SkAddAtomBond(s, end, i, order, &refused);
          if (!refused) {
            listed = end;
            continue;
          }
          // An atom that cannot take the bond: the bond goes, from both
          // atoms, rather than standing in one list only.
          if (listed >= 0) SkRemoveLastAtomBond(s, listed, i, order);
          DeleteObj(s, i);
          deleted = true;
          break;
        }
      } else {
        DeleteObj(s, i);
        deleted = true;
      }
    } else if (type == kObjAtom) {
      auto* at = SkRec<SkAtom>(s, i);
      at->sgroupIndex = t.Map(at->sgroupIndex);
      if (at->element == kElemResidue) {
        int32_t* list = SkAtomBondList(at);
        for (int32_t k = 0; k < at->bondCount; ++k) list[k] = t.Map(list[k]);
        // A removed bond's place is -1 until its attachment is released.
        ReleaseDeletedAttachments(s, i);
        at = SkRec<SkAtom>(s, i);
        // A leaving group that has lost its last bond has nothing to leave from and is deleted.
        if (at->bondCount == 0 && IsLeavingGroup(s, i)) {
          DeleteObj(s, i);
          deleted = true;
        }
      }
    } else if (type == kObjSgroup) {
      TidySgroup(s, i, t, &deleted);
    } else if (Is3DType(type) || type == kObjDataSgroup) {
      int32_t lost = 0;
      // This call gets the raw table, with its plus-one entries, and the entry count rather than
      // the largest index.
      Remap3DBasisList(s, i, t.v, t.largest + 1, &lost);
      if (lost) deleted = true;
    } else if (type == kObjOle && SkHeader(s, i)->objectID == 0) {
      SetOle1ObjectOwner(static_cast<QELGlobalHandle>(SkHeader(s, i)->typeWords[0]), GetObjID(s, i));
    }
    // The slot is read again, since the branches above may have deleted the item or moved the
    // storage.
    if (IsChainObjType(s->items[i].type) && s->items[i].rec) {
      auto* g = SkRec<SkGraphicRec>(s, i);
      for (int k = 0; k < 4; ++k) g->chain[k] = t.Map(g->chain[k]);
    }
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || !SkPassesFilter(s->items[i].flags, filter) || (s->items[i].flags & kItemDeleted))
      continue;
    int32_t m = GetObjMolIndex(s, i);
    // The molecule reference is an item index as well; it becomes -1 when that item is gone.
    if (s->items[i].type == kObjAtom || s->items[i].type == kObjChiral) SetObjMolIndex(s, i, t.Map(m));
  }
  qelfree(t.v);
  if (deleted) {
    FreeDeletedObjResources(s);
    CompactSketch(s, 1);
  }
  // Runs after compaction, so the links are repaired against the final numbering.
  if (residues || sgroups) FixSgroupLinks(s, filter, sgroups && fixLinks, residues);
}

void ReindexSketchAll(Sketch* s, int fixLinks) { ReindexSketch(s, 0, fixLinks); }
