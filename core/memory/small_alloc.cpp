// The small allocator keeps its block's handle in front of the pointer it
// hands out. The header is 16 bytes rather than 4 so that the caller's bytes
// keep the alignment of the locked block: the records kept here hold
// pointers and doubles.
#include "core/memory/small_alloc.h"

#include "core/memory/global_handle.h"
#include "platform/byte_order.h"

#include <cstring>

namespace {

// Where the handle lives relative to the caller's pointer.
constexpr int32_t kHandleBefore = 4;

QELGlobalHandle HandleOf(const void* pointer) {
  return voka::GetLE32(static_cast<const uint8_t*>(pointer) - kHandleBefore);
}

void* Publish(QELGlobalHandle handle) {
  uint8_t* base = static_cast<uint8_t*>(QELGlobalLock(handle));
  if (base == nullptr) return nullptr;
  voka::PutLE32(base + kQelMallocHeader - kHandleBefore, handle);
  return base + kQelMallocHeader;
}

}  // namespace

void* qelmalloc(int32_t n) {
  if (n < 0 || n > INT32_MAX - kQelMallocHeader - 1) return nullptr;
  QELGlobalHandle handle = qelGlobalAlloc(n + kQelMallocHeader);
  if (handle == 0) return nullptr;
  void* pointer = Publish(handle);
  if (pointer == nullptr) qelGlobalFree(handle);
  return pointer;
}

void* qelcalloc(int32_t count, int32_t size) {
  if (count < 0 || size < 0) return nullptr;
  int64_t total = static_cast<int64_t>(count) * size;
  if (total > INT32_MAX) return nullptr;
  return qelmalloc(static_cast<int32_t>(total));
}

int qelrealloc(void** pointer, int32_t n) {
  if (pointer == nullptr || *pointer == nullptr) return 0;
  if (n < 0 || n > INT32_MAX - kQelMallocHeader - 1) return 0;
  QELGlobalHandle handle = HandleOf(*pointer);
  if (QELGlobalUnlock(handle) != 0) {
    // Somebody else holds a lock too; moving the block would strand them.
    QELGlobalLock(handle);
    return 0;
  }
  QELGlobalHandle fresh = qelGlobalReAlloc(handle, n + kQelMallocHeader);
  if (fresh == 0) {
    QELGlobalLock(handle);
    return 0;
  }
  void* moved = Publish(fresh);
  if (moved == nullptr) return 0;
  *pointer = moved;
  return 1;
}

void qelfree(void* pointer) {
  if (pointer == nullptr) return;
  QELGlobalHandle handle = HandleOf(pointer);
  if (QELGlobalUnlock(handle) == 0) qelGlobalFree(handle);
}
