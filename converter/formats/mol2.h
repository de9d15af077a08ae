// Sybyl MOL2: the MOLECULE, ATOM and BOND sections of the first molecule
// are read; the writer gives Sybyl atom types from element and bond counts.
#pragma once

#include <cstdint>

struct AtomRec;
struct FileBuffer;

int QvxBufferIsSybyl(FileBuffer* buffer);
int QvxReadSybyl(FileBuffer* buffer, int16_t slot);
int QvxWriteSybyl(int16_t slot, const char* path);
int QvxSybylAtomType(const AtomRec* atom, char* out);  // out holds 8 characters
