// wsprintf: the documented subset of printf conversions, bounded output.
#include "platform/charset.h"

#include <cstdio>
#include <cstring>

namespace {

// Expands a format into a string, then copies at most this many bytes and a NUL to the caller,
// whose buffer must therefore hold up to 1025 bytes. Each conversion is parsed into flags, width,
// precision and size prefix. Integers are handed to snprintf with a rebuilt specification, while
// pointers, characters and strings are padded by Pad. wsprintfA only wraps its arguments for
// wvsprintfA.
constexpr size_t kMaxOutput = 1024;  // bytes, NUL not counted

// Width is a minimum: a longer body is written whole. Callers pass the body's length in bytes, so
// a multi-byte character counts more than once.
void Pad(std::string& out, size_t len, size_t width, bool left, const std::string& body) {
  if (!left)
    for (size_t i = len; i < width; ++i) out += ' ';
  out += body;
  if (left)
    for (size_t i = len; i < width; ++i) out += ' ';
}

// A wide string in the process code page. "h" always means a narrow
// argument and "l" a wide one; without either, the upper-case types are
// the wide ones.
std::string Narrow(const WCHAR* w, size_t max) {
  if (w == nullptr) return "(null)";
  std::u16string text;
  // max counts UTF-16 units of the source, not bytes of the converted result.
  for (size_t i = 0; w[i] != 0 && i < max; ++i) text += static_cast<char16_t>(w[i]);
  return VokaFromUtf16(text);
}

}  // namespace

int wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list ap) {
  if (lpOut == nullptr) return 0;
  if (lpFmt == nullptr) {
    lpOut[0] = '\0';
    return 0;
  }
  std::string out;
  for (const char* p = lpFmt; *p != '\0' && out.size() < kMaxOutput; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    const char* start = p++;
    bool left = false, alt = false, zero = false;
    for (;; ++p) {
      if (*p == '-') left = true;
      else if (*p == '#') alt = true;
      else if (*p == '0') zero = true;
      else break;
    }
    size_t width = 0;
    while (*p >= '0' && *p <= '9') width = width * 10 + static_cast<size_t>(*p++ - '0');
    // Capping width, and precision below, bounds what snprintf can produce, so that buf has room
    // for it.
    if (width > kMaxOutput) width = kMaxOutput;
    bool has_precision = false;
    size_t precision = 0;
    if (*p == '.') {
      has_precision = true;
      ++p;
      while (*p >= '0' && *p <= '9') precision = precision * 10 + static_cast<size_t>(*p++ - '0');
      if (precision > kMaxOutput) precision = kMaxOutput;
    }
    bool is_short = false, is_long = false, is_64 = false;
    if (*p == 'h') {
      is_short = true;
      ++p;
    } else if (*p == 'l') {
      is_long = true;
      ++p;
    } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      is_64 = true;
      p += 3;
    }
    char type = *p;
    // The loop must end here, since its ++p would step past the terminating NUL.
    if (type == '\0') {
      // A lone '%' at the end is written as it stands.
      out.append(start, p);
      break;
    }
    // Rebuilt instead of copied, because the argument is widened to 64 bits and needs "ll"
    // whatever its prefix was: "%05ld" with 42 becomes "%05lld" and gives 00042.
    std::string spec = "%";
    if (left) spec += '-';
    if (alt) spec += '#';
    if (zero && !left) spec += '0';
    if (width > 0) spec += std::to_string(width);
    if (has_precision) spec += '.' + std::to_string(precision);
    char buf[kMaxOutput + 64];
    switch (type) {
      case 'd':
      case 'i': {
        // A short arrives promoted to int, so it is read as int and then cut: "%hd" with 65535
        // gives -1.
        long long v;
        if (is_64) v = va_arg(ap, long long);
        else if (is_short) v = static_cast<short>(va_arg(ap, int));
        else v = va_arg(ap, int);  // "%ld" is a 32-bit value here
        std::snprintf(buf, sizeof buf, (spec + "lld").c_str(), v);
        out += buf;
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        unsigned long long v;
        if (is_64) v = va_arg(ap, unsigned long long);
        else if (is_short) v = static_cast<unsigned short>(va_arg(ap, unsigned));
        else v = va_arg(ap, unsigned);
        std::snprintf(buf, sizeof buf, (spec + "ll" + type).c_str(), v);
        out += buf;
        break;
      }
      case 'p': {
        void* v = va_arg(ap, void*);
        // Two upper-case hex digits for each byte of a pointer, with leading zeros and no prefix;
        // the precision is ignored.
        std::snprintf(buf, sizeof buf, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(v)));
        Pad(out, std::strlen(buf), width, left, buf);
        break;
      }
      case 'c':
      case 'C': {
        int v = va_arg(ap, int);
        std::string body;
        if (is_long || (type == 'C' && !is_short)) {
          WCHAR w[2] = {static_cast<WCHAR>(v), 0};
          body = Narrow(w, 1);
        } else {
          // A zero character is kept as a byte and counted in the returned length, although the
          // text then seems to end there.
          body.assign(1, static_cast<char>(v));
        }
        Pad(out, body.size(), width, left, body);
        break;
      }
      case 's':
      case 'S': {
        std::string body;
        size_t max = has_precision ? precision : static_cast<size_t>(-1);
        if (is_long || (type == 'S' && !is_short)) {
          body = Narrow(va_arg(ap, const WCHAR*), max);
        } else {
          const char* s = va_arg(ap, const char*);
          if (s == nullptr) s = "(null)";
          // The limit is tested before the byte is read, so with a precision the string need not
          // be terminated.
          size_t n = 0;
          while (n < max && n < kMaxOutput && s[n] != '\0') ++n;
          body.assign(s, n);
        }
        Pad(out, body.size(), width, left, body);
        break;
      }
      default:
        // "%%" and unknown types write the character itself.
        out += type;
        break;
    }
  }
  // The loop checks the size only between conversions, so the last one can overshoot: 1020 bytes
  // plus 10 are cut back to 1024.
  if (out.size() > kMaxOutput) out.resize(kMaxOutput);
  std::memcpy(lpOut, out.data(), out.size());
  lpOut[out.size()] = '\0';
  return static_cast<int>(out.size());
}

int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...) {
  va_list ap;
  va_start(ap, lpFmt);
  int n = wvsprintfA(lpOut, lpFmt, ap);
  va_end(ap);
  return n;
}
