/*
 * Cuts single fields out of one text line and turns them into numbers or trimmed strings, with a
 * few helpers for matching, padding and formatting. The numeric readers take a pointer to the
 * field's first column and return a value whatever the text holds, so range checks fall to the
 * caller. The functions share no state.
 */
#include "sketch/molfile/molfile_fields.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

void FillLineOut(char* line, int32_t width) {
  int32_t n = static_cast<int32_t>(std::strlen(line));
  while (n < width) line[n++] = ' ';
  line[n] = 0;
}

int32_t ReadIntField(const char* text, int32_t width) {
  int32_t k = 0;
  while (k < width && text[k] == ' ') ++k;
  bool negative = false;
  if (k < width && text[k] == '-') {
    negative = true;
    ++k;
  }
  // The accumulator stops growing once it reaches ten thousand million, so a long digit run cannot
  // overflow it, and the result is then clamped to 32 bits.
  int64_t v = 0;
  while (k < width && std::isdigit(static_cast<unsigned char>(text[k]))) {
    if (v < 10000000000LL) v = v * 10 + (text[k] - '0');
    ++k;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

double ReadCoordField(const char* text) {
  char buffer[101];
  size_t n = strnlen(text, 100);
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
  double v = std::strtod(buffer, nullptr);
  return std::isfinite(v) ? v : 0.0;
}

int32_t ReadHundredthsField(const char* text) {
  const char* p = text;
  while (*p == ' ') ++p;
  // The sign is kept apart from the digits because a whole part of 0 cannot carry it: "-0.5" gives
  // whole 0 and decimals 50, hence -50.
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  int64_t whole = 0;
  int32_t decimals = 0, places = -1;
  for (; *p && *p != ' '; ++p) {
    if (*p == '.' && places < 0) {
      places = 0;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(*p))) break;
    if (places < 0) {
      if (whole < 100000000) whole = whole * 10 + (*p - '0');
    } else if (places < 2) {
      decimals = decimals * 10 + (*p - '0');
      ++places;
    }
  }
  if (places == 1) decimals *= 10;
  int64_t v = whole * 100 + decimals;
  return static_cast<int32_t>(negative ? -v : v);
}

void ReadSymbolField(const char* text, char out[4]) {
  int32_t n = 0;
  while (n < 3 && text[n]) {
    out[n] = text[n];
    ++n;
  }
  // A NUL ends the copy early, so text may be shorter than three characters; "Cl " becomes "Cl".
  out[n] = 0;
  while (n > 0 && (out[n - 1] == ' ' || out[n - 1] == '\n' || out[n - 1] == '\t')) out[--n] = 0;
}

void TrimSpaces(char* text) {
  char* p = text;
  while (*p == ' ') ++p;
  size_t n = std::strlen(p);
  while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\t' || p[n - 1] == '\n' || p[n - 1] == '\r')) --n;
  // Source and destination overlap, which rules out memcpy.
  std::memmove(text, p, n);
  text[n] = 0;
}

int StartsWithNoCase(const char* text, const char* prefix) {
  // When text is the shorter one, its NUL differs from the prefix character and ends the
  // comparison there.
  for (; *prefix; ++prefix, ++text)
    if (std::toupper(static_cast<unsigned char>(*text)) != std::toupper(static_cast<unsigned char>(*prefix)))
      return 0;
  return 1;
}

int ContainsNoCase(const char* text, const char* word) {
  for (; *text; ++text)
    if (StartsWithNoCase(text, word)) return 1;
  return 0;
}

std::tm MolfileStampTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string FormatLine(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}
