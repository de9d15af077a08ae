// Movable blocks over the operating system's global memory. The block is
// always one byte longer than asked, and growth is zero-filled here as well,
// because the system may hand out more than it was asked for.
#include "core/memory/global_handle.h"

#include "core/memory/alloc_stats.h"
#include "core/memory/byte_ops.h"
#include "platform/platform.h"

// The extra byte is zeroed, so n characters written to the block stay terminated. The call is
// counted before the check, refused sizes included.
QELGlobalHandle qelGlobalAlloc(int32_t n) {
  qelCountAllocCall(n);
  if (n < 0 || n == INT32_MAX) return 0;
  return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(n) + 1);
}

// On success the caller must go on with the returned handle. On 0 the old block is still valid and
// still the caller's to free.
QELGlobalHandle qelGlobalReAlloc(QELGlobalHandle handle, int32_t n) {
  if (handle == 0 || n < 0 || n == INT32_MAX) return 0;
  // The old size must be read before the reallocation, after which the old handle may no longer be
  // valid.
  int32_t old_size = QELGlobalSize(handle);
  QELGlobalHandle fresh =
      GlobalReAlloc(handle, static_cast<SIZE_T>(n) + 1, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (fresh == 0) return 0;
  int32_t new_size = QELGlobalSize(fresh);
  if (new_size > old_size) {
    char* bytes = static_cast<char*>(GlobalLock(fresh));
    if (bytes != nullptr) {
      QELmemset(bytes + old_size, 0, new_size - old_size);
      GlobalUnlock(fresh);
    }
  }
  // Only successful reallocations are counted, unlike allocations.
  qelCountReAllocCall(n);
  return fresh;
}

void qelGlobalFree(QELGlobalHandle handle) {
  if (handle != 0) GlobalFree(handle);
}

void* QELGlobalLock(QELGlobalHandle handle) {
  if (handle == 0) return nullptr;
  return GlobalLock(handle);
}

int QELGlobalUnlock(QELGlobalHandle handle) {
  if (handle == 0) return 0;
  // 0 also means that the last lock was released, so it is not a sign of failure by itself.
  return GlobalUnlock(handle) ? 1 : 0;
}

int32_t QELGlobalSize(QELGlobalHandle handle) {
  if (handle == 0) return 0;
  SIZE_T size = GlobalSize(handle);
  // Sizes beyond the 32-bit range are reported as INT32_MAX.
  return size > static_cast<SIZE_T>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(size);
}

// No lock is held on return, so the address must not be kept across a reallocation or free of the
// block.
void* QELGlobalDereference(QELGlobalHandle handle) {
  void* address = QELGlobalLock(handle);
  if (address != nullptr) QELGlobalUnlock(handle);
  return address;
}

// Follows the size rules of qelGlobalAlloc but stays out of the statistics.
HLOCAL qelLocalAlloc(int32_t n) {
  if (n < 0 || n == INT32_MAX) return 0;
  return LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, static_cast<SIZE_T>(n) + 1);
}

// These four forward to the functions above, so handles can be mixed freely between both sets.
QELGlobalHandle qelGlobalAlloc2(int32_t n) { return qelGlobalAlloc(n); }
void qelGlobalFree2(QELGlobalHandle handle) { qelGlobalFree(handle); }
void* QELGlobalLock2(QELGlobalHandle handle) { return QELGlobalLock(handle); }
int QELGlobalUnlock2(QELGlobalHandle handle) { return QELGlobalUnlock(handle); }
