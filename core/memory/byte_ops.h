// Byte fill and copy used by every layer of the framework, and the pointer
// arithmetic that once had to cross segment boundaries.
#pragma once

#include <cstdint>

void QELmemset(void* buffer, int byte, int32_t count);
// Copies count bytes; source and destination may overlap.
void QELmemmove(void* destination, const void* source, int32_t count);
// The address offset bytes past pointer.
void* QELCalcHugePointer(void* pointer, int32_t offset);
