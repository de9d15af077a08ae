// The sketch: a movable header, an array of item slots and a record pool.
// Items are named by their slot index; new items are appended, deleted
// items keep their slot (flag 2) until CompactSketch. Container items hold
// child sketches, so sketches form a tree that is locked and unlocked as a
// whole. Record pointers in slots are valid while the sketch is locked and
// must be read again after any call that may add items or records.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/record_pool.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

struct SkObjSlot {
  int32_t type;
  uint32_t flags;
  uint32_t recNumber;  // 0 = no record
  int32_t recSize;
  void* rec;           // inside a locked pool block
  uint32_t recBlock;   // serial of the pool block holding the record
  int32_t recOffset;   // its offset in that block's record area
};

struct Sketch {
  QELGlobalHandle self;
  int32_t itemCount;
  int32_t atomCount;
  int32_t bondCount;
  int32_t reactantCount;
  int32_t productCount;
  int32_t capacity;
  uint32_t flags;
  int32_t modelState;
  int16_t formBoxSetting;
  int16_t reserved0;
  QELGlobalHandle perceptionData;
  void* atomOrderData;
  void* matchData;
  SkRect repaint;
  QELGlobalHandle itemsHandle;
  SkObjSlot* items;
  SkObjSlot* parentSlot;
  void* ownerWindow;
  QELGlobalHandle pool;
  SkPoolBlock* poolBlock;
  int32_t objectID;
  int32_t lockDepth;
};

// Creation and lifetime.
Sketch* NewSketch(int32_t capacity);
Sketch* NewSketchWithPool(int32_t capacity, int32_t poolBytes);
void DisposeSketch(Sketch* sketch);
Sketch* LockSketch(QELGlobalHandle handle);
QELGlobalHandle UnlockSketch(Sketch* sketch);
Sketch* DuplicateSketch(Sketch* sketch);

// Items.
int GrowSketchItems(Sketch* sketch, int32_t n);
int32_t InsertObj(Sketch* sketch, int32_t type, int32_t recordSize);
int32_t InsertObjOfType(Sketch* sketch, int32_t type);
int32_t AppendObjOfType(Sketch* sketch, int32_t type);
int32_t InsertObjLike(Sketch* sketch, Sketch* source, int32_t sourceItem);
int ResizeObjRecord(Sketch* sketch, int32_t item, int32_t newSize);
int CompactSketch(Sketch* sketch, int remap);

// Pool hold.
int RefreshRecordPointers(Sketch* sketch);
// Recomputes slot pointers when the held pool moved; 1 when it did.
int RecomputeRecordPointers(Sketch* sketch);
// Carves a record from the sketch's pool (under its hold when it has one)
// and keeps slot pointers valid; the record number or 0.
uint32_t AddSketchRecord(Sketch* sketch, const void* src, int32_t size, void** rec, uint32_t* serial,
                         int32_t* offset);
void ReleaseSketchPool(Sketch* sketch);

// Record access helpers (the caller knows the index is valid).
inline bool SkValidItem(const Sketch* s, int32_t item) {
  return s && item >= 0 && item < s->itemCount;
}
inline SkObjHeader* SkHeader(Sketch* s, int32_t item) {
  return static_cast<SkObjHeader*>(s->items[item].rec);
}
template <typename T>
inline T* SkRec(Sketch* s, int32_t item) {
  return static_cast<T*>(s->items[item].rec);
}
inline int32_t SkType(const Sketch* s, int32_t item) { return s->items[item].type; }
inline uint32_t SkFlags(const Sketch* s, int32_t item) { return s->items[item].flags; }

// The item filter: 0 passes all, 0x4000 the unselected items, any other
// value the items with any of its bits.
inline bool SkPassesFilter(uint32_t flags, uint32_t filter) {
  if (filter == 0) return true;
  if (filter == kFilterUnselected) return (flags & kItemSelected) == 0 || (flags & filter) != 0;
  return (flags & filter) != 0;
}
