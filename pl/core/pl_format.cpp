// Formatting helpers of the write instructions and the run-time library.
#include "pl/core/pl_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace pl {
namespace {

// Widens a two-digit exponent ("e+05") to three ("e+005"), taking the extra
// characters out of leading padding so that the field width holds.
std::string WidenExponent(std::string s) {
  size_t e = s.find_first_of("eE");
  if (e == std::string::npos || e + 1 >= s.size()) return s;
  size_t digits = e + 1;
  if (s[digits] == '+' || s[digits] == '-') ++digits;
  size_t end = digits;
  while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
  size_t count = end - digits;
  if (count == 0 || count >= 3) return s;
  size_t add = 3 - count;
  s.insert(digits, add, '0');
  size_t lead = 0;
  while (lead < add && lead < s.size() && s[lead] == ' ') ++lead;
  s.erase(0, lead);
  return s;
}

std::string Cut(std::string s) {
  if (s.size() > kMaxFormattedText) s.resize(kMaxFormattedText);
  return s;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

std::string FormatDouble(char conversion, bool useWidth, int width, bool usePrecision,
                         int precision, double value) {
  // Width and precision are limited so that the text always fits the buffer;
  // the result is cut to 255 characters anyway.
  width = useWidth ? Clamp(width, -300, 300) : 0;
  precision = usePrecision ? Clamp(precision, -1, 300) : -1;
  char format[8] = "%*.*l?";
  format[5] = conversion;
  char buf[1024];
  snprintf(buf, sizeof buf, format, width, precision, value);
  return Cut(WidenExponent(buf));
}

std::string FormatPLInt(int32_t value, int width) {
  char buf[300];
  if (width == 255) snprintf(buf, sizeof buf, "%d", value);
  else snprintf(buf, sizeof buf, "%*d", Clamp(width, -255, 255), value);
  return Cut(buf);
}

std::string FormatPLReal(double value, int width, int precision) {
  if (width == 255) return FormatDouble('g', false, 0, false, 0, value);
  return FormatRealToStr(value, width, precision);
}

std::string FormatRealToStr(double value, int width, int precision) {
  if (width == -1) {
    if (precision >= 0) return FormatDouble('e', false, 0, true, precision, value);
    return FormatDouble('g', false, 0, false, 0, value);
  }
  if (width == 0 && precision == 0) return FormatDouble('e', false, 0, false, 0, value);
  if (width == 0 && precision > 0) return FormatDouble('f', false, 0, true, precision, value);
  return FormatDouble('f', true, width, true, precision, value);
}

std::string FormatPLText(const std::string& text, int width) {
  std::string t = Cut(text);
  if (width > 254 || width < static_cast<int>(t.size())) return t;
  return Cut(std::string(static_cast<size_t>(width) - t.size(), ' ') + t);
}

int32_t RealToInt32(double value) {
  if (std::isnan(value)) return 0;
  double t = std::trunc(value);
  if (t >= 2147483647.0) return INT32_MAX;
  if (t <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(t);
}

}  // namespace pl
