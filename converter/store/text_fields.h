// Small text-reading routines shared by the text-format readers.
#pragma once

#include <cstdint>
#include <vector>

struct FileBuffer;

int QvxBufferIsText(FileBuffer* buffer);
// The first 4,000 bytes of a buffer as a NUL-terminated text with room to
// spare, which the line-notation tests scan; *length is how many were read.
std::vector<char> QvxBufferTextHead(FileBuffer* buffer, int* length);
// Field n (from 1) of a text; format "%d" "%hd" "%ld" (int32_t), "%f"
// (float), "%lf" (double), "%x" (uint16_t) or "%s" (out_size bytes, cut
// to fit; nothing is stored without a size).
int QvxGetField(const char* text, int n, const char* format, void* out, int out_size = 0);
int QvxGetWord(const char* text, char* out);  // out holds 24 characters
int16_t QvxColumnInt(const char* text, int width);
double QvxColumnReal(const char* text, int width);
