// MPG drawings: bonds as drawn lines, atoms where bond ends meet, texts and
// a few shapes.
#pragma once

#include <cstdint>

struct FileBuffer;

int QvxBufferIsMPG(FileBuffer* buffer);  // the version number, 0 when not MPG
int QvxReadMPG(FileBuffer* buffer, int16_t slot);
int QvxWriteMPG(int16_t slot, const char* path);
int QvxMPGFindAtom(int16_t slot, int32_t x, int32_t y);
int QvxMPGAtomAt(int16_t slot, int32_t x, int32_t y);
