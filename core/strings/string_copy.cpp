// String copying and measuring.
#include "core/strings/string_copy.h"

#include <cstring>

char* QELstrcpy(char* dst, const char* src) {
  if (dst == nullptr) return nullptr;
  if (src == nullptr) {
    dst[0] = '\0';
    return dst;
  }
  std::memmove(dst, src, std::strlen(src) + 1);
  return dst;
}

void QELstrncpy(char* dst, const char* src, int32_t n) {
  if (dst == nullptr || n < 0) return;
  size_t length = src == nullptr ? 0 : strnlen(src, static_cast<size_t>(n));
  if (length > 0) std::memmove(dst, src, length);
  dst[length] = '\0';
}

char* QELstrcat(char* dst, const char* src) {
  if (dst == nullptr || src == nullptr) return nullptr;
  std::memmove(dst + std::strlen(dst), src, std::strlen(src) + 1);
  return dst;
}

char* QELstrncat(char* dst, const char* src, int32_t size) {
  if (dst == nullptr) return nullptr;
  if (src == nullptr) return dst;
  int32_t used = QELstrlen(dst);
  if (used >= size) return dst;
  QELstrncpy(dst + used, src, size - used);
  return dst;
}

char* QELinsstr(char* buffer, const char* text) {
  if (buffer == nullptr || text == nullptr) return buffer;
  size_t add = std::strlen(text);
  std::memmove(buffer + add, buffer, std::strlen(buffer) + 1);
  std::memmove(buffer, text, add);
  return buffer;
}

void QELmemcpyz(char* dst, const char* src, int32_t count) {
  if (dst == nullptr || src == nullptr || count < 0) return;
  std::memmove(dst, src, static_cast<size_t>(count));
  dst[count] = '\0';
}

int32_t QELstrlen(const char* text) {
  return text == nullptr ? 0 : static_cast<int32_t>(std::strlen(text));
}

int32_t qelStrLen(const char* text) { return static_cast<int32_t>(std::strlen(text)); }

int32_t QELmlen(const char* text) {
  int32_t length = QELstrlen(text);
  while (length > 0 && text[length - 1] == ' ') --length;
  return length;
}
