// Global and local memory blocks reached through 32-bit handles.
//
// A block's size is the size asked rounded up to a multiple of 8, and that
// is what GlobalSize reports. Every block's address is aligned for any type
// (alignof(std::max_align_t)). A moveable block has a lock count: each
// GlobalLock adds one, each GlobalUnlock takes one, and GlobalUnlock answers
// non-zero while the block is still locked. A fixed block is a handle too
// (a handle cannot hold a 64-bit address); GlobalLock gives its address and
// it has no lock count. Global and local blocks are one kind: either family
// of calls accepts the other's handles.
//
// A block holds at most 0x7FFFFFF8 bytes; larger requests fail. A failed
// allocation or reallocation returns 0 and leaves any old block
// exactly as it was.
#pragma once

#include "platform/errors.h"
#include "platform/win_types.h"

#include <cstddef>

// Flags of GlobalAlloc/GlobalReAlloc and results of GlobalFlags.
#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_NOCOMPACT 0x0010u
#define GMEM_NODISCARD 0x0020u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_MODIFY 0x0080u
#define GMEM_DISCARDABLE 0x0100u
#define GMEM_NOT_BANKED 0x1000u
#define GMEM_LOWER GMEM_NOT_BANKED
#define GMEM_SHARE 0x2000u
#define GMEM_DDESHARE 0x2000u
#define GMEM_NOTIFY 0x4000u
#define GMEM_VALID_FLAGS 0x7F72u
#define GMEM_INVALID_HANDLE 0x8000u
#define GMEM_DISCARDED 0x4000u
#define GMEM_LOCKCOUNT 0x00FFu
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Flags of LocalAlloc/LocalReAlloc and results of LocalFlags.
#define LMEM_FIXED 0x0000u
#define LMEM_MOVEABLE 0x0002u
#define LMEM_NOCOMPACT 0x0010u
#define LMEM_NODISCARD 0x0020u
#define LMEM_ZEROINIT 0x0040u
#define LMEM_MODIFY 0x0080u
#define LMEM_DISCARDABLE 0x0F00u
#define LMEM_VALID_FLAGS 0x0F72u
#define LMEM_INVALID_HANDLE 0x8000u
#define LMEM_DISCARDED 0x4000u
#define LMEM_LOCKCOUNT 0x00FFu
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define NONZEROLHND LMEM_MOVEABLE
#define NONZEROLPTR LMEM_FIXED

// Reported by GlobalUnlock of a block that is not locked.
#ifndef ERROR_NOT_LOCKED
#define ERROR_NOT_LOCKED 158L
#endif

// Failures set the thread's last error: ERROR_INVALID_HANDLE for a handle
// that is not a live block, ERROR_NOT_ENOUGH_MEMORY when memory is refused.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
LPVOID GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);
// 0 on success; the handle itself when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL hMem);
// Lock count in the low byte, GMEM_DISCARDED/GMEM_DISCARDABLE/GMEM_DDESHARE
// above it; GMEM_INVALID_HANDLE for a handle that is not a live block.
UINT GlobalFlags(HGLOBAL hMem);
// The handle of a block from the address GlobalLock gave; 0 if none.
HGLOBAL GlobalHandle(LPCVOID pMem);
// Memory is never compacted here; answers the largest block one may ask.
SIZE_T GlobalCompact(DWORD dwMinFree);
#define GlobalDiscard(h) GlobalReAlloc((h), 0, GMEM_MOVEABLE)

HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes);
HLOCAL LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags);
LPVOID LocalLock(HLOCAL hMem);
BOOL LocalUnlock(HLOCAL hMem);
SIZE_T LocalSize(HLOCAL hMem);
HLOCAL LocalFree(HLOCAL hMem);
UINT LocalFlags(HLOCAL hMem);
HLOCAL LocalHandle(LPCVOID pMem);
#define LocalDiscard(h) LocalReAlloc((h), 0, LMEM_MOVEABLE)

// Test hooks.
// The next `count` allocations (GlobalAlloc, LocalAlloc, and reallocations
// that need new memory) fail; 0 ends a pending failure.
void VokaFailNextAllocation(int count = 1);
// Number of live global and local blocks.
size_t VokaMemoryBlockCount();
// When on, a moveable block moves to a new address each time it is locked
// from the unlocked state, so code that keeps an address across an unlock
// is caught. Also switched on by the environment setting VOKA_MOVE_ON_LOCK=1.
void VokaMemorySetMoveOnLock(bool on);
