// Output helpers of the device drivers.
#include "converter/depiction/device_output.h"

#include <cstdarg>
#include <cstdio>

#include "converter/store/file_buffer.h"
#include "platform/byte_order.h"

namespace {
// Formats twice: a first pass into a null buffer only measures, the second writes into a string of
// that size.
std::string VFormat(const char* format, va_list args) {
  va_list copy;
  // The first pass consumes the list it is given, so it gets a copy and args stays valid for the
  // second.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // Covers an empty result as well as a formatting error, which is reported as a negative length.
  if (n <= 0) return std::string();
  // The extra byte takes the terminating null and is cut off again below.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(s.data(), s.size(), format, args);
  s.resize(static_cast<size_t>(n));
  return s;
}
}  // namespace

void HdPutBytes(HdGC* gc, const void* data, int count) {
  if (gc && gc->buffer && count > 0) HbWrite(gc->buffer, count, data);
}

void HdPutByte(HdGC* gc, int byte) {
  uint8_t b = static_cast<uint8_t>(byte);
  HdPutBytes(gc, &b, 1);
}

void HdPutLE16(HdGC* gc, int value) {
  uint8_t b[2];
  // Only the low 16 bits are kept: -1 is written as FF FF.
  voka::PutLE16(b, static_cast<uint16_t>(value));
  HdPutBytes(gc, b, 2);
}

void HdPutBE16(HdGC* gc, int value) {
  uint8_t b[2];
  voka::PutBE16(b, static_cast<uint16_t>(value));
  HdPutBytes(gc, b, 2);
}

void HdPutf(HdGC* gc, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = VFormat(format, args);
  va_end(args);
  HdPutBytes(gc, s.data(), static_cast<int>(s.size()));
}

std::string HdFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = VFormat(format, args);
  va_end(args);
  return s;
}
