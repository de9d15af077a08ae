// Typed values from text. Blanks around a value are allowed; anything else
// after it is not, so "12abc" is no number.
#include "vokalib/query/value_parse.h"

#include "core/locale/date_time.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

std::string Trimmed(const std::string& text) {
  size_t a = text.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  size_t b = text.find_last_not_of(" \t\r\n");
  return text.substr(a, b - a + 1);
}

}  // namespace

bool ParseIntegerValue(const std::string& text, int32_t* out) {
  std::string t = Trimmed(text);
  if (t.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(t.c_str(), &end, 10);
  if (errno == ERANGE || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

bool ParseRealValue(const std::string& text, double* out) {
  std::string t = Trimmed(text);
  if (t.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(t.c_str(), &end);
  if (errno == ERANGE || *end != '\0' || !std::isfinite(value)) return false;
  *out = value;
  return true;
}

bool ParseDateValue(const std::string& text, int32_t* out) {
  std::string t = Trimmed(text);
  int32_t date = 0;
  if (t.empty() || QELParseDate(&date, t.c_str()) != static_cast<int32_t>(t.size()) || date == 0) return false;
  *out = date;
  return true;
}

bool ParseRangeValue(const std::string& text, double* lo, double* hi) {
  std::string t = Trimmed(text);
  if (t.size() > 100) return false;  // no two numbers are that long; keeps the split search short
  if (ParseRealValue(t, lo)) {
    *hi = *lo;
    return true;
  }
  // A dash after the first character separates the ends ("-5 - -2", "1-3").
  for (size_t cut = 1; cut < t.size(); ++cut) {
    if (t[cut] != '-' && t[cut] != ' ') continue;
    if (ParseRealValue(t.substr(0, cut), lo) && ParseRealValue(t.substr(cut + 1), hi)) return *lo <= *hi;
  }
  return false;
}
