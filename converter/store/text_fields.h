// Small text-reading routines shared by the text-format readers.
#pragma once

#include <cstdint>

struct FileBuffer;

int QvxBufferIsText(FileBuffer* buffer);
// Field n (from 1) of a text; format "%d" "%hd" "%ld" (int32_t), "%f"
// (float), "%lf" (double), "%x" (uint16_t) or "%s" (out_size bytes, cut
// to fit; nothing is stored without a size).
int QvxGetField(const char* text, int n, const char* format, void* out, int out_size = 0);
int QvxGetWord(const char* text, char* out);  // out holds 24 characters
int16_t QvxColumnInt(const char* text, int width);
double QvxColumnReal(const char* text, int width);
