// Copying, joining and measuring NUL-terminated byte strings. Null
// pointers are tolerated wherever a routine says so.
#pragma once

#include <cstdint>

char* QELstrcpy(char* dst, const char* src);
// Copies min(n, length of src) characters and a NUL (dst needs n+1 bytes);
// nothing for a null dst or a negative n; a null src copies nothing.
void QELstrncpy(char* dst, const char* src, int32_t n);
// Appends when both are non-null; dst, or null.
char* QELstrcat(char* dst, const char* src);
// Appends at most size - length(dst) characters and a NUL: size is the
// longest string the buffer may hold.
char* QELstrncat(char* dst, const char* src, int32_t size);
// Inserts text in front of the buffer's string.
char* QELinsstr(char* buffer, const char* text);
// Copies count bytes and a NUL after them.
void QELmemcpyz(char* dst, const char* src, int32_t count);

int32_t QELstrlen(const char* text);
int32_t qelStrLen(const char* text);
// Length without trailing blanks.
int32_t QELmlen(const char* text);
