// Alchemy III: a counts line, fixed-column atom lines with Alchemy atom
// types, and bond lines with a bond-type word.
#pragma once

#include <cstdint>

struct AtomRec;
struct FileBuffer;

int QvxBufferIsAlchemy(FileBuffer* buffer);
int QvxReadAlchemy(FileBuffer* buffer, int16_t slot);
int QvxWriteAlchemy(int16_t slot, const char* path);
int QvxAlchemyAtomType(const AtomRec* atom, char* out);  // out holds 5 characters
