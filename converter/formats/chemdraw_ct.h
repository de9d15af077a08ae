// ChemDraw connection table: fixed-column atom lines with labels and bond
// lines; and the ChemDraw label text that the ChemDraw writers share.
#pragma once

#include <cstdint>

struct AtomRec;
struct FileBuffer;

int QvxBufferIsCDT(FileBuffer* buffer);
int QvxReadCDT(FileBuffer* buffer, int16_t slot);
int QvxWriteCDT(int16_t slot, const char* path);
// The atom's label text followed by one '+' or '-' per unit of charge; out
// holds 48 characters.
int QvxChemDrawLabel(int16_t slot, AtomRec* atom, int n, char* out);
