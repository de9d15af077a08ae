// PL buffers: memory blocks registered under buffer ids from 6969 up, through
// which built-ins, extension libraries and automation clients pass bytes.
#pragma once

#include <cstdint>

namespace pl {

inline constexpr int32_t kFirstBufferId = 6969;

void InitPLBufferTable(int flag);
// Registers memory; 0 when memory is null or the table cannot grow.
int32_t AddPLBufferEx(uint8_t* memory, uint32_t size, bool owned);
int32_t AddPLBuffer(uint8_t* memory, uint32_t size);
// New zero-filled memory registered as owned; null (id 0) on failure.
uint8_t* PLAllocatePLBuffer(uint32_t size, int32_t* id);
// Null for an id that names no buffer.
uint8_t* PLGetPtrFromBufID(int32_t id, uint32_t* size);
// True when it freed owned memory; the entry is cleared in any case.
bool FreePLBuffer(int32_t id, bool freeMemory);
uint32_t GetPLBufferTotals(bool ownedOnly, int32_t* count);

}  // namespace pl
