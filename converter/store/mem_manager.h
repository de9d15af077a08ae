// Memory manager of the converter library: zeroed movable blocks, each
// registered so that the handle behind any pointer can be found again.
#pragma once

#include <cstdint>

typedef uint32_t HMemHandle;  // 0 = none

int HMemInit();
// Zeroed block of `size` bytes (the classic 16-bit interface) or null.
void* HMemAlloc(uint16_t size);
// The same for the slot blocks, whose records are wider in memory than in
// the slot image; sizes up to 16 MB.
void* HMemAllocLarge(uint32_t size);
int HMemFree(void* p);
// Resizes the block by handle; zeroes the bytes from old_length to the new
// size when it grows. Returns the handle or 0.
HMemHandle HMemReAlloc(HMemHandle h, uint32_t old_length, uint32_t new_size);
HMemHandle HMemHandleOf(const void* p);
void* HMemPointerOf(HMemHandle h);
// Number of registered blocks (for tests that look for leaks).
int HMemBlockCountForTest();
