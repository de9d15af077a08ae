// The PL buffer table.
#include "pl/core/pl_buffers.h"

#include <cstdlib>
#include <vector>

namespace pl {

// Constant-initialized, so usable before any other static constructor.
constinit std::vector<PLBufferEntry> g_plBufferTable;

namespace {

std::vector<PLBufferEntry>& Table() { return g_plBufferTable; }

}  // namespace

void InitPLBufferTable(int flag) {
  for (PLBufferEntry& e : Table())
    if (e.owned) free(e.memory);
  // Clearing first matters: resize alone would keep the old entries, whose owned pointers have
  // just been freed.
  Table().clear();
  if (flag != 0) Table().resize(100);
}

int32_t AddPLBufferEx(uint8_t* memory, uint32_t size, bool owned) {
  if (memory == nullptr) return 0;
  std::vector<PLBufferEntry>& t = Table();
  size_t i = 0;
  while (i < t.size() && t[i].memory != nullptr) ++i;
  // When no slot is free, i is the old size and so names the first new entry. In a full table of
  // 100, that gives id 6969 + 100 = 7069; earlier ids still hold, being indexes.
  if (i == t.size()) t.resize(t.size() + 50);
  t[i] = {memory, size, owned};
  return kFirstBufferId + static_cast<int32_t>(i);
}

int32_t AddPLBuffer(uint8_t* memory, uint32_t size) { return AddPLBufferEx(memory, size, false); }

uint8_t* PLAllocatePLBuffer(uint32_t size, int32_t* id) {
  *id = 0;
  // A size of 0 still allocates one byte, so null means failure alone; the entry records size 0.
  uint8_t* m = static_cast<uint8_t*>(calloc(size == 0 ? 1 : size, 1));
  if (m == nullptr) return nullptr;
  *id = AddPLBufferEx(m, size, true);
  if (*id == 0) {
    free(m);
    return nullptr;
  }
  return m;
}

bool FreePLBuffer(int32_t id, bool freeMemory) {
  // Widened to 64 bits so that a very negative id cannot overflow in the subtraction.
  int64_t i = static_cast<int64_t>(id) - kFirstBufferId;
  if (i < 0 || i >= static_cast<int64_t>(Table().size())) return false;
  PLBufferEntry& e = Table()[static_cast<size_t>(i)];
  bool freed = false;
  if (e.memory != nullptr && e.owned && freeMemory) {
    free(e.memory);
    freed = true;
  }
  // The emptied slot, and with it the id, can be handed out again by AddPLBufferEx.
  e = PLBufferEntry();
  return freed;
}

uint32_t GetPLBufferTotals(bool ownedOnly, int32_t* count) {
  uint64_t total = 0;
  int32_t n = 0;
  for (const PLBufferEntry& e : Table()) {
    if (e.memory == nullptr || (ownedOnly && !e.owned)) continue;
    total += e.size;
    ++n;
  }
  if (count != nullptr) *count = n;
  return static_cast<uint32_t>(total);
}

}  // namespace pl
