// The converter's blocks are the platform's movable global memory.
#include "converter/store/mem_backend.h"

#include "platform/memory.h"

namespace cvmem {

// Forwards block handling to global memory and screens out handle 0 before locking. A size of 0 is
// raised to 1, because a movable block of size 0 would be a discarded one without memory to lock.
uint32_t Alloc(uint32_t size) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size ? size : 1); }

void* Lock(uint32_t h) { return h ? GlobalLock(h) : nullptr; }

void Unlock(uint32_t h) {
  if (h) GlobalUnlock(h);
}

int LockCount(uint32_t h) {
  if (!h) return 0;
  UINT flags = GlobalFlags(h);
  if (flags & GMEM_INVALID_HANDLE) return 0;
  return static_cast<int>(flags & GMEM_LOCKCOUNT);
}

uint32_t ReAlloc(uint32_t h, uint32_t size) {
  return GlobalReAlloc(h, size ? size : 1, GMEM_MOVEABLE | GMEM_ZEROINIT);
}

bool Free(uint32_t h) { return GlobalFree(h) == 0; }

}  // namespace cvmem
