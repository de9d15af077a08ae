// ROSDAL: atoms named by number, bonds as chains of numbers and bond
// symbols, attributes in parentheses.
#pragma once

#include <cstdint>

struct AtomRec;
struct FileBuffer;

int QvxBufferIsRosdal(FileBuffer* buffer);
int QvxPointerIsRosdal(const char* text);
int QvxReadRosdal(const char* text, int16_t slot);
int QvxWriteRosdal(int16_t slot, const char* path);
