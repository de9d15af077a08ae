// Comparing and searching byte strings. Positions are 0-based byte
// offsets, -1 when nothing is found. On Japanese systems the searches step
// by characters, so a match never starts on a trail byte.
#pragma once

#include <cstdint>

int QELstrcmp(const char* a, const char* b);
// Without case, by the system's rules.
int QELNCstrcmp(const char* a, const char* b);
int QELNCstrncmp(const char* a, const char* b, int32_t n);
int QELNCequal(const char* a, const char* b);
int QELNCprefix(const char* text, const char* prefix);

int32_t QELindex(const char* text, const char* sub);
int32_t QELNCindex(const char* text, const char* sub);
int32_t qelFindNoCase(const char* text, const char* sub);
int QELNCbegins(const char* text, const char* prefix);
int QELbegins(const char* text, const char* prefix);
char* QELstrchr(const char* text, int32_t ch);
char* QELstrrchr(const char* text, int32_t ch);
int32_t QELrindex(const char* text, int32_t ch);
char* QELstrpbrk(const char* text, const char* set);
char* QELstrstr(const char* text, const char* pattern);
