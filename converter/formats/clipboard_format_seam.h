// Tests and values of formats whose readers and writers are not built yet
// (ChemDraw clipboard image).
// Each answers "not this format" until its format is there.
#pragma once

#include <cstdint>

struct FileBuffer;

int QvxBufferIsCDP(FileBuffer* buffer);
// Non-zero when a ChemDraw image is inside; *offset is its signature's.
int QvxFindCDPInMetafile(const uint8_t* data, uint32_t size, uint32_t* offset);
