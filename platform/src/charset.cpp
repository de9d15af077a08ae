// Code-page string functions: classification, case, stepping, comparison.
#include "platform/charset.h"

#include <atomic>
#include <cstring>

namespace {

std::atomic<UINT> g_code_page{1252};

bool IsJapanese() { return g_code_page.load(std::memory_order_relaxed) == 932; }

enum : uint8_t { kUpper = 1, kLower = 2, kAlpha = 4, kDigit = 8 };

// Letter classes and case pairs of code page 1252.
struct Latin1252 {
  uint8_t cls[256] = {};
  uint8_t upper[256];
  uint8_t lower[256];
  // Sorting: base letter ('a'..'z', 0 for none), a sub-rank for letters
  // that sort after their base letter's whole group.
  char base[256] = {};
  uint8_t sub[256] = {};

  Latin1252() {
    for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<uint8_t>(i);
    for (int c = '0'; c <= '9'; ++c) cls[c] = kDigit;
    auto pair = [this](int up, int low) {
      cls[up] = kUpper | kAlpha;
      cls[low] = kLower | kAlpha;
      upper[low] = static_cast<uint8_t>(up);
      lower[up] = static_cast<uint8_t>(low);
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c)
      if (c != 0xD7) pair(c, c + 32);
    pair(0x8A, 0x9A);  // S caron
    pair(0x8C, 0x9C);  // OE
    pair(0x8E, 0x9E);  // Z caron
    pair(0x9F, 0xFF);  // Y diaeresis
    // Lower-case letters without an upper case in this code page.
    cls[0x83] = kLower | kAlpha;  // f hook
    cls[0xB5] = kLower | kAlpha;  // micro
    cls[0xDF] = kLower | kAlpha;  // sharp s
    // Ordinal indicators are letters of neither case.
    cls[0xAA] = kAlpha;
    cls[0xBA] = kAlpha;

    for (int c = 'a'; c <= 'z'; ++c) base[c] = base[c - 32] = static_cast<char>(c);
    auto accented = [this](const char* bytes, char letter) {
      for (const char* p = bytes; *p; ++p) base[static_cast<uint8_t>(*p)] = letter;
    };
    accented("\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5\xAA", 'a');
    accented("\xC7\xE7", 'c');
    accented("\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", 'e');
    accented("\x83", 'f');
    accented("\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", 'i');
    accented("\xD1\xF1", 'n');
    accented("\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8\xBA", 'o');
    accented("\x8A\x9A", 's');
    accented("\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", 'u');
    accented("\xDD\xFD\x9F\xFF", 'y');
    accented("\x8E\x9E", 'z');
    // Letters that follow their base letter's group.
    auto after = [this](const char* bytes, char letter, uint8_t rank) {
      for (const char* p = bytes; *p; ++p) {
        base[static_cast<uint8_t>(*p)] = letter;
        sub[static_cast<uint8_t>(*p)] = rank;
      }
    };
    after("\xC6\xE6", 'a', 1);  // AE
    after("\xD0\xF0", 'd', 1);  // eth
    after("\x8C\x9C", 'o', 1);  // OE
    after("\xDF", 's', 1);      // sharp s
    after("\xDE\xFE", 'z', 1);  // thorn
    after("\xB5", 'z', 2);      // micro
  }
};

const Latin1252& Latin() {
  static const Latin1252 table;
  return table;
}

uint8_t ClassOf(uint8_t b) {
  if (IsJapanese()) {
    if (b < 0x80) return Latin().cls[b];
    // Half-width katakana are letters of the Japanese code page.
    return (b >= 0xA6 && b <= 0xDF) ? kAlpha : 0;
  }
  return Latin().cls[b];
}

uint8_t UpperOf(uint8_t b) {
  if (IsJapanese() && b >= 0x80) return b;
  return Latin().upper[b];
}

uint8_t LowerOf(uint8_t b) {
  if (IsJapanese() && b >= 0x80) return b;
  return Latin().lower[b];
}

bool IsLead932(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Length in bytes of the character at p (1 or 2; a lead byte before the
// terminating NUL is one byte).
size_t CharLength(const char* p) {
  if (IsJapanese() && IsLead932(static_cast<uint8_t>(p[0])) && p[1] != '\0') return 2;
  return 1;
}

DWORD ConvertCase(LPSTR s, DWORD n, bool up, bool stop_at_nul) {
  DWORD i = 0;
  while (i < n) {
    if (stop_at_nul && s[i] == '\0') break;
    size_t len = CharLength(s + i);
    if (len == 2 && i + 1 < n) {
      i += 2;
      continue;
    }
    uint8_t b = static_cast<uint8_t>(s[i]);
    s[i] = static_cast<char>(up ? UpperOf(b) : LowerOf(b));
    ++i;
  }
  return i;
}

// One collation element of a string.
struct Element {
  uint32_t primary;    // 0: ignorable (hyphen, apostrophe, soft hyphen)
  uint16_t secondary;  // accent
  uint16_t tertiary;   // case: 0 lower or none, 1 upper
};

Element ElementAt(const char* p, size_t len) {
  uint8_t b = static_cast<uint8_t>(p[0]);
  if (len == 2) {
    uint32_t code = (static_cast<uint32_t>(b) << 8) | static_cast<uint8_t>(p[1]);
    return {0x20000u + code, 0, 0};
  }
  if (b == '-' || b == '\'') return {0, 0, 0};
  if (IsJapanese() && b >= 0x80) return {0x10000u + b, 0, 0};
  if (b == 0xAD) return {0, 0, 0};
  const Latin1252& t = Latin();
  if (t.base[b] != 0) {
    uint32_t letter = static_cast<uint32_t>(t.base[b] - 'a');
    uint8_t folded = t.lower[b];
    bool plain = folded >= 'a' && folded <= 'z';
    return {0x1000u + letter * 16 + t.sub[b], static_cast<uint16_t>(plain ? 0 : folded),
            static_cast<uint16_t>((t.cls[b] & kUpper) ? 1 : 0)};
  }
  if (b >= '0' && b <= '9') return {0x800u + (b - '0'), 0, 0};
  // Superscript digits sort with their digit.
  if (b == 0xB9) return {0x801u, 1, 0};
  if (b == 0xB2) return {0x802u, 1, 0};
  if (b == 0xB3) return {0x803u, 1, 0};
  if (b < 0x20 || b == 0x7F) return {0x100u + b, 0, 0};
  return {0x200u + b, 0, 0};
}

// Compares the three weight levels in one pass over the non-ignorable
// elements: the first primary difference decides at once; otherwise the
// first accent difference, then (unless case is ignored) the first case
// difference.
int CompareLevels(const char* a, const char* b, bool ignore_case) {
  auto next = [](const char*& p, Element* e) {
    while (*p) {
      size_t len = CharLength(p);
      *e = ElementAt(p, len);
      p += len;
      if (e->primary != 0) return true;
    }
    return false;
  };
  int secondary = 0, tertiary = 0;
  for (;;) {
    Element ea, eb;
    bool ha = next(a, &ea), hb = next(b, &eb);
    if (!ha || !hb) {
      if (ha != hb) return ha ? 1 : -1;
      return secondary != 0 ? secondary : (ignore_case ? 0 : tertiary);
    }
    if (ea.primary != eb.primary) return ea.primary < eb.primary ? -1 : 1;
    if (secondary == 0 && ea.secondary != eb.secondary)
      secondary = ea.secondary < eb.secondary ? -1 : 1;
    if (tertiary == 0 && ea.tertiary != eb.tertiary) tertiary = ea.tertiary < eb.tertiary ? -1 : 1;
  }
}

int CompareBytes(const char* a, const char* b, bool fold) {
  for (;;) {
    size_t la = CharLength(a), lb = CharLength(b);
    for (size_t i = 0; i < la || i < lb; ++i) {
      uint8_t ca = i < la ? static_cast<uint8_t>(a[i]) : 0;
      uint8_t cb = i < lb ? static_cast<uint8_t>(b[i]) : 0;
      if (fold && la == 1) ca = LowerOf(ca);
      if (fold && lb == 1) cb = LowerOf(cb);
      if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (*a == '\0') return 0;
    a += la;
    b += lb;
  }
}

// Number of ignorable characters: a string without hyphens sorts before
// the same string with them.
size_t IgnorableCount(const char* p) {
  size_t n = 0;
  while (*p) {
    size_t len = CharLength(p);
    if (ElementAt(p, len).primary == 0) ++n;
    p += len;
  }
  return n;
}

int Compare(LPCSTR a, LPCSTR b, bool ignore_case) {
  // Null sorts before every string, as an empty one does.
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  // Equal strings (after folding, for lstrcmpi) are the common case of
  // look-ups and need no weighing.
  if (CompareBytes(a, b, ignore_case) == 0) return 0;
  int r = CompareLevels(a, b, ignore_case);
  if (r == 0) {
    size_t ia = IgnorableCount(a), ib = IgnorableCount(b);
    if (ia != ib) r = ia < ib ? -1 : 1;
  }
  if (r == 0) r = CompareBytes(a, b, ignore_case);
  return r;
}

}  // namespace

bool VokaSetCodePage(UINT code_page) {
  if (code_page != 1252 && code_page != 932) return false;
  g_code_page.store(code_page, std::memory_order_relaxed);
  return true;
}

UINT GetACP() { return g_code_page.load(std::memory_order_relaxed); }
UINT GetOEMCP() { return GetACP(); }

BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar) {
  if (CodePage == CP_ACP || CodePage == CP_OEMCP) CodePage = GetACP();
  switch (CodePage) {
    case 932:
      return IsLead932(TestChar) ? TRUE : FALSE;
    case 936:
    case 949:
    case 950:
      return (TestChar >= 0x81 && TestChar <= 0xFE) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

BOOL IsDBCSLeadByte(BYTE TestChar) { return IsDBCSLeadByteEx(CP_ACP, TestChar); }

// 0: single-byte character, 1: lead byte, 2: trail byte, -1: at or past
// the end of the string.
static int ByteRoleAt(LPCSTR str, size_t pos) {
  if (str == nullptr) return -1;
  size_t i = 0;
  while (i <= pos) {
    if (str[i] == '\0') return -1;
    size_t len = CharLength(str + i);
    if (i == pos) return len == 2 ? 1 : 0;
    if (len == 2 && i + 1 == pos) return 2;
    i += len;
  }
  return 0;
}

bool VokaIsLeadByteAt(LPCSTR str, size_t pos) { return ByteRoleAt(str, pos) == 1; }
bool VokaIsTrailByteAt(LPCSTR str, size_t pos) { return ByteRoleAt(str, pos) == 2; }

int lstrlenA(LPCSTR lpString) {
  return lpString == nullptr ? 0 : static_cast<int>(std::strlen(lpString));
}

LPSTR lstrcpyA(LPSTR lpString1, LPCSTR lpString2) {
  if (lpString1 == nullptr || lpString2 == nullptr) return nullptr;
  std::memmove(lpString1, lpString2, std::strlen(lpString2) + 1);
  return lpString1;
}

LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
  if (lpString1 == nullptr || iMaxLength <= 0) return lpString1;
  if (lpString2 == nullptr) lpString2 = "";
  size_t n = 0;
  size_t limit = static_cast<size_t>(iMaxLength) - 1;
  while (n < limit && lpString2[n] != '\0') ++n;
  std::memmove(lpString1, lpString2, n);
  lpString1[n] = '\0';
  return lpString1;
}

LPSTR lstrcatA(LPSTR lpString1, LPCSTR lpString2) {
  if (lpString1 == nullptr || lpString2 == nullptr) return nullptr;
  std::memmove(lpString1 + std::strlen(lpString1), lpString2, std::strlen(lpString2) + 1);
  return lpString1;
}

int lstrcmpA(LPCSTR a, LPCSTR b) { return Compare(a, b, false); }
int lstrcmpiA(LPCSTR a, LPCSTR b) { return Compare(a, b, true); }

static LPSTR CaseString(LPSTR s, bool up) {
  uintptr_t v = reinterpret_cast<uintptr_t>(s);
  if ((v >> 16) == 0) {
    // A single character in the low byte of the "pointer".
    uint8_t b = static_cast<uint8_t>(v);
    if (!(IsJapanese() && b >= 0x80)) b = up ? UpperOf(b) : LowerOf(b);
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(b));
  }
  ConvertCase(s, static_cast<DWORD>(-1), up, true);
  return s;
}

LPSTR CharUpperA(LPSTR lpsz) { return CaseString(lpsz, true); }
LPSTR CharLowerA(LPSTR lpsz) { return CaseString(lpsz, false); }

DWORD CharUpperBuffA(LPSTR lpsz, DWORD cchLength) {
  return lpsz == nullptr ? 0 : ConvertCase(lpsz, cchLength, true, false);
}
DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength) {
  return lpsz == nullptr ? 0 : ConvertCase(lpsz, cchLength, false, false);
}

char CharUpperChar(char c) { return static_cast<char>(UpperOf(static_cast<uint8_t>(c))); }
char CharLowerChar(char c) { return static_cast<char>(LowerOf(static_cast<uint8_t>(c))); }

LPSTR CharNextA(LPCSTR lpsz) {
  if (lpsz == nullptr) return nullptr;
  if (*lpsz == '\0') return const_cast<LPSTR>(lpsz);
  return const_cast<LPSTR>(lpsz + CharLength(lpsz));
}

LPSTR CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent) {
  if (lpszStart == nullptr || lpszCurrent == nullptr) return const_cast<LPSTR>(lpszCurrent);
  if (lpszCurrent <= lpszStart) return const_cast<LPSTR>(lpszStart);
  if (!IsJapanese()) return const_cast<LPSTR>(lpszCurrent - 1);
  // Step from the start: a trail byte cannot be told from a lead byte
  // without knowing where characters begin.
  const char* p = lpszStart;
  for (;;) {
    const char* next = p + CharLength(p);
    if (*p == '\0' || next >= lpszCurrent) return const_cast<LPSTR>(p);
    p = next;
  }
}

BOOL IsCharAlphaA(CHAR ch) { return (ClassOf(static_cast<uint8_t>(ch)) & kAlpha) ? TRUE : FALSE; }
BOOL IsCharAlphaNumericA(CHAR ch) {
  return (ClassOf(static_cast<uint8_t>(ch)) & (kAlpha | kDigit)) ? TRUE : FALSE;
}
BOOL IsCharUpperA(CHAR ch) { return (ClassOf(static_cast<uint8_t>(ch)) & kUpper) ? TRUE : FALSE; }
BOOL IsCharLowerA(CHAR ch) { return (ClassOf(static_cast<uint8_t>(ch)) & kLower) ? TRUE : FALSE; }

BOOL CharToOemA(LPCSTR pSrc, LPSTR pDst) {
  if (pSrc == nullptr || pDst == nullptr) return FALSE;
  if (pSrc != pDst) std::memmove(pDst, pSrc, std::strlen(pSrc) + 1);
  return TRUE;
}
BOOL OemToCharA(LPCSTR pSrc, LPSTR pDst) { return CharToOemA(pSrc, pDst); }

BOOL CharToOemBuffA(LPCSTR lpszSrc, LPSTR lpszDst, DWORD cchDstLength) {
  if (lpszSrc == nullptr || lpszDst == nullptr) return FALSE;
  if (lpszSrc != lpszDst) std::memmove(lpszDst, lpszSrc, cchDstLength);
  return TRUE;
}
BOOL OemToCharBuffA(LPCSTR lpszSrc, LPSTR lpszDst, DWORD cchDstLength) {
  return CharToOemBuffA(lpszSrc, lpszDst, cchDstLength);
}

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  long long product = static_cast<long long>(nNumber) * nNumerator;
  bool negative = (product < 0) != (nDenominator < 0);
  unsigned long long p = product < 0 ? 0ull - static_cast<unsigned long long>(product)
                                     : static_cast<unsigned long long>(product);
  unsigned long long d = nDenominator < 0 ? 0ull - static_cast<unsigned long long>(static_cast<long long>(nDenominator))
                                          : static_cast<unsigned long long>(nDenominator);
  unsigned long long q = (p + d / 2) / d;
  if (negative) {
    if (q > 2147483648ull) return -1;
    return static_cast<int>(-static_cast<long long>(q));
  }
  if (q > 2147483647ull) return -1;
  return static_cast<int>(q);
}
