// Number parsing and formatting. Parsing reads through a bounded copy of
// the text, and an integer that does not fit in 32 bits keeps its low 32
// bits, as the 32-bit conversion always did.
#include "core/strings/numbers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <size_t N>
void BoundedCopy(char (&out)[N], const char* text) {
  size_t length = text == nullptr ? 0 : strnlen(text, N - 1);
  if (length > 0) std::memcpy(out, text, length);
  out[length] = '\0';
}

int32_t ParseInt(const char* text) {
  char copy[20];
  BoundedCopy(copy, text);
  long long value = std::strtoll(copy, nullptr, 10);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}

double ParseReal(const char* text) {
  char copy[101];
  BoundedCopy(copy, text);
  return std::strtod(copy, nullptr);
}

}  // namespace

int32_t QELatoi(const char* text) { return ParseInt(text); }
int32_t QELatol(const char* text) { return ParseInt(text); }
double QELatof(const char* text) { return ParseReal(text); }
double QELatof2(const char* text) { return ParseReal(text); }

const char* QELitoa(int32_t value) {
  static char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  return buffer;
}

const char* QELltoa(int32_t value) {
  static char buffer[20];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  return buffer;
}

const char* QELdtoa(double value, int32_t precision) {
  static char buffer[24];
  if (precision > 16) precision = 16;
  if (precision < 0) precision = 0;
  std::snprintf(buffer, sizeof buffer, "%.*g", static_cast<int>(precision), value);
  return buffer;
}

int32_t QELisqrt(int32_t value) {
  if (value <= 0) return 0;
  int64_t root = 0;
  int64_t bit = int64_t{1} << 30;
  int64_t rest = value;
  while (bit > rest) bit >>= 2;
  while (bit != 0) {
    if (rest >= root + bit) {
      rest -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return static_cast<int32_t>(root);
}
