// The one place where the converter's memory manager meets the platform's
// movable global memory. Handles are 32-bit numbers, 0 = none.
#pragma once

#include <cstdint>

namespace cvmem {
uint32_t Alloc(uint32_t size);             // zeroed, movable; 0 on failure
void* Lock(uint32_t h);
void Unlock(uint32_t h);
int LockCount(uint32_t h);
uint32_t ReAlloc(uint32_t h, uint32_t size);  // same handle or 0
bool Free(uint32_t h);                      // false when freeing failed
}  // namespace cvmem
