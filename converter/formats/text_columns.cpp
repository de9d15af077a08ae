// Column and token helpers of the line formats.
#include "converter/formats/text_columns.h"

#include <cstdlib>
#include <cstring>

namespace fyfmt {

char Column(const std::string& line, size_t col) {
  return col >= 1 && col <= line.size() ? line[col - 1] : ' ';
}

int LeadingInt(const char* p) {
  while (*p == ' ') ++p;
  bool neg = false;
  if (*p == '+' || *p == '-') neg = *p++ == '-';
  long v = 0;
  while (*p >= '0' && *p <= '9') {
    if (v < 100000000) v = v * 10 + (*p - '0');
    ++p;
  }
  return static_cast<int>(neg ? -v : v);
}

double LeadingReal(const char* p) {
  while (*p == ' ') ++p;
  // strtod reads more forms than the files hold (hex, inf); only a plain
  // decimal number is wanted.
  const char* q = p;
  if (*q == '+' || *q == '-') ++q;
  if (!((*q >= '0' && *q <= '9') || *q == '.')) return 0;
  while ((*q >= '0' && *q <= '9') || *q == '.' || *q == 'e' || *q == 'E' ||
         ((*q == '-' || *q == '+') && (q[-1] == 'e' || q[-1] == 'E'))) {
    ++q;
  }
  // The number alone, copied where strtod cannot read past it: on the
  // stack for the short numbers of a coordinate column.
  const size_t length = static_cast<size_t>(q - p);
  char small[64];
  std::string large;
  const char* number = small;
  if (length < sizeof small) {
    std::memcpy(small, p, length);
    small[length] = 0;
  } else {
    large.assign(p, length);
    number = large.c_str();
  }
  double v = std::strtod(number, nullptr);
  if (!(v == v) || v > 1e9 || v < -1e9) return 0;
  return v;
}

int32_t StoreCoord(double value, double scale) {
  double v = value * scale;
  if (!(v == v)) return 0;
  if (v > 1e9) v = 1e9;
  if (v < -1e9) v = -1e9;
  return static_cast<int32_t>(v);
}

namespace {
// Columns a to b of the line (blanks past its end), handed to `read`.
template <typename T, typename F>
T WithSlice(const std::string& line, size_t a, size_t b, F read) {
  char small[64];
  std::string large;
  char* out = small;
  const size_t n = b >= a ? b - a + 1 : 0;
  if (n >= sizeof small) {
    large.resize(n);
    out = &large[0];
  }
  for (size_t k = 0; k < n; ++k) out[k] = Column(line, a + k);
  out[n] = 0;
  return read(out);
}
}  // namespace

int ColumnInt(const std::string& line, size_t a, size_t b) {
  return WithSlice<int>(line, a, b, LeadingInt);
}

double ColumnReal(const std::string& line, size_t a, size_t b) {
  return WithSlice<double>(line, a, b, LeadingReal);
}

bool StartsWith(const std::string& line, const char* prefix) {
  return line.compare(0, std::strlen(prefix), prefix) == 0;
}

std::vector<std::string> Tokens(const std::string& line, const char* separators) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : line) {
    bool sep = static_cast<unsigned char>(ch) <= ' ' || (ch && std::strchr(separators, ch));
    if (sep) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(ch);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

int SplitFields(const char* line, TextField* out, int max) {
  auto separator = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == ':'; };
  int n = 0;
  const char* p = line;
  while (*p && n < max) {
    while (*p && separator(*p)) ++p;
    if (!*p) break;
    const char* start = p;
    while (*p && !separator(*p)) ++p;
    out[n++] = {static_cast<int>(start - line), start, static_cast<int>(p - start)};
  }
  return n;
}

}  // namespace fyfmt
