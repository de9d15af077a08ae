// Text in the process's ANSI code page: 1252 (Western) by default, 932
// (Shift-JIS) when switched. Case, classification and comparison follow the
// code page's own letters (accented Western letters included), never the C
// locale. Conversions to UTF-8 serve where text meets file names, fonts or
// the terminal.
#pragma once

#include "platform/win_types.h"

#include <cstdarg>
#include <string>
#include <string_view>

#define CP_ACP 0u
#define CP_OEMCP 1u
#define CP_UTF8 65001u

// The process code page: 1252 or 932. Returns false for any other.
bool VokaSetCodePage(UINT code_page);
UINT GetACP();
// The OEM code page: the same as the ANSI one, since OEM conversion is the
// identity here.
UINT GetOEMCP();

BOOL IsDBCSLeadByte(BYTE TestChar);
// CodePage 0 means the process code page; 932, 936, 949 and 950 have lead
// bytes, every other code page none.
BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar);

// Whether the byte at position pos of str is the lead (first) or the trail
// (second) byte of a double-byte character, judged in context by stepping
// from the start of the string. Always false in a single-byte code page and
// at or past the terminating NUL.
bool VokaIsLeadByteAt(LPCSTR str, size_t pos);
bool VokaIsTrailByteAt(LPCSTR str, size_t pos);

// Strings. Null pointers give 0 or null as the documented calls do.
int lstrlenA(LPCSTR lpString);
LPSTR lstrcpyA(LPSTR lpString1, LPCSTR lpString2);
// Copies at most iMaxLength - 1 bytes and a NUL (iMaxLength counts the NUL).
LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
LPSTR lstrcatA(LPSTR lpString1, LPCSTR lpString2);
// Word-sort comparisons: punctuation before digits before letters, letters
// by alphabet with accented letters beside their base letter, then accents,
// then case (lower first), hyphen and apostrophe weighed only last. Result
// -1, 0 or 1. lstrcmpi is 0 exactly when the strings are equal after case
// folding, lstrcmp exactly when they are equal.
int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2);
int lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);
inline int lstrlen(LPCSTR s) { return lstrlenA(s); }
inline LPSTR lstrcpy(LPSTR d, LPCSTR s) { return lstrcpyA(d, s); }
inline LPSTR lstrcpyn(LPSTR d, LPCSTR s, int n) { return lstrcpynA(d, s, n); }
inline LPSTR lstrcat(LPSTR d, LPCSTR s) { return lstrcatA(d, s); }
inline int lstrcmp(LPCSTR a, LPCSTR b) { return lstrcmpA(a, b); }
inline int lstrcmpi(LPCSTR a, LPCSTR b) { return lstrcmpiA(a, b); }

// Case conversion in place. A "pointer" whose value is below 0x10000 is a
// single character in its low byte, converted and returned the same way.
LPSTR CharUpperA(LPSTR lpsz);
LPSTR CharLowerA(LPSTR lpsz);
DWORD CharUpperBuffA(LPSTR lpsz, DWORD cchLength);
DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength);
inline LPSTR CharUpper(LPSTR s) { return CharUpperA(s); }
inline LPSTR CharLower(LPSTR s) { return CharLowerA(s); }
inline DWORD CharUpperBuff(LPSTR s, DWORD n) { return CharUpperBuffA(s, n); }
inline DWORD CharLowerBuff(LPSTR s, DWORD n) { return CharLowerBuffA(s, n); }
// One character; double-byte halves and non-letters come back unchanged.
char CharUpperChar(char c);
char CharLowerChar(char c);

// Stepping by characters (a Shift-JIS pair is one character). CharNext stays
// on the terminating NUL; CharPrev stays on lpszStart.
LPSTR CharNextA(LPCSTR lpsz);
LPSTR CharPrevA(LPCSTR lpszStart, LPCSTR lpszCurrent);
inline LPSTR CharNext(LPCSTR s) { return CharNextA(s); }
inline LPSTR CharPrev(LPCSTR a, LPCSTR s) { return CharPrevA(a, s); }

BOOL IsCharAlphaA(CHAR ch);
BOOL IsCharAlphaNumericA(CHAR ch);
BOOL IsCharUpperA(CHAR ch);
BOOL IsCharLowerA(CHAR ch);
inline BOOL IsCharAlpha(CHAR c) { return IsCharAlphaA(c); }
inline BOOL IsCharAlphaNumeric(CHAR c) { return IsCharAlphaNumericA(c); }
inline BOOL IsCharUpper(CHAR c) { return IsCharUpperA(c); }
inline BOOL IsCharLower(CHAR c) { return IsCharLowerA(c); }

// OEM conversion is the identity (the OEM code page is the ANSI one); the
// calls copy when source and destination differ. They return TRUE.
BOOL CharToOemA(LPCSTR pSrc, LPSTR pDst);
BOOL OemToCharA(LPCSTR pSrc, LPSTR pDst);
BOOL CharToOemBuffA(LPCSTR lpszSrc, LPSTR lpszDst, DWORD cchDstLength);
BOOL OemToCharBuffA(LPCSTR lpszSrc, LPSTR lpszDst, DWORD cchDstLength);
inline BOOL CharToOem(LPCSTR s, LPSTR d) { return CharToOemA(s, d); }
inline BOOL OemToChar(LPCSTR s, LPSTR d) { return OemToCharA(s, d); }
inline BOOL CharToOemBuff(LPCSTR s, LPSTR d, DWORD n) { return CharToOemBuffA(s, d, n); }
inline BOOL OemToCharBuff(LPCSTR s, LPSTR d, DWORD n) { return OemToCharBuffA(s, d, n); }
inline void AnsiToOem(LPCSTR s, LPSTR d) { CharToOemA(s, d); }
inline void OemToAnsi(LPCSTR s, LPSTR d) { OemToCharA(s, d); }
inline void AnsiToOemBuff(LPCSTR s, LPSTR d, DWORD n) { CharToOemBuffA(s, d, n); }
inline void OemToAnsiBuff(LPCSTR s, LPSTR d, DWORD n) { OemToCharBuffA(s, d, n); }

// Formatting with the documented subset: flags - # 0, width, precision,
// sizes h l I64, types c C d i u x X s S p and %%; no floating point. The
// output, NUL included, never exceeds 1025 bytes. "%ld" takes a 32-bit value.
// Returns the bytes written, NUL not counted.
int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...);
int wvsprintfA(LPSTR lpOut, LPCSTR lpFmt, va_list arglist);
#define wsprintf wsprintfA
#define wvsprintf wvsprintfA

// a*b/c rounded to the nearest integer, halves away from zero; -1 when c is
// 0 or the result does not fit.
int MulDiv(int nNumber, int nNumerator, int nDenominator);

// Conversion between a code page and UTF-8 / UTF-16. Code page 0 is the
// process code page. The five bytes code page 1252 leaves undefined map to
// the C1 controls of the same number (so every byte string survives the
// round trip); invalid Shift-JIS and UTF-8 bytes become U+FFFD; characters
// a code page cannot hold become '?'.
std::string VokaToUtf8(std::string_view text, UINT code_page = CP_ACP);
std::string VokaFromUtf8(std::string_view utf8, UINT code_page = CP_ACP);
std::u16string VokaToUtf16(std::string_view text, UINT code_page = CP_ACP);
std::string VokaFromUtf16(std::u16string_view text, UINT code_page = CP_ACP);
std::string VokaFromUtf16(std::u16string_view text, UINT code_page, char default_char,
                          bool* used_default);

// The documented conversion calls. Code pages: 0 (the process code page),
// 1252, 932 and 65001 (UTF-8); any other single-byte code page is read as
// 1252. Length -1 means NUL-terminated, the NUL converted too. A
// destination size of 0 asks for the size needed; a destination too small
// gives 0. Flags are accepted and ignored.
#define MB_PRECOMPOSED 0x00000001u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_COMPOSITECHECK 0x00000200u
#define WC_NO_BEST_FIT_CHARS 0x00000400u
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar);
