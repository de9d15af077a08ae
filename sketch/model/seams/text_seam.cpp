// Stand-in styled texts: a block of plain bytes, NUL-terminated.
#include "sketch/model/seams/text_seam.h"

#include <cstring>

// Keeps texts as plain bytes in global memory blocks, with a handle of 0 meaning no text. Copying
// and creating return a new block that the caller releases with EditTextDelete.
void EditTextDelete(EditTextHandle text) {
  if (text) qelGlobalFree(text);
}

EditTextHandle EditTextCopyBuffer(EditTextHandle text) {
  if (!text) return 0;
  int32_t n = QELGlobalSize(text);
  // One byte less than the reported size is requested and copied, leaving out the terminator.
  EditTextHandle c = qelGlobalAlloc(n > 0 ? n - 1 : 0);
  if (!c) return 0;
  std::memcpy(QELGlobalLock(c), QELGlobalLock(text), static_cast<size_t>(n > 0 ? n - 1 : 0));
  QELGlobalUnlock(text);
  QELGlobalUnlock(c);
  return c;
}

int32_t EditTextToStr(EditTextHandle text, char* dst, int32_t size) {
  if (!dst || size <= 0) return 0;
  dst[0] = 0;
  if (!text) return 0;
  const char* src = static_cast<const char*>(QELGlobalLock(text));
  int32_t cap = QELGlobalSize(text);
  int32_t n = 0;
  // Stops at the room in dst, the end of the block or a null byte, whichever comes first; one byte
  // of dst is kept for the terminator.
  while (n < size - 1 && n < cap && src[n]) {
    dst[n] = src[n];
    ++n;
  }
  dst[n] = 0;
  QELGlobalUnlock(text);
  return n;
}

EditTextHandle EditTextFromStr(const char* text) {
  if (!text) return 0;
  int32_t n = static_cast<int32_t>(std::strlen(text));
  EditTextHandle h = qelGlobalAlloc(n);
  if (!h) return 0;
  std::memcpy(QELGlobalLock(h), text, static_cast<size_t>(n));
  QELGlobalUnlock(h);
  return h;
}
