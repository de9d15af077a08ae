// Record pool: chained movable blocks of variable-size records.
#include "sketch/model/record_pool.h"

#include <cstring>

namespace {

// Stores variable-size records in relocatable memory blocks. Blocks are chained by handle and
// records within a block by byte offset, so both links survive a move; the raw next pointers are
// rebuilt by LockRecordPool and hold only until the chain is unlocked. An add takes free space at
// the end of a block, then tries squeezing, growing a block and chaining a new one, in that order.
// The first block holds the counters for record numbers and serials, and it collects the moved and
// squeezed flags that tell a holder its kept addresses or offsets are stale.
char* Area(SkPoolBlock* b) { return reinterpret_cast<char*>(b) + kPoolBlockHeader; }
SkPoolRecHeader* RecAt(SkPoolBlock* b, int32_t off) {
  return reinterpret_cast<SkPoolRecHeader*>(Area(b) + off);
}
// Header plus payload rounded up to 8: a length of 10 takes 16 + 16 = 32 bytes.
int32_t RecBytes(int32_t length) { return kPoolRecHeader + ((length + 7) & ~7); }
// Looks only at the space after end; gaps from released records do not count until Squeeze closes
// them. The sum is 64-bit because need may be close to the int32_t limit.
bool Fits(const SkPoolBlock* b, int32_t need) {
  return static_cast<int64_t>(b->end) + need <= b->blockSize;
}

// Compares the address with the one from the previous lock and raises moved when they differ. The
// flag is not lowered here, so it stays up until its reader clears it.
SkPoolBlock* LockBlock(QELGlobalHandle h) {
  auto* b = static_cast<SkPoolBlock*>(QELGlobalLock(h));
  if (b && b->lastAddress != b) {
    b->moved = 1;
    b->lastAddress = b;
  }
  return b;
}

QELGlobalHandle NewBlock(int32_t bytes, int32_t step) {
  QELGlobalHandle h = qelGlobalAlloc(kPoolBlockHeader + bytes);
  if (!h) return 0;
  auto* b = static_cast<SkPoolBlock*>(QELGlobalLock(h));
  b->blockSize = bytes;
  b->growthStep = step;
  b->lastAddress = b;
  b->ownHandle = h;
  b->nextHandle = 0;
  b->next = nullptr;
  // -1 means no record, because 0 is a valid offset for the first one.
  b->firstRecord = -1;
  b->lastRecord = -1;
  b->end = 0;
  // Numbering starts at 1 since 0 is the failure answer of the add functions.
  b->nextNumber = 1;
  b->freedBytes = 0;
  b->moved = 1;
  b->serial = 1;
  b->nextSerial = 2;
  b->squeezed = 0;
  QELGlobalUnlock(h);
  return h;
}

// Closes the gaps left by released records; 1 when the block changed.
int Squeeze(SkPoolBlock* b) {
  // Sliding records is put off until at least 5000 bytes have been released. As an example,
  // records of 48 bytes at 0 and 64 bytes at 6048 end up at 0 and 48, with end at 112.
  if (b->freedBytes < kPoolSqueezeBytes || b->firstRecord < 0) return 0;
  int32_t w = 0;
  int32_t off = b->firstRecord;
  SkPoolRecHeader* prev = nullptr;
  int32_t last = 0;
  bool changed = false;
  for (;;) {
    SkPoolRecHeader* r = RecAt(b, off);
    int32_t len = r->length;
    // Length and link are read before the move, which may overwrite this header when the ranges
    // overlap.
    int32_t nxt = r->next;
    if (off != w) {
      std::memmove(Area(b) + w, Area(b) + off, static_cast<size_t>(len));
      changed = true;
    }
    SkPoolRecHeader* moved = RecAt(b, w);
    if (prev) prev->next = w;
    prev = moved;
    last = w;
    w += len;
    // 0 can end the list because offsets rise along it, so only the first record can lie at 0 and
    // no link ever points there.
    if (nxt == 0) break;
    off = nxt;
  }
  prev->next = 0;
  b->firstRecord = 0;
  b->lastRecord = last;
  b->end = w;
  b->freedBytes = 0;
  // Kept addresses and offsets go stale only if some record really slid.
  if (changed) {
    b->moved = 1;
    b->squeezed = 1;
  }
  return changed ? 1 : 0;
}

// Reallocates a locked block of the chain to `bytes` of records; re-links
// it and keeps it locked. Answers the block (maybe moved) or null with the
// block as it was.
SkPoolBlock* ReallocBlock(QELGlobalHandle* pool, SkPoolBlock** first, SkPoolBlock* prev,
                          SkPoolBlock* b, int32_t bytes) {
  QELGlobalHandle old = b->ownHandle;
  // Saved first, as the header cannot be read once the block is unlocked.
  SkPoolBlock* next = b->next;
  QELGlobalUnlock(old);
  QELGlobalHandle h = qelGlobalReAlloc(old, kPoolBlockHeader + bytes);
  if (!h) {
    // The old handle is still valid after a failure, but the block may lie elsewhere after the
    // unlock, so the pointers to it are renewed as well.
    SkPoolBlock* back = LockBlock(old);
    back->next = next;
    if (prev) {
      prev->next = back;
    } else {
      *first = back;
    }
    if (back->moved) (*first)->moved = 1;
    return nullptr;
  }
  SkPoolBlock* nb = LockBlock(h);
  nb->ownHandle = h;
  nb->blockSize = bytes;
  nb->next = next;
  nb->moved = 1;
  if (prev) {
    // The handle itself may have changed, so the stored handle is replaced along with the pointer;
    // for the first block that is the caller's pool handle.
    prev->nextHandle = h;
    prev->next = nb;
  } else {
    *pool = h;
    *first = nb;
  }
  (*first)->moved = 1;
  return nb;
}

SkPoolBlock* FirstFitting(SkPoolBlock* first, int32_t need) {
  for (SkPoolBlock* b = first; b; b = b->next)
    if (Fits(b, need)) return b;
  return nullptr;
}

// Makes room for a record of `need` bytes (header included); the block to
// place it in, or null when no memory can be had.
SkPoolBlock* MakeRoom(QELGlobalHandle* pool, SkPoolBlock** first, int32_t need) {
  bool squeezed = false;
  // Squeezing comes first because it can free space without asking for memory.
  for (SkPoolBlock* b = *first; b; b = b->next)
    if (Squeeze(b)) squeezed = true;
  if (squeezed) {
    (*first)->moved = 1;
    (*first)->squeezed = 1;
  }
  if (SkPoolBlock* b = FirstFitting(*first, need)) return b;
  SkPoolBlock* prev = nullptr;
  SkPoolBlock* last = nullptr;
  for (SkPoolBlock* b = *first; b; prev = b, b = b->next) {
    last = b;
    int32_t step = b->growthStep > 0 ? b->growthStep : kSketchPoolStep;
    int32_t room = b->blockSize - b->end;
    // Whole steps needed to cover the shortfall, rounded up. With 60 bytes of room, need 4000 and
    // step 2960, this is (3940 + 2959) / 2960 = 2, so a block of 2960 grows to 8880.
    int64_t k = (static_cast<int64_t>(need) - room + step - 1) / step;
    if (k < 1) k = 1;
    int64_t grown = b->blockSize + k * step;
    // Growth must stay below 32000. In steps of 2960 a block reaches 29600 and then stops, as the
    // next step would give 32560.
    if (grown >= kPoolMaxBlockBytes) continue;
    SkPoolBlock* nb = ReallocBlock(pool, first, prev, b, static_cast<int32_t>(grown));
    if (nb) return nb;
    // ReallocBlock re-locked the block in place; carry on with the next.
    b = prev ? prev->next : *first;
  }
  // A new block: one growth step, or as large as this one record needs so
  // that a record larger than a normal block can still be placed.
  int32_t step = last && last->growthStep > 0 ? last->growthStep : kSketchPoolStep;
  int32_t bytes = need > step ? need : step;
  QELGlobalHandle h = NewBlock(bytes, step);
  if (!h) return nullptr;
  SkPoolBlock* nb = LockBlock(h);
  // The block holds no records yet, so nobody can have a stale address into it.
  nb->moved = 0;
  nb->serial = (*first)->nextSerial++;
  last->nextHandle = h;
  last->next = nb;
  return nb;
}

// The caller must have checked that the record fits, as nothing is tested here. Appending at end
// is what keeps offsets rising along the list, which Squeeze relies on.
void Place(SkPoolBlock* b, uint32_t number, const void* src, int32_t length, void** out) {
  int32_t need = RecBytes(length);
  int32_t off = b->end;
  SkPoolRecHeader* r = RecAt(b, off);
  r->number = number;
  // The stored length includes header and padding, unlike the length parameter.
  r->length = need;
  r->next = 0;
  r->reserved = 0;
  char* payload = reinterpret_cast<char*>(r) + kPoolRecHeader;
  if (src)
    std::memcpy(payload, src, static_cast<size_t>(length));
  else
    std::memset(payload, 0, static_cast<size_t>(length));
  // Clears the padding, so bytes of an earlier record do not show through in reused space.
  std::memset(payload + length, 0, static_cast<size_t>(need - kPoolRecHeader - length));
  if (b->lastRecord < 0) {
    b->firstRecord = off;
  } else {
    RecAt(b, b->lastRecord)->next = off;
  }
  b->lastRecord = off;
  b->end = off + need;
  if (out) *out = payload;
}

// Finds a record by number in one block; its offset and the offset of the
// record before it (-1 when first), or -1.
int32_t FindInBlock(SkPoolBlock* b, uint32_t number, int32_t* prevOff) {
  int32_t prev = -1;
  if (b->firstRecord < 0) return -1;
  int32_t off = b->firstRecord;
  for (;;) {
    SkPoolRecHeader* r = RecAt(b, off);
    if (r->number == number) {
      if (prevOff) *prevOff = prev;
      return off;
    }
    if (r->next == 0) return -1;
    prev = off;
    off = r->next;
  }
}

// Handles four positions: sole, first, middle and last record. Releasing the first or a middle one
// leaves a gap that is only counted in freedBytes.
void Unlink(SkPoolBlock* b, int32_t off, int32_t prev) {
  SkPoolRecHeader* r = RecAt(b, off);
  if (prev < 0 && r->next == 0) {
    b->firstRecord = -1;
    b->lastRecord = -1;
    b->freedBytes += r->length;
    if (b->freedBytes > 0 && off + r->length == b->end) {
      // The block is empty: all of it can be used again at once.
      b->end = 0;
      b->freedBytes = 0;
    }
  } else if (prev < 0) {
    b->firstRecord = r->next;
    b->freedBytes += r->length;
  } else if (r->next != 0) {
    RecAt(b, prev)->next = r->next;
    b->freedBytes += r->length;
  } else {
    // No gap arises at the tail: end falls back to the released record. With records at 0 and 48
    // and end at 112, releasing the second sets end to 48.
    RecAt(b, prev)->next = 0;
    b->lastRecord = prev;
    b->end = off;
  }
}

}  // namespace

QELGlobalHandle NewRecordPool(int32_t bytes, int32_t step) {
  if (bytes < 0) bytes = 0;
  if (step <= 0) step = kSketchPoolStep;
  int32_t head = bytes > kPoolMaxBlockBytes ? kPoolMaxBlockBytes : bytes;
  QELGlobalHandle h = NewBlock(head, step);
  if (!h || bytes <= kPoolMaxBlockBytes) return h;
  // Recursion splits a large request: 70000 bytes become blocks of 32000, 32000 and 6000. Each
  // level frees its own block if a deeper one fails.
  QELGlobalHandle rest = NewRecordPool(bytes - kPoolMaxBlockBytes, step);
  if (!rest) {
    qelGlobalFree(h);
    return 0;
  }
  auto* b = static_cast<SkPoolBlock*>(QELGlobalLock(h));
  b->nextHandle = rest;
  // Number the chained blocks after this one.
  uint32_t serial = 2;
  // Every level renumbers the blocks behind it from 2. The outermost call does so last, so three
  // blocks finally carry 1, 2 and 3, and nextSerial is 4.
  for (QELGlobalHandle k = rest; k;) {
    auto* kb = static_cast<SkPoolBlock*>(QELGlobalLock(k));
    kb->serial = serial++;
    QELGlobalHandle next = kb->nextHandle;
    QELGlobalUnlock(k);
    k = next;
  }
  b->nextSerial = serial;
  QELGlobalUnlock(h);
  return h;
}

SkPoolBlock* LockRecordPool(QELGlobalHandle pool) {
  if (!pool) return nullptr;
  SkPoolBlock* first = LockBlock(pool);
  if (!first) return nullptr;
  SkPoolBlock* cur = first;
  while (cur->nextHandle) {
    SkPoolBlock* nb = LockBlock(cur->nextHandle);
    cur->next = nb;
    if (!nb) break;
    // Flags of later blocks are passed up so that a holder need test only the first.
    if (nb->moved) first->moved = 1;
    if (nb->squeezed) first->squeezed = 1;
    cur = nb;
  }
  cur->next = nullptr;
  return first;
}

void UnlockRecordPool(SkPoolBlock* first) {
  for (SkPoolBlock* b = first; b;) {
    // Read before the unlock, after which the block may move.
    SkPoolBlock* next = b->next;
    QELGlobalUnlock(b->ownHandle);
    b = next;
  }
}

void FreeRecordPool(QELGlobalHandle pool) {
  while (pool) {
    auto* b = static_cast<SkPoolBlock*>(QELGlobalLock(pool));
    if (!b) return;
    QELGlobalHandle next = b->nextHandle;
    QELGlobalUnlock(pool);
    qelGlobalFree(pool);
    pool = next;
  }
}

QELGlobalHandle DuplicateRecordPool(QELGlobalHandle pool) {
  QELGlobalHandle head = 0;
  SkPoolBlock* prevCopy = nullptr;
  QELGlobalHandle prevHandle = 0;
  for (QELGlobalHandle h = pool; h;) {
    auto* b = static_cast<SkPoolBlock*>(QELGlobalLock(h));
    int32_t total = kPoolBlockHeader + b->blockSize;
    QELGlobalHandle c = qelGlobalAlloc(total);
    if (!c) {
      QELGlobalUnlock(h);
      if (prevCopy) QELGlobalUnlock(prevHandle);
      FreeRecordPool(head);
      return 0;
    }
    auto* cb = static_cast<SkPoolBlock*>(QELGlobalLock(c));
    // Copies the whole block, so record numbers, offsets and serials stay the same in the
    // duplicate; only handles, pointers and the moved flag are set anew below.
    std::memcpy(cb, b, static_cast<size_t>(total));
    QELGlobalHandle next = b->nextHandle;
    QELGlobalUnlock(h);
    cb->ownHandle = c;
    cb->lastAddress = cb;
    cb->moved = 1;
    cb->nextHandle = 0;
    cb->next = nullptr;
    if (prevCopy) {
      prevCopy->nextHandle = c;
      QELGlobalUnlock(prevHandle);
    } else {
      head = c;
    }
    // The copy stays locked for one more round so that its nextHandle can be filled in.
    prevCopy = cb;
    prevHandle = c;
    h = next;
  }
  if (prevCopy) QELGlobalUnlock(prevHandle);
  return head;
}

uint32_t AddPoolRecord(QELGlobalHandle* pool, const void* src, int32_t length, void** out) {
  return AddPoolRecordAt(pool, src, length, out, nullptr, nullptr);
}

uint32_t AddHeldPoolRecord(QELGlobalHandle* pool, SkPoolBlock** first, const void* src, int32_t length,
                           void** out, uint32_t* serial, int32_t* offset) {
  if (out) *out = nullptr;
  // The upper limit on length leaves headroom for rounding and header, so RecBytes cannot
  // overflow.
  if (!pool || !*pool || !first || !*first || length < 0 || length > 0x7FFF0000) return 0;
  if ((*first)->nextNumber == 0) return 0;  // all 2^32 - 1 numbers were handed out
  // The number is used up even if no room is found afterwards; it is never handed out again.
  uint32_t number = (*first)->nextNumber++;
  int32_t need = RecBytes(length);
  SkPoolBlock* b = FirstFitting(*first, need);
  if (!b) b = MakeRoom(pool, first, need);
  if (!b) return 0;
  if (serial) *serial = b->serial;
  // Must be read before Place, which advances end.
  if (offset) *offset = b->end;
  Place(b, number, src, length, out);
  return number;
}

uint32_t AddPoolRecordAt(QELGlobalHandle* pool, const void* src, int32_t length, void** out,
                         uint32_t* serial, int32_t* offset) {
  if (out) *out = nullptr;
  if (!pool || !*pool) return 0;
  SkPoolBlock* first = LockRecordPool(*pool);
  if (!first) return 0;
  // first goes by address because growth may move the first block, and the unlock below needs the
  // current pointer.
  uint32_t number = AddHeldPoolRecord(pool, &first, src, length, out, serial, offset);
  UnlockRecordPool(first);
  return number;
}

void FreeLockedPoolRecord(SkPoolBlock* first, uint32_t number) {
  if (!number) return;
  for (SkPoolBlock* b = first; b; b = b->next) {
    int32_t prev = -1;
    int32_t off = FindInBlock(b, number, &prev);
    if (off >= 0) {
      Unlink(b, off, prev);
      return;
    }
  }
}

// The serial is a shortcut: if the record is not in that block, the whole chain is searched. An
// unknown number changes nothing.
void FreeLockedPoolRecordIn(SkPoolBlock* first, uint32_t serial, uint32_t number) {
  if (!number) return;
  for (SkPoolBlock* b = first; b; b = b->next) {
    if (b->serial != serial) continue;
    int32_t prev = -1;
    int32_t off = FindInBlock(b, number, &prev);
    if (off >= 0) {
      Unlink(b, off, prev);
      return;
    }
    break;
  }
  FreeLockedPoolRecord(first, number);
}

// Does not check that a record starts at the offset, so an offset kept from before a squeeze must
// not be used. The serial remains good when blocks move.
void* PoolRecordAddress(SkPoolBlock* first, uint32_t serial, int32_t offset) {
  for (SkPoolBlock* b = first; b; b = b->next)
    if (b->serial == serial) return Area(b) + offset + kPoolRecHeader;
  return nullptr;
}

// The inverse of PoolRecordAddress: a record at offset 48 has its payload 80 + 48 + 16 = 144 bytes
// into the block.
int32_t PoolRecordOffset(const SkPoolBlock* block, const void* payload) {
  const char* area = reinterpret_cast<const char*>(block) + kPoolBlockHeader;
  return static_cast<int32_t>(static_cast<const char*>(payload) - area) - kPoolRecHeader;
}

void FreePoolRecord(QELGlobalHandle* pool, uint32_t number) {
  if (!pool || !*pool) return;
  SkPoolBlock* first = LockRecordPool(*pool);
  if (!first) return;
  FreeLockedPoolRecord(first, number);
  UnlockRecordPool(first);
}

// Searches the chain as a ring from the remembered place, so that a lookup near the previous one
// ends quickly. A nonzero hint must name a record still linked in the cursor's block, since only
// its range is tested.
void* LookupPoolRecord(SkPoolBlock** cursor, SkPoolBlock* first, uint32_t number, int32_t* hint) {
  if (!first || !number) return nullptr;
  SkPoolBlock* start = (cursor && *cursor) ? *cursor : first;
  SkPoolBlock* b = start;
  int32_t h = hint ? *hint : 0;
  bool wrapped = false;
  for (;;) {
    if (b->firstRecord >= 0) {
      int32_t begin = b->firstRecord;
      if (h > 0 && h - 1 < b->end) begin = h - 1;
      int32_t off = begin;
      for (;;) {
        SkPoolRecHeader* r = RecAt(b, off);
        if (r->number == number) {
          if (cursor) *cursor = b;
          if (hint) *hint = off + 1;
          return reinterpret_cast<char*>(r) + kPoolRecHeader;
        }
        // Wraps to the block's first record. With records at 0, 48 and 112 and a hint of 113, the
        // order is 112, 0, 48.
        off = r->next != 0 ? r->next : b->firstRecord;
        if (off == begin) break;
      }
    }
    // The hint belongs to the starting block alone.
    h = 0;
    b = b->next;
    if (!b) {
      if (wrapped) return nullptr;
      wrapped = true;
      b = first;
    }
    // Back at the starting block, so each block has been searched.
    if (b == start) return nullptr;
  }
}

void CompactRecordPool(QELGlobalHandle* pool, int32_t percent) {
  if (!pool || !*pool) return;
  SkPoolBlock* first = LockRecordPool(*pool);
  if (!first) return;
  bool changed = false;
  SkPoolBlock* prev = nullptr;
  for (SkPoolBlock* b = first; b; prev = b, b = b->next) {
    if (Squeeze(b)) changed = true;
    // One growth step of slack is kept so that the next small add need not grow the block again.
    int32_t target = b->end + b->growthStep;
    // With size 29600, end 5000 and step 2960, target is 7960 and the surplus 73 percent, so a
    // limit of 50 shrinks the block. The first test also keeps the divisor positive.
    if (target < b->blockSize &&
        static_cast<int64_t>(100) * (b->blockSize - target) / b->blockSize > percent) {
      SkPoolBlock* nb = ReallocBlock(pool, &first, prev, b, target);
      if (nb) {
        b = nb;
        changed = true;
      } else {
        // The failed call may have relocked the block at another address, so b is fetched again.
        b = prev ? prev->next : first;
      }
    }
  }
  if (changed) {
    first->moved = 1;
    first->squeezed = 1;
  }
  UnlockRecordPool(first);
}

int32_t RecordPoolBlockCountForTest(QELGlobalHandle pool) {
  int32_t n = 0;
  // Walks by handle with one block locked at a time, leaving next pointers and moved flags
  // untouched.
  for (QELGlobalHandle h = pool; h;) {
    auto* b = static_cast<SkPoolBlock*>(QELGlobalLock(h));
    if (!b) break;
    QELGlobalHandle next = b->nextHandle;
    QELGlobalUnlock(h);
    ++n;
    h = next;
  }
  return n;
}

int32_t RecordPoolBlockBytesForTest(QELGlobalHandle pool, int32_t i) {
  int32_t n = 0;
  for (QELGlobalHandle h = pool; h;) {
    auto* b = static_cast<SkPoolBlock*>(QELGlobalLock(h));
    if (!b) break;
    QELGlobalHandle next = b->nextHandle;
    int32_t size = b->blockSize;
    QELGlobalUnlock(h);
    if (n == i) return size;
    ++n;
    h = next;
  }
  return -1;
}
