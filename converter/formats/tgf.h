// The transfer file (TGF): the text form of a sketch.
#pragma once

#include <cstdint>

struct FileBuffer;

int QvxBufferIsTGF(FileBuffer* buffer);
int QvxReadTGF(FileBuffer* buffer, int16_t slot);
int QvxWriteTGF(int16_t slot, const char* path);
