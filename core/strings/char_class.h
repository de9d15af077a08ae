// Characters: classification by the system's rules, the Shift-JIS byte
// classes, and stepping through strings that may hold double-byte
// characters. A double-byte character's code is its two bytes read as a
// little-endian number (lead byte low); codes of 256 and up are double-byte.
// The multibyte rules apply only on Japanese systems (QELIsJapanese).
#pragma once

#include <cstdint>

int QELisalpha(int32_t ch);
int QELisalnum(int32_t ch);
int QELislower(int32_t ch);
int QELisupper(int32_t ch);
int QELisdigit(int32_t ch);
int QELisspace(int32_t ch);
int32_t QELToUpper(int32_t ch);
int32_t QELToLower(int32_t ch);

// Shift-JIS byte classes, whatever the country.
int QELIsLeadByte(int32_t byte);
int QELIsTrailByte(int32_t byte);
// Whether the byte at position is a lead or a trail byte in the context of
// the string, by the current code page (no double-byte characters outside
// Japanese systems).
int QELIsMBLeadAt(const char* text, int32_t position);
int QELIsMBTrailAt(const char* text, int32_t position);
// 1 on non-Japanese systems; else 1, plus 2 for a lead byte, plus 4 for a
// trail byte.
int QELCharKind(const char* byte);
// 1 on non-Japanese systems; else 4 for a trail byte in context, 2 for a
// lead byte in context, 1 otherwise.
int QELCharKindAt(const char* text, int32_t position);
// The next character's address; stays on the terminating NUL.
char* qelCharNext(const char* text);

int32_t QELGetChar(const char* text, int32_t* position);
int32_t QELGetCharAt(const char* text, int32_t position);
int32_t QELGetCharAround(const char* text, int32_t* position);
void QELPutChar(char* buffer, int32_t* position, int32_t code);

// Lower-cases or upper-cases one single-byte character by the system's rules.
unsigned char qelFoldLower(unsigned char byte);
unsigned char qelFoldUpper(unsigned char byte);
