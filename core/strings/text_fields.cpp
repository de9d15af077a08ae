/*
 * Reads numbers from fixed-width fields, trims and pads text in place, swaps values, and copies or
 * compares strings held in memory blocks. The in-place functions take no buffer size, so the
 * caller must provide the room. The handle functions lock a block only while they read it, and a
 * duplicate is a new block that the caller has to free.
 */
#include "core/strings/text_fields.h"

#include "core/memory/mem_convert.h"
#include "core/strings/char_class.h"

#include <cstdlib>
#include <cstring>
#include <string>

long ReadLongField(const char* text, int32_t width) {
  if (text == nullptr) return 0;
  // One byte more than the limit and zero-filled, so strtol finds a NUL even when all 111
  // characters are copied.
  char buffer[kLongFieldMax + 1] = {};
  size_t n = strnlen(text, kLongFieldMax);
  // The sign is tested before the cast, so a negative width leaves n at the bounded text length.
  if (width >= 0 && static_cast<size_t>(width) < n) n = static_cast<size_t>(width);
  std::memcpy(buffer, text, n);
  return std::strtol(buffer, nullptr, 10);
}

int32_t TrimmedLength(const char* text) {
  if (text == nullptr) return 0;
  int32_t n = static_cast<int32_t>(std::strlen(text));
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\n' || text[n - 1] == '\t')) --n;
  // A text of nothing but blanks counts down to 0, where the n > 0 test ends the loop before
  // text[-1] is read.
  return n;
}

// The buffer must hold the larger of width and the text length, plus the NUL. Unlike its
// neighbours, this function does not accept null.
char* PadWithSpaces(char* text, int32_t width) {
  int32_t n = static_cast<int32_t>(std::strlen(text));
  while (n < width) text[n++] = ' ';
  text[n] = '\0';
  return text;
}

void RemoveSpaces(char* text) {
  if (text == nullptr) return;
  // out never gets ahead of p, so a character is read before its place is overwritten.
  char* out = text;
  for (const char* p = text; *p != '\0'; ++p) {
    // Where char is signed, a byte such as 0xE9 would be passed as a negative number without the
    // cast.
    if (!QELisspace(static_cast<unsigned char>(*p))) *out++ = *p;
  }
  *out = '\0';
}

int32_t StripLeadingSpaces(char* text) {
  if (text == nullptr) return 0;
  int32_t n = 0;
  while (text[n] != '\0' && QELisspace(static_cast<unsigned char>(text[n]))) ++n;
  // Source and target overlap, which memmove allows and memcpy does not; the extra 1 moves the NUL
  // along.
  if (n > 0) std::memmove(text, text + n, std::strlen(text + n) + 1);
  return n;
}

void SwapInts(int32_t* a, int32_t* b) {
  int32_t t = *a;
  *a = *b;
  *b = t;
}

void SwapPoints(POINT* a, POINT* b) {
  POINT t = *a;
  *a = *b;
  *b = t;
}

QELGlobalHandle DuplicateStringHandle(QELGlobalHandle handle) {
  if (handle == 0) return 0;
  const char* text = static_cast<const char*>(QELGlobalLock(handle));
  if (text == nullptr) return 0;
  // The block may hold no NUL of its own: the copy stops at its size.
  int32_t size = QELGlobalSize(handle);
  // With a private copy the source block can be unlocked before the new one is allocated.
  std::string copy(text, strnlen(text, size > 0 ? static_cast<size_t>(size) : 0));
  QELGlobalUnlock(handle);
  return qelStrToGlobalHandle(copy.c_str());
}

int StringHandlesEqual(QELGlobalHandle a, QELGlobalHandle b) {
  // Without a block there is nothing to lock: two zeros are equal, and zero never equals a real
  // handle.
  if (a == 0 || b == 0) return a == b ? 1 : 0;
  const char* x = static_cast<const char*>(QELGlobalLock(a));
  const char* y = static_cast<const char*>(QELGlobalLock(b));
  int equal = x != nullptr && y != nullptr && std::strcmp(x, y) == 0 ? 1 : 0;
  QELGlobalUnlock(a);
  QELGlobalUnlock(b);
  return equal;
}
