// Output helpers the file-writing device drivers share: bytes, 16-bit
// words in either byte order and formatted text, all through the graphics
// context's write buffer (nothing is written when the context has none).
#pragma once

#include <cstdint>
#include <string>

#include "converter/depiction/device_layer.h"

void HdPutBytes(HdGC* gc, const void* data, int count);
void HdPutByte(HdGC* gc, int byte);
void HdPutLE16(HdGC* gc, int value);
void HdPutBE16(HdGC* gc, int value);
// Formats without a length limit (a driver keeps its own lines short).
void HdPutf(HdGC* gc, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same, formatted into a string.
std::string HdFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
