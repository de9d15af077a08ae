// BioCAD TPL: a title block, counts, atom and bond lines in 1/100 store
// units, and for flat molecules a block of 2-D coordinates and bond marks.
#pragma once

#include <cstdint>

struct FileBuffer;

int QvxBufferIsBioCAD(FileBuffer* buffer);
int QvxReadBioCAD(FileBuffer* buffer, int16_t slot);
int QvxWriteBioCAD(int16_t slot, const char* path);
