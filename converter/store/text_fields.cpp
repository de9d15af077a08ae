// Plain-text test, field and fixed-column reading. Columns never read past
// the end of the text they are given.
#include "converter/store/text_fields.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "converter/store/file_buffer.h"

// Judges by the first 20 bytes at most. Control bytes other than 0, 10 and 13 mean "not text", so
// even a tab rejects; bytes from 32 up pass, and data that ends early counts as text.
int QvxBufferIsText(FileBuffer* buffer) {
  HbSeek(buffer, 0, 0);
  for (int i = 0; i < 20; ++i) {
    int c = HbGetByte(buffer);
    if (c < 0) return 1;
    if ((c >= 1 && c <= 9) || c == 11 || c == 12 || (c >= 14 && c <= 31)) return 0;
  }
  HbSeek(buffer, 0, 0);
  return 1;
}

std::vector<char> QvxBufferTextHead(FileBuffer* buffer, int* length) {
  constexpr int kHeadBytes = 4000;
  HbSeek(buffer, 0, 0);
  std::vector<char> text(kHeadBytes + 96, 0);
  int n = 0;
  // The limit is tested before the read, so byte 4,001 is not consumed. The zeros behind the 4,000
  // bytes keep a full text terminated.
  for (int c; n < kHeadBytes && (c = HbGetByte(buffer)) != -1; ++n) text[n] = static_cast<char>(c);
  if (length) *length = n;
  return text;
}

namespace {
bool IsSeparator(char c) {
  // Without the unsigned cast, bytes from 0x80 up would count as blanks where char is signed. NUL
  // counts as a separator too, so loops that skip separators must test for the end first.
  return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == ':';
}

// Leading sign and digits of s, as a long.
long LeadingInt(const char* s, int base) {
  char buf[32];
  int n = 0;
  if (*s == '-' || *s == '+') buf[n++] = *s++;
  // Only digits are taken, so a "0x" prefix is not understood: "0x1F" in base 16 stops at the x
  // and gives 0. No digits at all also gives 0.
  while (n < 31 && (base == 16 ? std::isxdigit(static_cast<unsigned char>(*s))
                               : std::isdigit(static_cast<unsigned char>(*s)))) {
    buf[n++] = *s++;
  }
  buf[n] = 0;
  return std::strtol(buf, nullptr, base);
}
}  // namespace

// A run of separators counts as one, so there are no empty fields: field 2 of "a,,b" is "b". A
// missing field returns 0 and leaves out untouched; a field that is there but not a number returns
// 1 and stores 0.
int QvxGetField(const char* text, int n, const char* format, void* out, int out_size) {
  if (!text || n < 1) return 0;
  const char* p = text;
  int field = 0;
  while (*p) {
    while (*p && IsSeparator(*p)) ++p;
    if (!*p) break;
    if (++field == n) break;
    while (*p && !IsSeparator(*p)) ++p;
  }
  if (field != n || !*p) return 0;
  if (std::strcmp(format, "%d") == 0 || std::strcmp(format, "%ld") == 0) {
    *static_cast<int32_t*>(out) = static_cast<int32_t>(LeadingInt(p, 10));
  } else if (std::strcmp(format, "%hd") == 0) {
    *static_cast<int16_t*>(out) = static_cast<int16_t>(LeadingInt(p, 10));
  } else if (std::strcmp(format, "%x") == 0) {
    *static_cast<uint16_t*>(out) = static_cast<uint16_t>(LeadingInt(p, 16));
  } else if (std::strcmp(format, "%f") == 0) {
    *static_cast<float*>(out) = std::strtof(p, nullptr);
  } else if (std::strcmp(format, "%lf") == 0) {
    *static_cast<double*>(out) = std::strtod(p, nullptr);
  } else if (std::strcmp(format, "%s") == 0) {
    char* o = static_cast<char*>(out);
    int i = 0;
    if (out_size <= 0) return 1;  // no room given: nothing is stored
    while (p[i] && static_cast<unsigned char>(p[i]) > ' ' && i < out_size - 1) {
      o[i] = p[i];
      ++i;
    }
    o[i] = 0;
  }
  return 1;
}

// Leading blanks are not skipped: a text that starts with one gives an empty word and 0.
int QvxGetWord(const char* text, char* out) {
  int n = 0;
  while (n < 23 && text[n] && static_cast<unsigned char>(text[n]) > ' ') {
    out[n] = text[n];
    ++n;
  }
  out[n] = 0;
  return n;
}

namespace {
// Stops at the width, the buffer's room or the text's NUL, whichever comes first, and terminates
// the copy.
int CopyColumn(const char* text, int width, char* buf, int size) {
  int n = 0;
  while (n < width && n < size - 1 && text[n]) {
    buf[n] = text[n];
    ++n;
  }
  buf[n] = 0;
  return n;
}
}  // namespace

int16_t QvxColumnInt(const char* text, int width) {
  char buf[16];
  CopyColumn(text, width, buf, sizeof buf);
  const char* p = buf;
  while (*p == ' ') ++p;
  return static_cast<int16_t>(LeadingInt(p, 10));
}

// Converting a copy keeps the next column out of the number: "-1.02001.5300" at width 7 gives
// -1.02, though no blank divides the two.
double QvxColumnReal(const char* text, int width) {
  char buf[24];
  CopyColumn(text, width, buf, sizeof buf);
  return std::strtod(buf, nullptr);
}
