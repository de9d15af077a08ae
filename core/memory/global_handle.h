// Movable memory blocks: the home of every long-lived record of the
// framework. A block is named by a 32-bit handle and locked into a pointer
// only while it is used; locks nest. Every block is zero-filled and one
// byte longer than asked, and that slack byte stays zero, so a block that
// holds text is always terminated.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

typedef HGLOBAL QELGlobalHandle;

// A new zero-filled block of n+1 bytes; 0 on failure or for negative n.
QELGlobalHandle qelGlobalAlloc(int32_t n);
// Resizes to n+1 bytes; every byte gained is zero. On failure answers 0 and
// the old block stays as it was.
QELGlobalHandle qelGlobalReAlloc(QELGlobalHandle handle, int32_t n);
void qelGlobalFree(QELGlobalHandle handle);
void* QELGlobalLock(QELGlobalHandle handle);
// Non-zero while the block is still locked after this unlock.
int QELGlobalUnlock(QELGlobalHandle handle);
// The size the block really has (at least n+1).
int32_t QELGlobalSize(QELGlobalHandle handle);
// Locks and at once unlocks; the address the lock gave.
void* QELGlobalDereference(QELGlobalHandle handle);
// A moveable zero-filled local block of n+1 bytes (not counted).
HLOCAL qelLocalAlloc(int32_t n);

// The clipboard and OLE code uses these twins; they are the same routines.
QELGlobalHandle qelGlobalAlloc2(int32_t n);
void qelGlobalFree2(QELGlobalHandle handle);
void* QELGlobalLock2(QELGlobalHandle handle);
int QELGlobalUnlock2(QELGlobalHandle handle);
