// Owned resources of item records: release, deep copy, and the moves of
// single items between sketches.
#include "sketch/model/obj_copy.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/ole/ole1_client.h"

#include "core/strings/text_fields.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/model_state.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/obj_types.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/model/item_texts.h"
#include "core/metafile_pictures/metafile_pictures.h"

#include <cstring>

namespace {

// Manages what item records own: text, memory blocks, pictures, embedded objects and child
// sketches. A record copied byte by byte still shares its handles with the source, until
// FixCopiedObj replaces them with duplicates. FreeObjResources must cover the same owned fields as
// FixCopiedObj, so a new field needs a change in both. CopyObjInto does the byte copy and the
// fixing, and copying or moving an item builds on it. TransplantObjToSketch instead hands the
// handles over without duplicating them.
QELGlobalHandle& Word(SkObjHeader* h) { return reinterpret_cast<QELGlobalHandle&>(h->typeWords[0]); }

// Takes the handle by reference and zeroes it, so releasing the same field twice has no effect.
void FreeBlock(QELGlobalHandle& h) {
  if (h) qelGlobalFree(h);
  h = 0;
}
void FreeText(QELGlobalHandle& h) {
  if (h) EditTextDelete(h);
  h = 0;
}

// The pointer takes precedence and the handle is used only without one, so a child known by both
// is disposed once.
void DisposeChild(SkGraphicRec* g) {
  if (g->child) {
    DisposeSketch(g->child);
  } else if (g->childHandle) {
    DisposeSketch(LockSketch(g->childHandle));
  }
  g->child = nullptr;
  g->childHandle = 0;
}

// Copies a block; answers false when the source had one and the copy
// failed (the field is then 0).
bool Dup(QELGlobalHandle& h) {
  if (!h) return true;
  h = CopyGlobalBlock(h);
  return h != 0;
}
void DupText(QELGlobalHandle& h) {
  if (h) h = EditTextCopyBuffer(h);
}

}  // namespace

// Copies one byte less than the reported size: a reported 9 gives an 8-byte copy. A reported size
// of 0 yields no copy, and neither does a null handle.
QELGlobalHandle CopyGlobalBlock(QELGlobalHandle h) {
  if (!h) return 0;
  int32_t n = QELGlobalSize(h) - 1;
  if (n < 0) return 0;
  QELGlobalHandle c = qelGlobalAlloc(n);
  if (!c) return 0;
  std::memcpy(QELGlobalLock(c), QELGlobalLock(h), static_cast<size_t>(n));
  QELGlobalUnlock(h);
  QELGlobalUnlock(c);
  return c;
}

// Releases what the record owns, but leaves the record and its slot in place. Released fields are
// cleared, so a second call finds nothing to free.
void FreeObjResources(Sketch* s, int32_t item) {
  if (!SkValidItem(s, item) || !s->items[item].rec) return;
  SkObjHeader* h = SkHeader(s, item);
  int32_t t = s->items[item].type;
  switch (t) {
    case kObjLine: case kObjRxnArrow: {
      auto* g = SkRec<SkGraphicRec>(s, item);
      FreeText(g->texts[0]);
      FreeText(g->texts[1]);
      break;
    }
    case kObjText:
      FreeText(Word(h));
      break;
    case kObjDataSgroup: {
      auto* d = SkRec<SkDataSgroup>(s, item);
      FreeText(Word(h));
      FreeBlock(d->members);
      // The count is reset with the block, as it would otherwise describe entries that are gone.
      d->memberCount = 0;
      break;
    }
    case kObjPolygon: case kObjSpline: case kObjSmoothSpline:
      FreeBlock(Word(h));
      break;
    case kObjMeta:
      QELDeleteMetafile(Word(h));
      Word(h) = 0;
      break;
    case kObjOle:
      DeleteOle1Object(Word(h));
      Word(h) = 0;
      break;
    case kObjMolGroup: {
      auto* g = SkRec<SkGraphicRec>(s, item);
      DisposeChild(g);
      FreeText(g->texts[0]);
      FreeText(g->texts[1]);
      break;
    }
    case kObjSubsketch: case kObjSchemeGroup: case kObjRGroupGroup:
      DisposeChild(SkRec<SkGraphicRec>(s, item));
      break;
    case kObjRLogic: {
      auto* g = SkRec<SkGraphicRec>(s, item);
      FreeBlock(g->rlogicTable);
      g->rlogicCount = 0;
      break;
    }
    case kObjNoStruct:
      FreeBlock(SkRec<SkGraphicRec>(s, item)->texts[0]);
      break;
    case kObjAtom: {
      auto* a = SkRec<SkAtom>(s, item);
      FreeBlock(a->alias);
      FreeBlock(a->list);
      FreeBlock(a->extraData);
      FreeBlock(a->value);
      // The atom holds its sub-sketch as a handle, which must be locked to get the pointer that
      // DisposeSketch takes.
      if (a->subSketch) DisposeSketch(LockSketch(a->subSketch));
      a->subSketch = 0;
      break;
    }
    case kObjSgroup:
      FreeBlock(SkRec<SkSgroup>(s, item)->label);
      break;
    default:
      if (Is3DType(t)) {
        auto* f = SkRec<Sk3DObject>(s, item);
        FreeBlock(f->name);
        FreeBlock(f->basisList);
        FreeBlock(f->queryText);
        f->basisCount = 0;
      }
      break;
  }
  // Only positive IDs are registered; clearing the field keeps the same ID from being released
  // twice.
  if (h->objectID > 0) FreeSkObjID(h->objectID);
  h->objectID = 0;
}

void FreeDeletedObjResources(Sketch* s) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) {
      FreeObjResources(s, i);
    } else if (IsContainerType(s->items[i].type) && s->items[i].rec) {
      // A deleted container loses its whole child above. A surviving one is searched, because its
      // child may hold deleted items of its own; a null child ends the recursion.
      FreeDeletedObjResources(SkRec<SkGraphicRec>(s, i)->child);
    }
  }
}

// Expects a record that is a byte copy of the source, and gives it its own resources. The result
// is 0 only if a child or atom sub-sketch could not be duplicated; a failed block copy merely
// leaves that field empty and still returns 1.
int FixCopiedObj(Sketch* s, int32_t index, SkObjSlot* slot) {
  if (!s || !slot || !slot->rec) return 1;
  auto* h = static_cast<SkObjHeader*>(slot->rec);
  // The source keeps its object ID, so the copy starts without one.
  h->objectID = 0;
  h->owner = s;
  h->ownIndex = index;
  int ok = 1;
  int32_t t = slot->type;
  // This cast is made for all types, but g is used only in the cases whose records have this
  // layout.
  auto* g = static_cast<SkGraphicRec*>(slot->rec);
  switch (t) {
    case kObjLine: case kObjRxnArrow:
      DupText(g->texts[0]);
      DupText(g->texts[1]);
      break;
    case kObjText:
      DupText(Word(h));
      break;
    case kObjDataSgroup: {
      auto* d = static_cast<SkDataSgroup*>(slot->rec);
      DupText(Word(h));
      // A failed copy leaves no table, so the count must drop to 0 with it.
      if (!Dup(d->members)) d->memberCount = 0;
      break;
    }
    case kObjPolygon: case kObjSpline: case kObjSmoothSpline:
      Dup(Word(h));
      break;
    case kObjMeta:
      Word(h) = QELCopyMetafile(Word(h));
      break;
    case kObjOle:
      Word(h) = CloneOle1Object(Word(h));
      break;
    case kObjMolGroup: case kObjSubsketch: case kObjSchemeGroup: case kObjRGroupGroup: {
      Sketch* copy = g->child ? DuplicateSketch(g->child) : nullptr;
      if (g->child && !copy) ok = 0;
      // Assigned even on failure, when it becomes null, so that the copy never keeps pointing at
      // the source's child.
      g->child = copy;
      g->childHandle = copy ? copy->self : 0;
      if (copy) copy->parentSlot = slot;
      if (t == kObjMolGroup) {
        DupText(g->texts[0]);
        DupText(g->texts[1]);
      }
      break;
    }
    case kObjRLogic:
      if (!Dup(g->rlogicTable)) g->rlogicCount = 0;
      break;
    case kObjNoStruct:
      g->texts[0] = DuplicateStringHandle(g->texts[0]);
      break;
    case kObjAtom: {
      auto* a = static_cast<SkAtom*>(slot->rec);
      Dup(a->alias);
      Dup(a->list);
      Dup(a->extraData);
      Dup(a->value);
      // The editing window stays with the source atom.
      a->editWindow = nullptr;
      if (a->subSketch) {
        Sketch* sub = LockSketch(a->subSketch);
        Sketch* copy = DuplicateSketch(sub);
        UnlockSketch(sub);
        // The handle still names the source's sub-sketch, so it is cleared before a duplicate is
        // known to exist.
        a->subSketch = 0;
        if (!copy) ok = 0;
        if (copy) {
          copy->parentSlot = slot;
          a->subSketch = UnlockSketch(copy);
        }
      }
      break;
    }
    case kObjSgroup:
      static_cast<SkSgroup*>(slot->rec)->label =
          DuplicateStringHandle(static_cast<SkSgroup*>(slot->rec)->label);
      break;
    default:
      if (Is3DType(t)) {
        auto* f = static_cast<Sk3DObject*>(slot->rec);
        Dup(f->name);
        if (!Dup(f->basisList)) f->basisCount = 0;
        Dup(f->queryText);
      }
      break;
  }
  return ok;
}

// Counterpart of FixCopiedObj for a record that changed place: the handles stay as they are and
// the object ID survives, with its entry pointed at the new sketch and index. The child's link
// back to its slot is renewed because the slot is a different one.
void FixMovedObj(Sketch* s, int32_t index, SkObjSlot* slot) {
  if (!s || !slot || !slot->rec) return;
  auto* h = static_cast<SkObjHeader*>(slot->rec);
  if (h->objectID > 0) SetSkObjIDEntry(h->objectID, s->self, index, index);
  h->owner = s;
  h->ownIndex = index;
  if (IsContainerType(slot->type)) {
    auto* g = static_cast<SkGraphicRec*>(slot->rec);
    if (g->child) g->child->parentSlot = slot;
  }
}

// Overwrites the target record without releasing what it held, so the target should be a freshly
// inserted item, as it is for the callers here.
int CopyObjInto(Sketch* dst, int32_t di, Sketch* src, int32_t si) {
  if (!SkValidItem(dst, di) || !SkValidItem(src, si)) return 0;
  CopyModelState(dst, di, src, si);
  dst->items[di].flags = src->items[si].flags;
  dst->items[di].type = src->items[si].type;
  // The target must be at least as large as the source record before the byte copy below; a larger
  // one is left at its size.
  if (dst->items[di].recSize < src->items[si].recSize &&
      !ResizeObjRecord(dst, di, src->items[si].recSize))
    return 0;
  if (!src->items[si].rec || !dst->items[di].rec) return 1;
  std::memcpy(dst->items[di].rec, src->items[si].rec, static_cast<size_t>(src->items[si].recSize));
  return FixCopiedObj(dst, di, &dst->items[di]);
}

int32_t CopyObjToSketch(Sketch* dst, Sketch* src, int32_t item) {
  if (!GrowSketchItems(dst, 1)) return -1;
  int32_t n = InsertObjLike(dst, src, item);
  if (n < 0) return -1;
  // Keep the ordinals and lookups that the insertion assigned.
  int32_t ordinal = 0, lookupA = 0, lookupB = 0;
  auto* h = SkHeader(dst, n);
  if (h) {
    lookupA = h->atomLookup;
    lookupB = h->bondLookup;
  }
  if (dst->items[n].type == kObjAtom && h) ordinal = SkRec<SkAtom>(dst, n)->ordinal;
  if (!CopyObjInto(dst, n, src, item)) return -1;
  // The header is fetched again because the copy may have resized the record and moved it.
  h = SkHeader(dst, n);
  if (h) {
    h->atomLookup = lookupA;
    h->bondLookup = lookupB;
    if (dst->items[n].type == kObjAtom) SkRec<SkAtom>(dst, n)->ordinal = ordinal;
  }
  return n;
}

// The source is released only after the deep copy succeeded. The new item has no object ID, and
// the old slot remains, flagged as deleted.
int32_t MoveObjToSketch(Sketch* dst, Sketch* src, int32_t item) {
  if (!GrowSketchItems(dst, 1)) return -1;
  int32_t n = InsertObjLike(dst, src, item);
  if (n < 0) return -1;
  if (!CopyObjInto(dst, n, src, item)) return -1;
  FreeObjResources(src, item);
  src->items[item].flags |= kItemDeleted;
  return n;
}

// Appends the record with its handles and object ID intact, so nothing is duplicated. Prefer it
// where the ID must survive, since MoveObjToSketch drops it.
int32_t TransplantObjToSketch(Sketch* dst, Sketch* src, int32_t item) {
  if (!SkValidItem(src, item) || !GrowSketchItems(dst, 1)) return -1;
  SkObjSlot& from = src->items[item];
  uint32_t number = 0, serial = 0;
  int32_t offset = 0;
  void* rec = nullptr;
  if (from.recSize > 0 && from.rec) {
    number = AddSketchRecord(dst, from.rec, from.recSize, &rec, &serial, &offset);
    // Fails before the item count grows, so no half-filled slot is left in the target.
    if (!number) return -1;
  }
  int32_t idx = dst->itemCount;
  SkObjSlot& slot = dst->items[idx];
  std::memset(&slot, 0, sizeof slot);
  ++dst->itemCount;
  slot.type = from.type;
  slot.flags = from.flags;
  if (number) {
    slot.recNumber = number;
    slot.recSize = from.recSize;
    slot.rec = rec;
    slot.recBlock = serial;
    slot.recOffset = offset;
    dst->items[idx].rec = PoolRecordAddress(dst->poolBlock, serial, offset);
  }
  FixMovedObj(dst, idx, &dst->items[idx]);
  // Both records hold the same handles at this point. Zeroing the source leaves the target as sole
  // owner; otherwise the later release of deleted items would free resources still in use.
  if (src->items[item].rec) std::memset(src->items[item].rec, 0, static_cast<size_t>(src->items[item].recSize));
  src->items[item].flags |= kItemDeleted;
  return idx;
}
