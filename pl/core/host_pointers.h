// Host pointers handed to PL code as 32-bit integers (dialog records,
// window objects of callbacks): PL never sees an address, only a handle of
// the platform's handle table that resolves back to the pointer while it is
// registered.
#pragma once

#include <cstdint>

namespace pl {

// A handle for the pointer (0 for null or when no handle is left).
int32_t PLHostPointerHandle(void* pointer);
// The pointer of a live handle, null otherwise.
void* PLHostPointerFromHandle(int32_t handle);
void PLReleaseHostPointerHandle(int32_t handle);

}  // namespace pl
