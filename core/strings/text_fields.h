// Small text helpers of fixed-width fields and dialog texts: a long number
// from a field, trimming and padding, white space removal, swaps, and
// copies and comparisons of strings kept in memory blocks.
#pragma once

#include "core/memory/global_handle.h"
#include "platform/win_types.h"

#include <cstdint>

// The field text buffer of ReadLongField holds this many characters.
constexpr int32_t kLongFieldMax = 111;

// strtol (base 10) of the first width characters (the whole text when
// width is negative); at most 111 characters are looked at.
long ReadLongField(const char* text, int32_t width);
// The length without trailing blanks, line feeds and tabs.
int32_t TrimmedLength(const char* text);
// Appends blanks up to width characters; a longer text stays as it is.
char* PadWithSpaces(char* text, int32_t width);
// Removes every white-space character in place.
void RemoveSpaces(char* text);
// Removes the leading white-space characters in place; their number.
int32_t StripLeadingSpaces(char* text);
void SwapInts(int32_t* a, int32_t* b);
void SwapPoints(POINT* a, POINT* b);
// A new block holding a copy of the block's string; 0 for 0 or a block that
// cannot be locked.
QELGlobalHandle DuplicateStringHandle(QELGlobalHandle handle);
// 1 when both are 0 or both hold equal strings (case counts).
int StringHandlesEqual(QELGlobalHandle a, QELGlobalHandle b);
