// The small allocator: a movable block that stays locked from qelmalloc to
// qelfree, so the pointer may be kept in records. The block's handle sits in
// the four bytes just before the pointer, inside a 16-byte header that keeps
// the caller's bytes aligned for any type.
#pragma once

#include <cstdint>

// n bytes, zero-filled and aligned for any type; null on failure.
void* qelmalloc(int32_t n);
// count*size zero bytes; null on failure or overflow.
void* qelcalloc(int32_t count, int32_t size);
// Resizes the block behind *pointer to n bytes and updates *pointer; 1, or
// 0 with *pointer and its block unchanged (also for a null *pointer, and
// when the block is locked more than once).
int qelrealloc(void** pointer, int32_t n);
// Frees the block behind pointer (once its last lock is gone); null is fine.
void qelfree(void* pointer);

// The number of header bytes in front of each qelmalloc pointer.
constexpr int32_t kQelMallocHeader = 16;
