// HyperChem HIN: "mol" ... "endmol" blocks of atom lines, each atom with its
// bond partners; several molecules read into one slot, each fragment
// written as a molecule of its own.
#pragma once

#include <cstdint>

struct FileBuffer;

int QvxBufferIsHIN(FileBuffer* buffer);
int QvxReadHIN(FileBuffer* buffer, int16_t slot);
int QvxWriteHIN(int16_t slot, const char* path);
