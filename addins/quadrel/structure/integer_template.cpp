// Checked number templates from the settings file.
#include "addins/quadrel/structure/integer_template.h"

#include <cctype>
#include <cstring>

namespace quadrel {
namespace {

// Fills a checked template: the conversion is replaced by the number in
// decimal, "%%" by "%"; flags and width are honoured for zero padding and
// minimum width only.
std::string Fill(const std::string& format, int64_t value) {
  // The loops below make no bounds checks and rely on a template that IsIntegerTemplate accepts,
  // where a conversion letter always follows the flags, width and lengths. Without one, the flag
  // loop would run past the end, since strchr also finds the NUL.
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    ++i;
    if (format[i] == '%') {
      out += '%';
      continue;
    }
    bool zero = false, left = false;
    while (std::strchr("-+ #0", format[i])) {
      if (format[i] == '0') zero = true;
      if (format[i] == '-') left = true;
      ++i;
    }
    size_t width = 0;
    while (std::isdigit(static_cast<unsigned char>(format[i]))) width = width * 10 + static_cast<size_t>(format[i++] - '0');
    while (format[i] == 'h' || format[i] == 'l') ++i;
    char conv = format[i];
    int64_t v = value;
    // An unsigned conversion takes the low 32 bits, so -1 prints as 4294967295.
    if (conv == 'u') v = static_cast<int64_t>(static_cast<uint32_t>(value));
    std::string digits = std::to_string(v < 0 ? -v : v);
    std::string sign = v < 0 ? "-" : "";
    // The check admits widths up to 999; "%999d" is padded to 200 characters.
    if (width > 200) width = 200;
    size_t len = sign.size() + digits.size();
    // The sign is kept apart so that zeros go behind it and spaces before it: -5 gives "-005" for
    // "%04d", "  -5" for "%4d" and "-5  " for "%-4d". As in printf, "-" wins over "0".
    if (len < width) {
      if (left) digits += std::string(width - len, ' ');
      else if (zero) digits = std::string(width - len, '0') + digits;
      else sign = std::string(width - len, ' ') + sign;
    }
    out += sign + digits;
  }
  return out;
}

}  // namespace

bool IsIntegerTemplate(const std::string& format) {
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    ++i;
    if (i < format.size() && format[i] == '%') continue;
    while (i < format.size() && std::strchr("-+ #0", format[i]) && format[i] != 0) ++i;
    size_t digits = 0;
    while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
      ++i;
      if (++digits > 3) return false;
    }
    int lengths = 0;
    while (i < format.size() && (format[i] == 'h' || format[i] == 'l')) {
      ++i;
      if (++lengths > 2) return false;
    }
    if (i >= format.size()) return false;
    char c = format[i];
    // Refuses "%s", "%x", "%n", and also "%.2d" and "%*d", as a precision or star is not skipped
    // above.
    if (c != 'd' && c != 'i' && c != 'u') return false;
    ++conversions;
  }
  // Both "%d of %d" and a text without a number are refused.
  return conversions == 1;
}

std::string FormatIntegerTemplate(const std::string& format, int64_t value, const char* fallback) {
  // The fallback is not checked, so it must be a valid template itself.
  return Fill(IsIntegerTemplate(format) ? format : std::string(fallback), value);
}

}  // namespace quadrel
