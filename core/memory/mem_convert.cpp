// Block conversions. Every copy is bounded by the source block's real size,
// so a caller's length beyond it cannot read past the block.
#include "core/memory/mem_convert.h"

#include "core/memory/byte_ops.h"
#include "core/memory/small_alloc.h"
#include "core/strings/string_copy.h"
#include "platform/platform.h"

#include <cstring>

// Length 0 still yields a block, made with a request for one byte. A null buffer with a positive
// length yields a block of that size left zero-filled.
QELGlobalHandle qelBufferToGlobalHandle(const void* buffer, int32_t length) {
  if (length < 0) return 0;
  QELGlobalHandle handle = qelGlobalAlloc(length > 0 ? length : 1);
  if (handle == 0) return 0;
  if (length > 0 && buffer != nullptr) {
    void* bytes = QELGlobalLock(handle);
    QELmemmove(bytes, buffer, length);
    QELGlobalUnlock(handle);
  }
  return handle;
}

QELGlobalHandle qelBufferToGlobalHandle2(const void* buffer, int32_t length) {
  return qelBufferToGlobalHandle(buffer, length);
}

QELGlobalHandle qelStrToGlobalHandle(const char* text) {
  if (text == nullptr) return 0;
  size_t length = std::strlen(text);
  // The bound keeps length + 1, which counts the NUL, within int32_t.
  if (length >= static_cast<size_t>(INT32_MAX)) return 0;
  return qelBufferToGlobalHandle(text, static_cast<int32_t>(length) + 1);
}

void* qelGlobalHandleToBuffer(QELGlobalHandle handle, int32_t* size) {
  // Cleared before anything can fail, so each early return reports 0.
  if (size != nullptr) *size = 0;
  if (handle == 0) return nullptr;
  // This is the block's real size, slack byte included, so it can exceed what was asked for when
  // the block was made.
  int32_t length = QELGlobalSize(handle);
  void* copy = qelmalloc(length);
  if (copy == nullptr) return nullptr;
  const void* bytes = QELGlobalLock(handle);
  if (bytes == nullptr) {
    qelfree(copy);
    return nullptr;
  }
  QELmemmove(copy, bytes, length);
  QELGlobalUnlock(handle);
  if (size != nullptr) *size = length;
  return copy;
}

void qelGlobalHandleToStr(QELGlobalHandle handle, char* destination, int32_t n) {
  // With a null handle or a failed lock, destination is not written at all, not even with a NUL.
  if (handle == 0 || destination == nullptr) return;
  const char* text = static_cast<const char*>(QELGlobalLock(handle));
  if (text == nullptr) return;
  // The block's slack byte ends the text, but bound it by the block anyway.
  int32_t size = QELGlobalSize(handle);
  int32_t length = static_cast<int32_t>(strnlen(text, static_cast<size_t>(size)));
  // The shorter of the text and n wins: "benzene" with n = 3 gives "ben" and a NUL, four bytes in
  // all.
  QELmemcpyz(destination, text, length < n ? length : n);
  QELGlobalUnlock(handle);
}

namespace {

// Takes over target: it comes back unlocked and filled, or is freed and 0 is returned when either
// lock fails. The caller must keep length within both blocks, as nothing is checked here.
QELGlobalHandle CopyInto(QELGlobalHandle source, QELGlobalHandle target, int32_t length) {
  if (target == 0) return 0;
  const void* from = QELGlobalLock(source);
  void* to = GlobalLock(target);
  if (from == nullptr || to == nullptr) {
    if (from != nullptr) QELGlobalUnlock(source);
    if (to != nullptr) GlobalUnlock(target);
    GlobalFree(target);
    return 0;
  }
  QELmemmove(to, from, length);
  GlobalUnlock(target);
  QELGlobalUnlock(source);
  return target;
}

}  // namespace

QELGlobalHandle qelCopyMem(QELGlobalHandle handle, int32_t length) {
  if (handle == 0 || length < 0) return 0;
  int32_t size = QELGlobalSize(handle);
  if (length > size) length = size;
  return CopyInto(handle, qelGlobalAlloc(length), length);
}

QELGlobalHandle qelDuplicateMem(QELGlobalHandle handle) {
  if (handle == 0) return 0;
  int32_t size = QELGlobalSize(handle);
  // The size already counts the source's slack byte and the allocation adds another, so an 11-byte
  // source gives a duplicate of at least 12 bytes.
  return CopyInto(handle, qelGlobalAlloc2(size), size);
}

QELGlobalHandle qelCopyMemToShared(QELGlobalHandle handle) {
  if (handle == 0) return 0;
  int32_t size = QELGlobalSize(handle);
  // GlobalAlloc is called directly, so no further slack byte is added; the one at the end of the
  // source is copied along with the rest.
  HGLOBAL shared = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT,
                               static_cast<SIZE_T>(size));
  return CopyInto(handle, shared, size);
}

QELGlobalHandle qelCopyMemToShared2(QELGlobalHandle handle) {
  if (handle == 0) return 0;
  int32_t size = QELGlobalSize(handle);
  // Zero-filling can be left out because CopyInto overwrites all of the size bytes requested.
  HGLOBAL shared = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, static_cast<SIZE_T>(size));
  return CopyInto(handle, shared, size);
}
