// Number readers for text files: each skips white space, reads one number
// a character at a time and puts back the first character that does not
// belong to it. 1 on success; 0 leaves the output unchanged.
#pragma once

#include <cstdint>
#include <cstdio>

int QELReadInt(FILE* file, int32_t* out);
int QELReadShort(FILE* file, int16_t* out);
// Reals take "D" or "d" as an exponent mark like "E", and only after a
// decimal point.
int QELReadReal(FILE* file, double* out);
// Hexadecimal with an optional "0x", which may not follow a sign.
int QELReadHex(FILE* file, int32_t* out);
