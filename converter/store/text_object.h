// Helpers on the character/style pairs of a text object. Every walk stops
// at the terminating pair or at the end of the object, whichever is first.
#pragma once

#include <cstdint>

constexpr int kTextRunEntries = 20;  // at most 19 runs and the end entry

// `obj` is the object's data (after its length word), `length` its length.
int QvxTextObjectLength(const uint8_t* obj, int length);
int QvxTextObjectLineCount(const uint8_t* obj, int length);
int QvxTextObjectPlain(const uint8_t* obj, int length, char* out, int out_size);
int QvxTextObjectRuns(const uint8_t* obj, int length);
int QvxTextObjectRun(int k, int* start, int* style);
int QvxTextObjectEscaped(const uint8_t* obj, int length, char* out, int out_size);
// Logical line height; box as x1, y1, x2, y2.
int32_t QvxTextObjectExtent(const uint8_t* obj, int length, int32_t box[4]);
