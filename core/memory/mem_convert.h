// Conversions between strings, buffers and movable blocks, and copies of
// blocks, including the shareable copies handed to the clipboard and DDE.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

// A new unlocked block of max(length, 1) requested bytes holding a copy of
// length bytes; 0 on failure.
QELGlobalHandle qelBufferToGlobalHandle(const void* buffer, int32_t length);
QELGlobalHandle qelBufferToGlobalHandle2(const void* buffer, int32_t length);
// The string with its NUL in a new block.
QELGlobalHandle qelStrToGlobalHandle(const char* text);
// A qelmalloc copy of the whole block; *size (when given) gets its size, or
// 0 when nothing was copied.
void* qelGlobalHandleToBuffer(QELGlobalHandle handle, int32_t* size);
// Copies at most n characters of the block's string and a NUL into
// destination (n+1 bytes).
void qelGlobalHandleToStr(QELGlobalHandle handle, char* destination, int32_t n);
// A new block holding the first length bytes of the source.
QELGlobalHandle qelCopyMem(QELGlobalHandle handle, int32_t length);
// A new block holding the whole source block.
QELGlobalHandle qelDuplicateMem(QELGlobalHandle handle);
// Shareable copies of the same size as the source (zero-initialised, or not).
QELGlobalHandle qelCopyMemToShared(QELGlobalHandle handle);
QELGlobalHandle qelCopyMemToShared2(QELGlobalHandle handle);
