// PL buffers: memory blocks registered under buffer ids from 6969 up, through
// which built-ins, extension libraries and automation clients pass bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace pl {

inline constexpr int32_t kFirstBufferId = 6969;

struct PLBufferEntry {
  uint8_t* memory = nullptr;
  uint32_t size = 0;
  bool owned = false;
};

// The table itself, entry i for id kFirstBufferId + i; only this file's
// functions change it. It is a plain global (no guard on each use) so that
// the built-ins the instruction loop runs directly find a buffer inline.
extern std::vector<PLBufferEntry> g_plBufferTable;

void InitPLBufferTable(int flag);
// Registers memory; 0 when memory is null or the table cannot grow.
int32_t AddPLBufferEx(uint8_t* memory, uint32_t size, bool owned);
int32_t AddPLBuffer(uint8_t* memory, uint32_t size);
// New zero-filled memory registered as owned; null (id 0) on failure.
uint8_t* PLAllocatePLBuffer(uint32_t size, int32_t* id);
// Null for an id that names no buffer.
inline uint8_t* PLGetPtrFromBufID(int32_t id, uint32_t* size) {
  if (size != nullptr) *size = 0;
  uint64_t i = static_cast<uint64_t>(static_cast<int64_t>(id) - kFirstBufferId);
  if (i >= g_plBufferTable.size()) return nullptr;
  const PLBufferEntry& e = g_plBufferTable[i];
  if (e.memory != nullptr && size != nullptr) *size = e.size;
  return e.memory;
}
// True when it freed owned memory; the entry is cleared in any case.
bool FreePLBuffer(int32_t id, bool freeMemory);
uint32_t GetPLBufferTotals(bool ownedOnly, int32_t* count);

}  // namespace pl
