// Byte fill and overlap-safe copy. Negative or zero counts and null
// pointers do nothing, so callers may pass computed lengths unchecked.
#include "core/memory/byte_ops.h"

#include <cstring>

void QELmemset(void* buffer, int byte, int32_t count) {
  if (buffer == nullptr || count <= 0) return;
  std::memset(buffer, byte, static_cast<size_t>(count));
}

void QELmemmove(void* destination, const void* source, int32_t count) {
  if (destination == nullptr || source == nullptr || count <= 0) return;
  std::memmove(destination, source, static_cast<size_t>(count));
}

void* QELCalcHugePointer(void* pointer, int32_t offset) {
  return static_cast<char*>(pointer) + offset;
}
