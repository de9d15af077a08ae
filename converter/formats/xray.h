// X-ray coordinates: a cell line and atom lines with fractional
// coordinates; bonds come from distances and element pairs. Read only.
#pragma once

#include <cstdint>

struct FileBuffer;

int QvxBufferIsXRay(FileBuffer* buffer);
int QvxReadXRay(FileBuffer* buffer, int16_t slot);
// 1 for a label plus 10 for each number taken (at most 3); 0 at the end.
int QvxXRayAtomLine(FileBuffer* buffer, double* x, double* y, double* z, char* symbol /* 3 */);
// Distance d in hundredths of an Angstrom; a bond type or 0.
int QvxXRayBondType(uint16_t p, uint16_t q, int d);
