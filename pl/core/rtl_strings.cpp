// Run-time library: characters, strings and numbers (intrinsics 0 to 35, 37).
// Character tests are the system's code-page rules, never the process
// locale, so results are the same on every machine.
#include "core/locale/country.h"
#include "core/strings/char_class.h"
#include "core/strings/string_search.h"
#include "pl/core/direct_intrinsics.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_format.h"
#include "pl/core/pl_framework.h"
#include "pl/core/rtl_args.h"
#include "pl/core/vm_values.h"
#include "platform/charset.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pl {
namespace {

// Does the character, string and number work of the run-time library over two paths that have to
// agree. DispatchRtlStrings is the checked path: it reads an RtlArgs record and reports bad
// arguments. RtlStringsDirect hands out functions that work on raw argument bytes and answer false
// for a call they leave to the checked path. Both paths share the small helpers, the generator's
// seed and this status, which is 0 after a good string call and 1 after a bad index, count or
// width, and which number 37 reads.
int32_t g_stringStatus = 0;
// The library's own 15-bit generator (seed * 214013 + 2531011, bits 16..30),
// so that Random stays within 0.0 to 1.0 whatever the C library's RAND_MAX.
uint32_t g_seed = 1;

// Unsigned arithmetic lets the seed wrap modulo 2 to the 32nd, and the result lies in 0 to 32767.
// From the starting seed 1 the new seed is 2745024, and its upper bits give 41. Equal seeds give
// equal sequences.
int NextRandom() {
  g_seed = g_seed * 214013u + 2531011u;
  return static_cast<int>((g_seed >> 16) & 0x7FFF);
}

// IntToStr's text: the decimal digits, right-aligned with spaces in width
// characters (0 to 30; a number wider than that is not cut). Formatting by
// hand, since the text built-ins run in every loop of a form's program.
size_t FormatIntToStr(char* buf, int32_t value, int32_t width) {
  char digits[16];
  // to_chars writes no terminator, so the length has to come from the returned pointer. The
  // longest value, -2147483648, takes 11 of the 16 bytes.
  std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
  size_t n = static_cast<size_t>(r.ptr - digits);
  // 42 in width 5 has n = 2 and pad = 3. For 12345 in width 3 the pad is 0, and testing before
  // subtracting keeps the unsigned difference from wrapping.
  size_t pad = width > 0 && static_cast<size_t>(width) > n ? static_cast<size_t>(width) - n : 0;
  memset(buf, ' ', pad);
  memcpy(buf + pad, digits, n);
  return pad + n;
}

// Converts byte by byte, except that under country 81 a lead byte and its successor are copied as
// a pair. The second byte of such a pair can have the value of a letter, and changing its case
// would turn the pair into another character. A lead byte at the very end has no partner and is
// mapped like a single character.
std::string MapCase(const char* s, bool upper) {
  std::string out;
  bool japanese = QELGetCountry() == 81;
  for (size_t i = 0; s[i] != '\0'; ++i) {
    uint8_t c = static_cast<uint8_t>(s[i]);
    if (japanese && QELIsLeadByte(c) && s[i + 1] != '\0') {
      out += s[i];
      out += s[++i];
      continue;
    }
    out += static_cast<char>(upper ? AnsiToUpper(c) : AnsiToLower(c));
  }
  return out;
}

// Keeps the low 32 bits, so StrToInt of 4294967297 gives 1 and of 2147483648 gives -2147483648.
int32_t Wrap32(long long v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// StrToInt and StrToReal: scan, then convert. The result and the 1-based
// error position (0 when the whole text was a number).
template <typename T>
T ScanNumber(const char* text, bool real, int32_t* errorPosition) {
  size_t i = 0;
  while (text[i] != '\0' && isspace(static_cast<unsigned char>(text[i]))) ++i;
  // The scan decides what counts as a number, and strtod or strtoll only converts afterwards. This
  // matters because strtod alone would also take forms such as "inf" or "0x10"; here the latter
  // stops at the x and reports position 2.
  bool digit = false, sign = false, point = false, exponent = false, expSign = false;
  bool complete = false;
  int32_t trailing = 0;
  for (;; ++i) {
    char c = text[i];
    if (c == '\0') {
      complete = true;
      break;
    }
    if (isdigit(static_cast<unsigned char>(c))) {
      digit = true;
      continue;
    }
    if (c == '+' || c == '-') {
      if (!digit && !sign && !point && !exponent) {
        sign = true;
        continue;
      }
      // An exponent letter arms expSign, which lets a sign follow it, as in 1.5e-3.
      if (exponent && expSign) {
        expSign = false;
        continue;
      }
      break;
    }
    if (real && c == '.' && !point && !exponent) {
      point = true;
      continue;
    }
    if (real && (c == 'e' || c == 'E') && !exponent && (digit || sign)) {
      exponent = true;
      expSign = true;
      continue;
    }
    if (isspace(static_cast<unsigned char>(c))) {
      size_t j = i;
      while (text[j] != '\0' && isspace(static_cast<unsigned char>(text[j]))) ++j;
      // Text after the blanks does not spoil the number: "12 x" returns 12 with position 4, where
      // the x stands, and "12  " returns 12 with position 0.
      if (text[j] != '\0') trailing = static_cast<int32_t>(j) + 1;
      complete = true;
      break;
    }
    // Any other character ends the scan with complete still false, so "12a" fails with position 3.
    break;
  }
  if (complete) {
    char* end = nullptr;
    T value{};
    bool ok;
    if (real) {
      double v = strtod(text, &end);
      ok = end != text && (digit);
      value = static_cast<T>(v);
    } else {
      long long v = strtoll(text, &end, 10);
      // Without a digit there is no number, even if the scan reached the end: a lone "-" fails
      // with position 2 and empty text with position 1, one past the last character.
      ok = end != text && digit;
      value = static_cast<T>(Wrap32(v));
    }
    if (ok) {
      *errorPosition = trailing;
      return value;
    }
    *errorPosition = static_cast<int32_t>(strlen(text)) + 1;
  } else {
    *errorPosition = static_cast<int32_t>(i) + 1;
  }
  // Both kinds of failure end here, with the position already stored and zero as the result.
  ErrDiagMesWithType(0);
  return T{};
}

// Removes characters in place, counting from 1. For "abcdef" with index 2 and count 3, from is 1
// and n is 3, so "ef" moves down and "aef" remains. A count past the end is clipped, and an index
// past the end changes nothing but still leaves status 0.
void DeleteStr(int32_t capacity, char* text, int32_t index, int32_t count) {
  if (text == nullptr) return;
  if (index < 1 || count < 1) {
    g_stringStatus = 1;
    ErrDiagMesWithType(9);
    return;
  }
  g_stringStatus = 0;
  size_t len = strnlen(text, capacity > 0 ? static_cast<size_t>(capacity) : 256);
  size_t from = static_cast<size_t>(index - 1);
  if (from >= len) return;
  size_t n = std::min(static_cast<size_t>(count), len - from);
  memmove(text + from, text + from + n, len - from - n);
  // n is at least 1 here, so the terminator lands inside the old text even if that text filled its
  // capacity.
  text[len - n] = '\0';
}

// Inserts before the 1-based index and cuts what no longer fits. With capacity 8, "abcdef", source
// "XY" and index 3, maxLen is 7, at is 2 and room is 5; the tail "cdef" shrinks to "cde" and the
// result is "abXYcde".
void InsertStr(const char* source, int32_t capacity, char* dest, int32_t index) {
  if (dest == nullptr) return;
  if (index < 1) {
    g_stringStatus = 1;
    ErrDiagMesWithType(9);
    return;
  }
  g_stringStatus = 0;
  // Widened before subtracting, so the smallest capacity cannot overflow. A capacity below 1 or
  // above 257 leaves the destination as it was.
  int64_t maxLen = static_cast<int64_t>(capacity) - 1;
  if (maxLen < 0 || maxLen > 256) return;
  std::string d(dest, strnlen(dest, static_cast<size_t>(maxLen)));
  // An index past the end appends: "ab" with index 9 gives at = 2.
  int64_t at = std::min<int64_t>(index - 1, static_cast<int64_t>(d.size()));
  if (at > maxLen) return;
  size_t room = static_cast<size_t>(maxLen - at);
  std::string src(source);
  std::string tail = d.substr(static_cast<size_t>(at));
  // The inserted text takes precedence over the tail: if it alone fills the room, the tail is
  // dropped entirely.
  if (src.size() > room) {
    src.resize(room);
    tail.clear();
  } else if (tail.size() > room - src.size()) {
    tail.resize(room - src.size());
  }
  // Built from copies before dest is written, so source and dest may be the same variable.
  std::string result = d.substr(0, static_cast<size_t>(at)) + src + tail;
  memcpy(dest, result.data(), result.size());
  dest[result.size()] = '\0';
}

}  // namespace

bool AnsiIsUpper(uint8_t c) { return IsCharUpperA(static_cast<CHAR>(c)) != 0; }
bool AnsiIsLower(uint8_t c) { return IsCharLowerA(static_cast<CHAR>(c)) != 0; }
bool AnsiIsAlpha(uint8_t c) { return IsCharAlphaA(static_cast<CHAR>(c)) != 0; }
uint8_t AnsiToUpper(uint8_t c) { return static_cast<uint8_t>(CharUpperChar(static_cast<char>(c))); }
uint8_t AnsiToLower(uint8_t c) { return static_cast<uint8_t>(CharLowerChar(static_cast<char>(c))); }

namespace {

// The work of the built-ins that have a direct form as well, written once
// for both paths.
bool AnsiIsAlphaNumeric(uint8_t c) { return IsCharAlphaNumericA(static_cast<CHAR>(c)) != 0; }
bool IsDigitChar(uint8_t c) { return QELisdigit(c) != 0; }
bool IsSpaceChar(uint8_t c) { return QELisspace(c) != 0; }
// Halves move away from zero: 2.5 becomes 3.0 and -2.5 becomes -3.0 before the conversion.
int32_t RoundReal(double x) { return RealToInt32(x >= 0 ? x + 0.5 : x - 0.5); }
// Cuts toward zero, so 2.7 gives 2 and -2.7 gives -2. The fraction is gone before RealToInt32 sees
// the value.
int32_t TruncReal(double x) { return RealToInt32(x >= 0 ? std::floor(x) : std::ceil(x)); }
// The remainder keeps the argument's sign: -2.75 gives -0.75, which matches TruncReal's -2.
double FracReal(double x) { return std::fmod(x, 1.0); }
double AbsReal(double x) { return std::fabs(x); }
double ArcTanReal(double x) { return std::atan(x); }
double CosReal(double x) { return std::cos(x); }
double ExpReal(double x) { return std::exp(x); }
double LnReal(double x) { return std::log(x); }
double SinReal(double x) { return std::sin(x); }
double SqrReal(double x) { return x * x; }
// Both ends can occur, since 0 gives 0.0 and 32767 gives exactly 1.0; code that scales the result
// to an index has to allow for 1.0.
double RandomReal() { return NextRandom() / 32767.0; }

}  // namespace

// RtlArgs turns a missing value argument into 0 or empty text, so the cases themselves test only
// references for null. Only numbers 10, 11, 19, 20 and 21 change the string status; the others
// leave the previous one standing.
bool DispatchRtlStrings(const RtlArgs& a, int number) {
  switch (number) {
    case 0: a.SetBool(AnsiIsAlpha(a.Byte(0))); return true;
    case 1: a.SetBool(AnsiIsAlphaNumeric(a.Byte(0))); return true;
    case 2: a.SetBool(IsDigitChar(a.Byte(0))); return true;
    case 3: a.SetBool(IsSpaceChar(a.Byte(0))); return true;
    case 4: a.SetBool(AnsiIsUpper(a.Byte(0))); return true;
    case 5: a.SetBool(AnsiIsLower(a.Byte(0))); return true;
    case 6: a.SetChar(AnsiToLower(a.Byte(0))); return true;
    case 7: a.SetChar(AnsiToUpper(a.Byte(0))); return true;
    case 8: a.SetStr(MapCase(a.Str(0), false)); return true;
    case 9: a.SetStr(MapCase(a.Str(0), true)); return true;
    case 10: {
      int32_t width = a.Int(1);
      g_stringStatus = 0;
      // A bad width is reported, yet the call still delivers the number, unpadded.
      if (width < 0 || width > 30) {
        g_stringStatus = 1;
        ErrDiagMesWithType(9);
        width = 0;
      }
      char buf[64];
      // The length argument is evaluated before the string's constructor reads buf, so the digits
      // are in place by then.
      a.SetStr(std::string(buf, FormatIntToStr(buf, a.Int(0), width)));
      return true;
    }
    case 11:
      g_stringStatus = 0;
      a.SetStr(FormatRealToStr(a.Real(0), a.Int(1), a.Int(2)));
      return true;
    case 12: {
      int32_t pos = 0;
      a.SetInt(ScanNumber<int32_t>(a.Str(0), false, &pos));
      if (int32_t* p = a.IntRef(1)) *p = pos;
      return true;
    }
    case 13: {
      int32_t pos = 0;
      a.SetReal(ScanNumber<double>(a.Str(0), true, &pos));
      if (int32_t* p = a.IntRef(1)) *p = pos;
      return true;
    }
    case 14: a.SetInt(a.Byte(0)); return true;
    case 15: a.SetChar(static_cast<uint8_t>(a.Int(0))); return true;
    case 16: a.SetInt(RoundReal(a.Real(0))); return true;
    case 17: a.SetInt(TruncReal(a.Real(0))); return true;
    case 18: a.SetReal(FracReal(a.Real(0))); return true;
    case 19: DeleteStr(a.Int(0), a.StrRef(1), a.Int(2), a.Int(3)); return true;
    case 20: InsertStr(a.Str(0), a.Int(1), a.StrRef(2), a.Int(3)); return true;
    case 21: {
      int32_t index = a.Int(1), count = a.Int(2);
      // A count of 0 is valid here and gives empty text, whereas DeleteStr refuses it.
      if (index < 1 || count < 0) {
        g_stringStatus = 1;
        ErrDiagMesWithType(9);
        return true;
      }
      g_stringStatus = 0;
      std::string t = a.Str(0);
      // substr throws for a start beyond the end, so that case is answered first. It clips the
      // count itself: "abcde" with index 4 and count 10 gives "de".
      if (static_cast<size_t>(index - 1) >= t.size()) a.SetStr("");
      else a.SetStr(t.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count)));
      return true;
    }
    case 22: a.SetInt(static_cast<int32_t>(strlen(a.Str(0)))); return true;
    case 23: a.SetInt(QELindex(a.Str(1), a.Str(0)) + 1); return true;
    case 24: a.SetReal(AbsReal(a.Real(0))); return true;
    case 25: a.SetReal(ArcTanReal(a.Real(0))); return true;
    case 26: a.SetReal(CosReal(a.Real(0))); return true;
    case 27:
      // Signed overflow is undefined, so the step is done unsigned: -2147483648 wraps to
      // 2147483647.
      if (int32_t* p = a.IntRef(0)) *p = static_cast<int32_t>(static_cast<uint32_t>(*p) - 1u);
      return true;
    case 28: a.SetReal(ExpReal(a.Real(0))); return true;
    case 29:
      if (int32_t* p = a.IntRef(0)) *p = static_cast<int32_t>(static_cast<uint32_t>(*p) + 1u);
      return true;
    case 30: a.SetReal(LnReal(a.Real(0))); return true;
    case 31: a.SetReal(SinReal(a.Real(0))); return true;
    case 32: a.SetReal(SqrReal(a.Real(0))); return true;
    case 33:
      if (a.Real(0) < 0) {
        ErrDiagMesWithType(9);
        a.SetReal(0.0);
      } else {
        a.SetReal(std::sqrt(a.Real(0)));
      }
      return true;
    case 34: a.SetReal(RandomReal()); return true;
    case 35: g_seed = static_cast<uint32_t>(a.Int(0)); return true;
    case 37: a.SetInt(g_stringStatus); return true;
    default: return false;
  }
}

namespace {

// The direct forms of the text, character and number built-ins; each
// declines (answers false) every call that the checked path would report.
bool DirectIntToStr(const uint8_t* args, uint8_t* result) {
  int32_t width = GetInt(args + 4);
  // Declines before touching the status or the result, since the checked path then carries out the
  // whole call.
  if (width < 0 || width > 30) return false;
  g_stringStatus = 0;
  char buf[64];
  PutDirectText(result, buf, FormatIntToStr(buf, GetInt(args), width));
  return true;
}

bool DirectCopyStr(const uint8_t* args, uint8_t* result) {
  // A text argument takes 8 bytes and an integer 4, which puts the index at 8 and the count at 12.
  int32_t index = GetInt(args + 8), count = GetInt(args + 12);
  const char* t = DirectText(args);
  if (t == nullptr || index < 1 || count < 0) return false;
  g_stringStatus = 0;
  size_t len = strlen(t), from = static_cast<size_t>(index - 1);
  if (from >= len) {
    PutDirectText(result, "", 0);
  } else {
    // The rest of the text is the upper limit: "abcde" with index 4 and count 10 copies min(2, 10)
    // = 2 characters.
    PutDirectText(result, t + from, std::min(len - from, static_cast<size_t>(count)));
  }
  return true;
}

bool DirectStrLength(const uint8_t* args, uint8_t* result) {
  const char* t = DirectText(args);
  if (t == nullptr) return false;
  PutInt(result, static_cast<int32_t>(strlen(t)));
  return true;
}

// One-argument built-ins of characters and numbers, which report nothing.
template <bool (*F)(uint8_t)>
bool DirectCharTest(const uint8_t* args, uint8_t* result) {
  *result = F(*args) ? 1 : 0;
  return true;
}

template <uint8_t (*F)(uint8_t)>
bool DirectCharMap(const uint8_t* args, uint8_t* result) {
  *result = F(*args);
  return true;
}

// The operation is a template argument, so each built-in becomes a plain function that fits
// PLDirectRun and needs no extra parameter.
template <double (*F)(double)>
bool DirectRealMap(const uint8_t* args, uint8_t* result) {
  PutReal(result, F(GetReal(args)));
  return true;
}

template <int32_t (*F)(double)>
bool DirectRealToInt(const uint8_t* args, uint8_t* result) {
  PutInt(result, F(GetReal(args)));
  return true;
}

bool DirectOrd(const uint8_t* args, uint8_t* result) {
  // The byte is unsigned, so characters above 127 give 128 to 255 and not negative numbers.
  PutInt(result, *args);
  return true;
}

bool DirectChr(const uint8_t* args, uint8_t* result) {
  *result = static_cast<uint8_t>(GetInt(args));
  return true;
}

// A negative argument is reported by the checked path.
bool DirectSqrt(const uint8_t* args, uint8_t* result) {
  double x = GetReal(args);
  // A NaN is not below zero, so it passes on to sqrt here just as in the checked path.
  if (x < 0) return false;
  PutReal(result, std::sqrt(x));
  return true;
}

bool DirectRandom(const uint8_t*, uint8_t* result) {
  // Draws on the same seed as number 34 of the checked path, so mixing the paths continues one
  // sequence.
  PutReal(result, RandomReal());
  return true;
}

bool DirectRandomize(const uint8_t* args, uint8_t*) {
  g_seed = static_cast<uint32_t>(GetInt(args));
  return true;
}

bool DirectLastStringError(const uint8_t*, uint8_t* result) {
  PutInt(result, g_stringStatus);
  return true;
}

bool DirectStrPos(const uint8_t* args, uint8_t* result) {
  const char* sub = DirectText(args);
  const char* text = DirectText(args + 8);
  if (sub == nullptr || text == nullptr) return false;
  PutInt(result, QELindex(text, sub) + 1);
  return true;
}

}  // namespace

// Null means that the number has no direct form and belongs to DispatchRtlStrings, as with the
// case mapping of whole strings (8, 9) or StrToInt (12). A function listed here has to give the
// same result and status as the case of the same number there.
PLDirectRun RtlStringsDirect(int32_t number) {
  switch (number) {
    case 0: return DirectCharTest<AnsiIsAlpha>;
    case 1: return DirectCharTest<AnsiIsAlphaNumeric>;
    case 2: return DirectCharTest<IsDigitChar>;
    case 3: return DirectCharTest<IsSpaceChar>;
    case 4: return DirectCharTest<AnsiIsUpper>;
    case 5: return DirectCharTest<AnsiIsLower>;
    case 6: return DirectCharMap<AnsiToLower>;
    case 7: return DirectCharMap<AnsiToUpper>;
    case 10: return DirectIntToStr;
    case 14: return DirectOrd;
    case 15: return DirectChr;
    case 16: return DirectRealToInt<RoundReal>;
    case 17: return DirectRealToInt<TruncReal>;
    case 18: return DirectRealMap<FracReal>;
    case 21: return DirectCopyStr;
    case 22: return DirectStrLength;
    case 23: return DirectStrPos;
    case 24: return DirectRealMap<AbsReal>;
    case 25: return DirectRealMap<ArcTanReal>;
    case 26: return DirectRealMap<CosReal>;
    case 28: return DirectRealMap<ExpReal>;
    case 30: return DirectRealMap<LnReal>;
    case 31: return DirectRealMap<SinReal>;
    case 32: return DirectRealMap<SqrReal>;
    case 33: return DirectSqrt;
    case 34: return DirectRandom;
    case 35: return DirectRandomize;
    case 37: return DirectLastStringError;
    default: return nullptr;
  }
}

}  // namespace pl
