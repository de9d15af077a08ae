// Sketch creation, locking, growth, item insertion, record resizing,
// pointer refresh, duplication and disposal.
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_disposal.h"

#include "core/memory/small_alloc.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/obj_types.h"
#include "sketch/chem/perception/match_query.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/window_data_access.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kSlotBytes = static_cast<int32_t>(sizeof(SkObjSlot));

SkGraphicRec* ContainerRec(Sketch* s, int32_t i) {
  if (!IsContainerType(s->items[i].type) || !s->items[i].rec) return nullptr;
  return SkRec<SkGraphicRec>(s, i);
}

// Points every child sketch's parent slot at its container's slot.
void RelinkChildren(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    SkGraphicRec* g = ContainerRec(s, i);
    if (g && g->child) g->child->parentSlot = &s->items[i];
    if (s->items[i].type == kObjAtom && s->items[i].rec) {
      // A residue atom's locked sub-sketch is not kept locked here.
    }
  }
}

// Sketches to dispose when their outermost holder unlocks them, by handle.
std::vector<QELGlobalHandle>& PendingDisposals() {
  static std::vector<QELGlobalHandle> pending;
  return pending;
}

// Takes the handle off the pending list; true when it was on it.
bool TakePendingDisposal(QELGlobalHandle handle) {
  std::vector<QELGlobalHandle>& pending = PendingDisposals();
  auto it = std::find(pending.begin(), pending.end(), handle);
  if (it == pending.end()) return false;
  pending.erase(it);
  return true;
}

}  // namespace

uint32_t AddSketchRecord(Sketch* s, const void* src, int32_t size, void** rec, uint32_t* serial,
                         int32_t* offset) {
  if (!s->poolBlock) {
    uint32_t n = AddPoolRecordAt(&s->pool, src, size, rec, serial, offset);
    RefreshRecordPointers(s);
    return n;
  }
  // The sketch holds its pool: the record is carved under that hold, and
  // slot pointers are recomputed only when blocks moved.
  uint32_t n = AddHeldPoolRecord(&s->pool, &s->poolBlock, src, size, rec, serial, offset);
  if (s->poolBlock && s->poolBlock->moved) RecomputeRecordPointers(s);
  return n;
}

Sketch* NewSketch(int32_t capacity) {
  if (capacity < 0) capacity = 0;
  int64_t pool = static_cast<int64_t>(capacity) * 148;
  if (pool > 0x40000000) return nullptr;
  return NewSketchWithPool(capacity, static_cast<int32_t>(pool));
}

Sketch* NewSketchWithPool(int32_t capacity, int32_t poolBytes) {
  if (capacity < 0 || capacity > 0x7FFFFFF || poolBytes < 0) return nullptr;
  if (!ReserveSkObjIDs(capacity)) return nullptr;
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(sizeof(Sketch)));
  QELGlobalHandle pool = h ? NewRecordPool(poolBytes, kSketchPoolStep) : 0;
  QELGlobalHandle items = pool ? qelGlobalAlloc(capacity * kSlotBytes) : 0;
  if (!items) {
    if (pool) FreeRecordPool(pool);
    if (h) qelGlobalFree(h);
    return nullptr;
  }
  auto* s = static_cast<Sketch*>(QELGlobalLock(h));
  std::memset(s, 0, sizeof(Sketch));
  s->self = h;
  s->capacity = capacity;
  s->itemsHandle = items;
  s->items = static_cast<SkObjSlot*>(QELGlobalLock(items));
  s->pool = pool;
  s->poolBlock = LockRecordPool(pool);
  if (s->poolBlock) s->poolBlock->moved = 0;
  s->parentSlot = nullptr;
  s->ownerWindow = GetSketchWindow();
  s->lockDepth = 1;
  return s;
}

void DisposeSketch(Sketch* s) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) FreeObjResources(s, i);
  FreePerceptionData(s);
  if (s->items) QELGlobalUnlock(s->itemsHandle);
  qelGlobalFree(s->itemsHandle);
  ReleaseSketchPool(s);
  FreeRecordPool(s->pool);
  if (s->objectID > 0) FreeSkObjID(s->objectID);
  QELGlobalHandle self = s->self;
  QELGlobalUnlock(self);
  qelGlobalFree(self);
}

bool DisposeSketchWhenFree(Sketch* s) {
  if (!s) return false;
  if (s->lockDepth <= 1) {
    TakePendingDisposal(s->self);
    DisposeSketch(s);
    return true;
  }
  if (s->objectID > 0) FreeSkObjID(s->objectID);
  s->objectID = 0;
  if (std::find(PendingDisposals().begin(), PendingDisposals().end(), s->self) == PendingDisposals().end())
    PendingDisposals().push_back(s->self);
  UnlockSketch(s);
  return false;
}

Sketch* LockSketch(QELGlobalHandle handle) {
  if (!handle) return nullptr;
  auto* s = static_cast<Sketch*>(QELGlobalLock(handle));
  if (!s) return nullptr;
  s->self = handle;
  s->items = static_cast<SkObjSlot*>(QELGlobalLock(s->itemsHandle));
  ++s->lockDepth;
  RefreshRecordPointers(s);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec) continue;
    SkHeader(s, i)->owner = s;
    SkGraphicRec* g = ContainerRec(s, i);
    if (g && g->childHandle) {
      g->child = LockSketch(g->childHandle);
      if (g->child) g->child->parentSlot = &s->items[i];
    }
  }
  return s;
}

QELGlobalHandle UnlockSketch(Sketch* s) {
  if (!s) return 0;
  QELGlobalHandle self = s->self;
  if (s->lockDepth == 1 && !PendingDisposals().empty() && TakePendingDisposal(self)) {
    DisposeSketch(s);
    return 0;
  }
  if (s->lockDepth > 0) {
    for (int32_t i = 0; i < s->itemCount; ++i) {
      SkGraphicRec* g = ContainerRec(s, i);
      if (g && g->child) {
        // The parent's slots and records are not to be reached while it is
        // unlocked: a child locked on its own then stands alone. Locking
        // the parent again gives the child its slot back.
        if (s->lockDepth == 1) g->child->parentSlot = nullptr;
        QELGlobalHandle ch = UnlockSketch(g->child);
        g->childHandle = ch;
        if (s->lockDepth == 1) g->child = nullptr;
      }
    }
    QELGlobalUnlock(s->itemsHandle);
    // The pool has one hold however deeply the sketch is locked.
    if (--s->lockDepth == 0) {
      ReleaseSketchPool(s);
      s->items = nullptr;
    }
  }
  QELGlobalUnlock(self);
  return self;
}

int GrowSketchItems(Sketch* s, int32_t n) {
  if (!s || n < 0) return 0;
  int64_t need = static_cast<int64_t>(s->itemCount) + n;
  if (need <= s->capacity) return 1;
  if ((need + 10) * kSlotBytes > 0x7FFF0000) return 0;
  // Ten spare slots, or half as many again as the sketch holds: one item
  // at a time, a large sketch would otherwise be copied whole for every
  // ten items added.
  int64_t spare = s->itemCount / 2 > 10 ? s->itemCount / 2 : 10;
  if ((need + spare) * kSlotBytes > 0x7FFF0000) spare = 10;
  int32_t cap = static_cast<int32_t>(need + spare);
  SkObjSlot* before = s->items;
  QELGlobalUnlock(s->itemsHandle);
  QELGlobalHandle h = qelGlobalReAlloc(s->itemsHandle, cap * kSlotBytes);
  if (h) {
    s->itemsHandle = h;
    s->capacity = cap;
  }
  s->items = static_cast<SkObjSlot*>(QELGlobalLock(s->itemsHandle));
  if (s->items != before) RelinkChildren(s);
  return s->capacity >= cap ? 1 : 0;
}

int RefreshRecordPointers(Sketch* s) {
  if (!s) return 0;
  SkPoolBlock* first = LockRecordPool(s->pool);
  if (s->poolBlock) UnlockRecordPool(s->poolBlock);  // keep one hold only
  s->poolBlock = first;
  return RecomputeRecordPointers(s);
}

int RecomputeRecordPointers(Sketch* s) {
  SkPoolBlock* first = s ? s->poolBlock : nullptr;
  if (!first || !first->moved) return 0;
  // Blocks that only moved keep their record offsets, so each slot's
  // address follows from its block's new place; only a squeeze, which
  // moves records inside a block, needs the records looked up by number.
  char** base = nullptr;
  if (!first->squeezed) base = static_cast<char**>(qelcalloc(static_cast<int32_t>(first->nextSerial), 8));
  if (base) {
    for (SkPoolBlock* b = first; b; b = b->next)
      if (b->serial < first->nextSerial) base[b->serial] = reinterpret_cast<char*>(b) + kPoolBlockHeader;
    for (int32_t i = 0; i < s->itemCount; ++i) {
      SkObjSlot& slot = s->items[i];
      if (!slot.recNumber) {
        slot.rec = nullptr;
        continue;
      }
      char* area = slot.recBlock < first->nextSerial ? base[slot.recBlock] : nullptr;
      slot.rec = area ? area + slot.recOffset + kPoolRecHeader : nullptr;
    }
    qelfree(base);
  } else {
    SkPoolBlock* cursor = first;
    int32_t hint = 0;
    for (int32_t i = 0; i < s->itemCount; ++i) {
      SkObjSlot& slot = s->items[i];
      slot.rec = slot.recNumber ? LookupPoolRecord(&cursor, first, slot.recNumber, &hint) : nullptr;
      if (slot.rec) {
        slot.recBlock = cursor->serial;
        slot.recOffset = hint - 1;
      }
    }
  }
  for (SkPoolBlock* b = first; b; b = b->next) {
    b->moved = 0;
    b->squeezed = 0;
  }
  return 1;
}

void ReleaseSketchPool(Sketch* s) {
  if (!s || !s->poolBlock) return;
  UnlockRecordPool(s->poolBlock);
  s->poolBlock = nullptr;
}

int32_t InsertObj(Sketch* s, int32_t type, int32_t size) {
  if (!s || s->itemCount >= s->capacity) return -1;
  uint32_t number = 0, serial = 0;
  int32_t offset = 0;
  void* rec = nullptr;
  if (size > 0) {
    number = AddSketchRecord(s, nullptr, size, &rec, &serial, &offset);
    if (!number) return -1;
  }
  int32_t idx = s->itemCount;
  SkObjSlot& slot = s->items[idx];
  std::memset(&slot, 0, sizeof slot);
  ++s->itemCount;
  slot.type = type;
  if (number) {
    slot.recNumber = number;
    slot.rec = rec;
    slot.recSize = size;
    slot.recBlock = serial;
    slot.recOffset = offset;
  }
  if (!s->items[idx].rec) return idx;
  SkObjHeader* h = SkHeader(s, idx);
  h->ownIndex = idx;
  h->owner = s;
  h->oldIndex = idx;
  if (type == kObjAtom && size >= static_cast<int32_t>(sizeof(SkAtom))) {
    if (s->items[s->atomCount].rec) SkHeader(s, s->atomCount)->atomLookup = idx;
    SkRec<SkAtom>(s, idx)->ordinal = s->atomCount;
    ++s->atomCount;
  } else if (type == kObjBond && size >= static_cast<int32_t>(sizeof(SkBond))) {
    if (s->items[s->bondCount].rec) SkHeader(s, s->bondCount)->bondLookup = idx;
    auto* b = SkRec<SkBond>(s, idx);
    b->bondNumber = s->bondCount;
    b->endLink1 = b->endLink2 = -1;
    ++s->bondCount;
  }
  return idx;
}

int32_t InsertObjOfType(Sketch* s, int32_t type) { return InsertObj(s, type, GetObjRecordSize(type)); }

int32_t AppendObjOfType(Sketch* s, int32_t type) {
  if (!GrowSketchItems(s, 1)) return -1;
  return InsertObjOfType(s, type);
}

int32_t InsertObjLike(Sketch* s, Sketch* src, int32_t item) {
  if (!SkValidItem(src, item)) return -1;
  return InsertObj(s, src->items[item].type, src->items[item].recSize);
}

int ResizeObjRecord(Sketch* s, int32_t item, int32_t newSize) {
  if (!SkValidItem(s, item) || newSize <= 0) return 0;
  SkObjSlot& slot = s->items[item];
  int32_t old = slot.recSize;
  if (newSize < old) newSize = old;
  QELGlobalHandle tmp = qelGlobalAlloc(newSize);
  if (!tmp) return 0;
  char* bytes = static_cast<char*>(QELGlobalLock(tmp));
  if (slot.rec && old > 0) std::memcpy(bytes, slot.rec, static_cast<size_t>(old));
  uint32_t oldNumber = slot.recNumber;
  uint32_t oldBlock = slot.recBlock;
  void* rec = nullptr;
  uint32_t serial = 0;
  int32_t offset = 0;
  uint32_t number = AddSketchRecord(s, bytes, newSize, &rec, &serial, &offset);
  QELGlobalUnlock(tmp);
  qelGlobalFree(tmp);
  if (!number) return 0;
  s->items[item].recNumber = number;
  s->items[item].rec = rec;
  s->items[item].recSize = newSize;
  s->items[item].recBlock = serial;
  s->items[item].recOffset = offset;
  if (oldNumber) FreeLockedPoolRecordIn(s->poolBlock, oldBlock, oldNumber);
  return 1;
}

Sketch* DuplicateSketch(Sketch* s) {
  if (!s) return nullptr;
  ReleaseSketchPool(s);
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(sizeof(Sketch)));
  QELGlobalHandle pool = h ? DuplicateRecordPool(s->pool) : 0;
  QELGlobalHandle items = pool ? qelGlobalAlloc(s->capacity * kSlotBytes) : 0;
  RefreshRecordPointers(s);
  if (!items) {
    if (pool) FreeRecordPool(pool);
    if (h) qelGlobalFree(h);
    return nullptr;
  }
  auto* c = static_cast<Sketch*>(QELGlobalLock(h));
  std::memcpy(c, s, sizeof(Sketch));
  c->self = h;
  c->itemsHandle = items;
  c->items = static_cast<SkObjSlot*>(QELGlobalLock(items));
  std::memcpy(c->items, s->items, static_cast<size_t>(s->itemCount) * sizeof(SkObjSlot));
  c->pool = pool;
  c->poolBlock = nullptr;
  c->objectID = 0;
  c->parentSlot = nullptr;
  c->lockDepth = 1;
  // Perception, atom-order and match data belong to the source; the copy
  // starts without them so that no two sketches free the same block.
  c->perceptionData = 0;
  c->atomOrderData = nullptr;
  c->matchData = nullptr;
  SkPoolBlock* first = LockRecordPool(pool);
  c->poolBlock = first;
  if (first) first->moved = 1;
  RefreshRecordPointers(c);
  // Items up to and including one whose fix failed own their copies; the
  // rest still share the source's resources and must not be freed.
  int32_t fixed = 0;
  bool failed = false;
  for (int32_t i = 0; i < c->itemCount; ++i, ++fixed) {
    if (!FixCopiedObj(c, i, &c->items[i])) {
      ++fixed;
      failed = true;
      break;
    }
  }
  if (failed) {
    c->itemCount = fixed;
    DisposeSketch(c);
    return nullptr;
  }
  return c;
}
