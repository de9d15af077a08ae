// Bounded number parsing and number formatting into static buffers. Each
// formatting call overwrites its buffer: copy the result before the next.
#pragma once

#include <cstdint>

// The decimal integer at the start of the first 19 characters.
int32_t QELatoi(const char* text);
int32_t QELatol(const char* text);
// The real number at the start of the first 100 characters.
double QELatof(const char* text);
double QELatof2(const char* text);

const char* QELitoa(int32_t value);
const char* QELltoa(int32_t value);
// "%.*g" with the precision kept at 16 or below.
const char* QELdtoa(double value, int32_t precision);
// The square root truncated to an integer; 0 for negative values.
int32_t QELisqrt(int32_t value);
