// Changing strings in place: trimming, case, and cutting Shift-JIS text
// without splitting a character.
#pragma once

#include <cstdint>

// Removes leading blanks and tabs; the string, or null.
char* QELljust(char* text);
// Removes trailing blanks, line feeds and carriage returns.
void QELtrim(char* text);
void QELlower(char* text);
void QELupper(char* text);
// Cuts a Shift-JIS string at count bytes without splitting a character;
// the new length, or 0 (string unchanged) for invalid text or arguments.
int32_t QELmbTruncate(char* text, int32_t count);
