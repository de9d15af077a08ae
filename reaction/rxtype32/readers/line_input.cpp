// Fixed-column line input of the readers.
#include "reaction/rxtype32/readers/line_input.h"

#include <cstdlib>
#include <cstring>

namespace rxtype {

bool readRawLine(FILE* f, char* buf, int limit) {
  if (!std::fgets(buf, limit + 1, f)) {
    buf[0] = '\0';
    return false;
  }
  // The part of a longer line beyond the limit is dropped: were it read as
  // a line of its own, a long molecule name would take the place of the
  // header or counts line after it.
  size_t n = std::strlen(buf);
  if (n > 0 && buf[n - 1] != '\n') {
    int c;
    while ((c = std::getc(f)) != EOF && c != '\n') {
    }
  }
  return true;
}

int trimLine(char* text) {
  int n = static_cast<int>(std::strlen(text));
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\n' || text[n - 1] == '\r')) text[--n] = '\0';
  return n;
}

bool readNonEmptyLine(FILE* f, char* buf, int limit) {
  while (readRawLine(f, buf, limit))
    if (trimLine(buf) > 0) return true;
  return false;
}

namespace {
void columns(const char* line, int first, int last, char* out, int outSize) {
  int len = static_cast<int>(std::strlen(line));
  int n = 0;
  for (int c = first; c <= last && c <= len && n < outSize - 1; ++c) out[n++] = line[c - 1];
  out[n] = '\0';
}

long clampedLong(const char* text) {
  long v = std::strtol(text, nullptr, 10);
  if (v > 32767 * 65536L) v = 32767 * 65536L;
  if (v < -32767 * 65536L) v = -32767 * 65536L;
  return v;
}
}  // namespace

int columnInt(const char* line, int first, int last) {
  char field[64];
  columns(line, first, last, field, sizeof field);
  return static_cast<int>(clampedLong(field));
}

double columnReal(const char* line, int first, int last) {
  char field[64];
  columns(line, first, last, field, sizeof field);
  return std::strtod(field, nullptr);
}

int intAt(const char* line, int offset) {
  if (offset < 0 || static_cast<size_t>(offset) > std::strlen(line)) return 0;
  return static_cast<int>(clampedLong(line + offset));
}

}  // namespace rxtype
