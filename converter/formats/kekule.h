// Kekule STR: numbered atom lines with their bond lists and a block of
// alias labels.
#pragma once

#include <cstdint>

struct FileBuffer;

int QvxBufferIsKekule(FileBuffer* buffer);
int QvxReadKekule(FileBuffer* buffer, int16_t slot);
int QvxWriteKekule(int16_t slot, const char* path);
