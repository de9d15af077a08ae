// Global and local memory blocks over the handle space.
#include "platform/allocation_failure.h"
#include "platform/memory.h"
#include "platform/memory_size.h"

#include "platform/errors.h"
#include "platform/handles.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

using voka::HandleKind;

// Every block's storage gets the strictest alignment of any standard type, so a locked block can
// hold any ordinary struct.
constexpr size_t kAlign = alignof(std::max_align_t);
constexpr size_t kGranule = 8;
// The largest block: sizes read from damaged files must not reach the
// system allocator, and callers keep sizes in 32-bit fields.
constexpr size_t kMaxBlock = 0x7FFFFFF8u;
// Content of a block that was not asked to be zeroed: a fixed pattern, so
// code that wrongly reads it behaves the same on every run.
constexpr unsigned char kFillByte = 0xA5;

// The object behind a memory handle. The handle stays the same while `data` may be replaced or
// become null, so callers must take the address again after a reallocation. Blocks are read and
// changed under the heap mutex.
struct Block {
  unsigned char* data = nullptr;  // null while discarded
  size_t size = 0;                // rounded size
  size_t requested = 0;           // the byte count asked for
  uint32_t locks = 0;
  UINT flags = 0;                 // GMEM_MOVEABLE, GMEM_DISCARDABLE, GMEM_DDESHARE
};

// State shared by all blocks, guarded by `mutex`. `by_address` maps the start of each block's
// current storage back to its handle and must change whenever a block's `data` does; `blocks`
// counts live handles, discarded ones included.
struct Heap {
  std::mutex mutex;
  std::unordered_map<const void*, HGLOBAL> by_address;
  size_t blocks = 0;
  int fail_next = 0;
  int fail_skip = 0;
  bool move_on_lock = false;
};

// Built on first use and never destroyed, so destructors of static objects can still free blocks
// at exit. The environment variable is read just once, here; VokaMemorySetMoveOnLock can override
// it later.
Heap& TheHeap() {
  static Heap* heap = [] {
    Heap* h = new Heap;
    const char* env = std::getenv("VOKA_MOVE_ON_LOCK");
    h->move_on_lock = env != nullptr && env[0] == '1';
    return h;
  }();
  return *heap;
}

// Rounds up to a multiple of kGranule: 13 becomes (13 + 7) / 8 * 8 = 16, and 0 stays 0. The limit
// is tested first, so the addition cannot overflow, and since kMaxBlock is itself a multiple of 8
// no result exceeds it.
bool RoundSize(SIZE_T bytes, size_t* rounded) {
  if (bytes > kMaxBlock) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  *rounded = (bytes + kGranule - 1) / kGranule * kGranule;
  return true;
}

// New storage of `size` bytes (at least one granule is reserved so every
// block has a distinct address). Honours the failure hook. Caller holds
// the heap mutex.
unsigned char* NewStorage(Heap& heap, size_t size) {
  // With `fail_next` 1 and `fail_skip` 2, two requests get storage, the third fails, and later
  // ones succeed again.
  if (heap.fail_next > 0) {
    if (heap.fail_skip > 0) {
      --heap.fail_skip;
    } else {
      --heap.fail_next;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  void* p = nullptr;
  if (posix_memalign(&p, kAlign, size == 0 ? kGranule : size) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return static_cast<unsigned char*>(p);
}

// Replaces a block's storage, freeing the old and keeping `by_address` in step. The caller must
// hold the mutex and copy out any content it wants first. Null `data` leaves the block discarded.
void SetData(Heap& heap, Block* block, HGLOBAL h, unsigned char* data) {
  if (block->data != nullptr) {
    heap.by_address.erase(block->data);
    std::free(block->data);
  }
  block->data = data;
  if (data != nullptr) heap.by_address[data] = h;
}

// Call with the heap mutex held, and keep holding it while using the result: Free deletes the
// block under the same mutex.
Block* Find(HGLOBAL h) {
  auto* block = static_cast<Block*>(voka::HandleResolve(h, HandleKind::Memory));
  if (block == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return block;
}

HGLOBAL Alloc(UINT flags, SIZE_T bytes) {
  size_t size;
  if (!RoundSize(bytes, &size)) return 0;
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> lock(heap.mutex);
  bool moveable = (flags & GMEM_MOVEABLE) != 0;
  unsigned char* data = nullptr;
  // A moveable block of no bytes starts out discarded.
  if (!(moveable && size == 0)) {
    data = NewStorage(heap, size);
    if (data == nullptr) return 0;
    std::memset(data, (flags & GMEM_ZEROINIT) ? 0 : kFillByte, size);
  }
  auto* block = new Block;
  block->size = size;
  block->requested = bytes;
  // Only lasting attributes are stored. GMEM_ZEROINIT applies to a single call, so a later ReAlloc
  // must pass it again to have its added bytes zeroed.
  block->flags = flags & (GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_DDESHARE);
  // The address can be indexed only after this, because the map entry needs the handle. If no
  // handle is issued, nothing is registered yet and freeing both pieces undoes the work.
  HGLOBAL h = voka::HandleIssue(HandleKind::Memory, block);
  if (h == 0) {
    std::free(data);
    delete block;
    return 0;
  }
  block->data = data;
  if (data != nullptr) heap.by_address[data] = h;
  ++heap.blocks;
  return h;
}

HGLOBAL ReAlloc(HGLOBAL h, SIZE_T bytes, UINT flags) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> lock(heap.mutex);
  Block* block = Find(h);
  if (block == nullptr) return 0;
  bool moveable_block = (block->flags & GMEM_MOVEABLE) != 0;
  // The byte count is ignored here, and the content and address stay as they are. The discardable
  // bit is replaced rather than added, so leaving it out of `flags` clears it.
  if (flags & GMEM_MODIFY) {
    // Only the attributes change; a fixed block may become moveable.
    if (flags & GMEM_MOVEABLE) block->flags |= GMEM_MOVEABLE;
    if (moveable_block || (flags & GMEM_MOVEABLE)) {
      block->flags &= ~GMEM_DISCARDABLE;
      block->flags |= flags & GMEM_DISCARDABLE;
    }
    return h;
  }
  size_t size;
  if (!RoundSize(bytes, &size)) return 0;
  // Discarding: an unlocked moveable block asked for no bytes keeps its
  // handle and loses its memory.
  if (size == 0 && moveable_block && (flags & GMEM_MOVEABLE) && block->locks == 0) {
    SetData(heap, block, h, nullptr);
    block->size = 0;
    block->requested = 0;
    return h;
  }
  // Without GMEM_MOVEABLE a locked or fixed block may only change in place.
  bool may_move = (flags & GMEM_MOVEABLE) || (moveable_block && block->locks == 0);
  // Shrinking in place keeps the storage as it is and lowers only the recorded sizes. Growing
  // again afterwards cannot use the spare room, since the test compares with the lowered size.
  if (size <= block->size && block->data != nullptr && !may_move) {
    block->size = size;
    block->requested = bytes;
    return h;
  }
  if (!may_move && block->data != nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  unsigned char* data = NewStorage(heap, size);
  if (data == nullptr) return 0;
  // Copies by rounded size, so padding past the requested count is carried over too. Growing a
  // block from 5 to 20 bytes goes from 8 to 24 rounded: bytes 0 to 7 are copied and 8 to 23
  // filled. A discarded block has nothing to keep.
  size_t keep = block->data != nullptr ? std::min(block->size, size) : 0;
  if (keep > 0) std::memcpy(data, block->data, keep);
  if (size > keep) std::memset(data + keep, (flags & GMEM_ZEROINIT) ? 0 : kFillByte, size - keep);
  // The old storage is released only after the copy. If NewStorage failed above, the block is
  // still whole and its handle still usable.
  SetData(heap, block, h, data);
  block->size = size;
  block->requested = bytes;
  return h;
}

LPVOID Lock(HGLOBAL h) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> lock(heap.mutex);
  Block* block = Find(h);
  if (block == nullptr || block->data == nullptr) return nullptr;
  // Fixed blocks keep no lock count, so Unlock on one reports ERROR_NOT_LOCKED.
  if (!(block->flags & GMEM_MOVEABLE)) return block->data;
  // Moves only on the first lock, when no earlier pointer is pinned. The move is skipped while a
  // test failure is pending, as it would use up that failure or its skip count. If no storage can
  // be had, the lock goes ahead at the old address.
  if (block->locks == 0 && heap.move_on_lock && heap.fail_next == 0) {
    unsigned char* moved = NewStorage(heap, block->size);
    if (moved != nullptr) {
      std::memcpy(moved, block->data, block->size);
      // Leave the old place recognisably wrong for anyone still reading it.
      std::memset(block->data, 0xDD, block->size);
      SetData(heap, block, h, moved);
    }
  }
  if (block->locks < UINT32_MAX) ++block->locks;
  return block->data;
}

// FALSE has two meanings, told apart by the last error: NO_ERROR when this call released the last
// lock, another code when it failed. TRUE means locks remain.
BOOL Unlock(HGLOBAL h) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> lock(heap.mutex);
  Block* block = Find(h);
  if (block == nullptr) return FALSE;
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  --block->locks;
  if (block->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

// Gives the exact count asked for, where Size gives the rounded one: 13 against 16.
SIZE_T RequestedSize(HGLOBAL h) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> lock(heap.mutex);
  Block* block = Find(h);
  return block != nullptr && block->data != nullptr ? block->requested : 0;
}

SIZE_T Size(HGLOBAL h) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> lock(heap.mutex);
  Block* block = Find(h);
  return block != nullptr ? block->size : 0;
}

// Returns 0 on success and the handle itself on failure; freeing 0 succeeds without effect.
// Outstanding locks do not prevent the release, and pointers from Lock die with it.
HGLOBAL Free(HGLOBAL h) {
  if (h == 0) return 0;
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> lock(heap.mutex);
  void* object = nullptr;
  if (!voka::HandleRelease(h, HandleKind::Memory, &object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return h;
  }
  auto* block = static_cast<Block*>(object);
  SetData(heap, block, h, nullptr);
  delete block;
  --heap.blocks;
  return 0;
}

UINT Flags(HGLOBAL h) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> lock(heap.mutex);
  Block* block = Find(h);
  if (block == nullptr) return GMEM_INVALID_HANDLE;
  // The count shares one value with the flag bits, so it is capped at GMEM_LOCKCOUNT to keep a
  // large count from spilling into them.
  UINT flags = block->locks > GMEM_LOCKCOUNT ? GMEM_LOCKCOUNT : block->locks;
  if (block->flags & GMEM_DISCARDABLE) flags |= GMEM_DISCARDABLE;
  if (block->flags & GMEM_DDESHARE) flags |= GMEM_DDESHARE;
  if ((block->flags & GMEM_MOVEABLE) && block->data == nullptr) flags |= GMEM_DISCARDED;
  return flags;
}

// Matches only the exact start of a block's current storage; a pointer into the middle gives 0.
HGLOBAL HandleOf(LPCVOID p) {
  if (p == nullptr) return 0;
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> lock(heap.mutex);
  auto it = heap.by_address.find(p);
  return it != heap.by_address.end() ? it->second : 0;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) { return Alloc(uFlags, dwBytes); }
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  return ReAlloc(hMem, dwBytes, uFlags);
}
LPVOID GlobalLock(HGLOBAL hMem) { return Lock(hMem); }
BOOL GlobalUnlock(HGLOBAL hMem) { return Unlock(hMem); }
SIZE_T GlobalSize(HGLOBAL hMem) { return Size(hMem); }
SIZE_T VokaGlobalDataSize(HGLOBAL hMem) { return RequestedSize(hMem); }
HGLOBAL GlobalFree(HGLOBAL hMem) { return Free(hMem); }
UINT GlobalFlags(HGLOBAL hMem) { return Flags(hMem); }
HGLOBAL GlobalHandle(LPCVOID pMem) { return HandleOf(pMem); }
SIZE_T GlobalCompact(DWORD /*dwMinFree*/) { return kMaxBlock; }

// The local flags share their values with the global ones except for the
// discardable bits, which are mapped.
static UINT LocalToGlobalFlags(UINT flags) {
  // Cleared before mapping, so local discardable bits are not read as global flags.
  UINT g = flags & ~LMEM_DISCARDABLE;
  if (flags & LMEM_DISCARDABLE) g |= GMEM_DISCARDABLE;
  return g;
}
static UINT GlobalToLocalFlags(UINT flags) {
  // Tested first, because an invalid handle's value carries no lock count or attributes to
  // translate.
  if (flags & GMEM_INVALID_HANDLE) return LMEM_INVALID_HANDLE;
  UINT l = flags & (GMEM_LOCKCOUNT | GMEM_DISCARDED);
  if (flags & GMEM_DISCARDABLE) l |= LMEM_DISCARDABLE;
  return l;
}

HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes) { return Alloc(LocalToGlobalFlags(uFlags), uBytes); }
HLOCAL LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags) {
  return ReAlloc(hMem, uBytes, LocalToGlobalFlags(uFlags));
}
LPVOID LocalLock(HLOCAL hMem) { return Lock(hMem); }
BOOL LocalUnlock(HLOCAL hMem) { return Unlock(hMem); }
SIZE_T LocalSize(HLOCAL hMem) { return Size(hMem); }
HLOCAL LocalFree(HLOCAL hMem) { return Free(hMem); }
UINT LocalFlags(HLOCAL hMem) { return GlobalToLocalFlags(Flags(hMem)); }
HLOCAL LocalHandle(LPCVOID pMem) { return HandleOf(pMem); }

// Makes the next `count` storage requests fail; zero or less switches the hook off. Any skip left
// from VokaFailAllocationAfter is dropped.
void VokaFailNextAllocation(int count) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> lock(heap.mutex);
  heap.fail_next = count > 0 ? count : 0;
  heap.fail_skip = 0;
}

void VokaFailAllocationAfter(int skip) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> lock(heap.mutex);
  heap.fail_next = 1;
  heap.fail_skip = skip > 0 ? skip : 0;
}

size_t VokaMemoryBlockCount() {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> lock(heap.mutex);
  return heap.blocks;
}

void VokaMemorySetMoveOnLock(bool on) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> lock(heap.mutex);
  heap.move_on_lock = on;
}
