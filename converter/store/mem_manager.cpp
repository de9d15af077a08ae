// Registered zeroed blocks: a table of pointers and a table of handles at
// the same index, grown by 50 entries whenever all are in use. The tables
// are ordinary vectors here: their size follows the pointer width.
#include "converter/store/mem_manager.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "converter/store/mem_backend.h"
#include "converter/store/messages.h"

namespace {
// Hands out locked, zeroed blocks and records each pointer and its handle at one shared index. A
// handle of 0 marks a free entry, so both tables must be grown, filled and cleared together.
// Blocks stay locked while in use, which keeps their pointers valid until HMemReAlloc or HMemFree
// unlocks them.
struct MemTables {
  std::vector<void*> pointers;
  std::vector<HMemHandle> handles;
  bool ready = false;
};
MemTables& Tables() {
  static MemTables t;
  return t;
}

void* RawAlloc(uint32_t size, HMemHandle* handle) {
  HMemHandle h = cvmem::Alloc(size);
  if (!h) {
    HmError("HMemory Win.1: GlobalAlloc failure on %d.\n", static_cast<int>(size));
    return nullptr;
  }
  *handle = h;
  return cvmem::Lock(h);
}
}  // namespace

int HMemInit() {
  MemTables& t = Tables();
  if (t.ready) return 1;
  t.pointers.assign(50, nullptr);
  t.handles.assign(50, 0);
  t.ready = true;
  return 1;
}

void* HMemAllocLarge(uint32_t size) {
  MemTables& t = Tables();
  if (!t.ready) HMemInit();
  // Starts as "none free". If the search finds nothing, the old size is also the index of the
  // first new entry: 50 when the tables grow to 100.
  size_t slot = t.handles.size();
  for (size_t i = 0; i < t.handles.size(); ++i) {
    if (t.handles[i] == 0) {
      slot = i;
      break;
    }
  }
  if (slot == t.handles.size()) {
    t.pointers.resize(t.pointers.size() + 50, nullptr);
    t.handles.resize(t.handles.size() + 50, 0);
  }
  HMemHandle h = 0;
  void* p = RawAlloc(size, &h);
  if (!p) return nullptr;
  // The entry is filled only after the allocation succeeded, so a failure leaves it free.
  t.handles[slot] = h;
  t.pointers[slot] = p;
  return p;
}

void* HMemAlloc(uint16_t size) { return HMemAllocLarge(size); }

int HMemFree(void* p) {
  MemTables& t = Tables();
  if (p) {
    for (size_t i = 0; i < t.pointers.size(); ++i) {
      if (t.pointers[i] == p) {
        // Locks are counted and HMemPointerOf adds one per call, so all are undone before the
        // block is freed.
        HMemHandle h = t.handles[i];
        while (cvmem::LockCount(h) > 0) cvmem::Unlock(h);
        if (!cvmem::Free(h)) HmError("HMemory Win.3a: GlobalFree() failed");
        t.pointers[i] = nullptr;
        t.handles[i] = 0;
        return 1;
      }
    }
  }
  HmError("HMemory Win.3: Cannot free - handle unknown");
  return 1;
}

// The block may move, so pointers obtained earlier must be fetched again; the table receives the
// new one.
HMemHandle HMemReAlloc(HMemHandle h, uint32_t old_length, uint32_t new_size) {
  while (cvmem::LockCount(h) > 0) cvmem::Unlock(h);
  if (!cvmem::ReAlloc(h, new_size)) {
    HmError("HMemory Win.2: Cannot reallocate %d to %d\n", static_cast<int>(old_length),
            static_cast<int>(new_size));
    return 0;
  }
  void* p = cvmem::Lock(h);
  MemTables& t = Tables();
  for (size_t i = 0; i < t.handles.size(); ++i) {
    if (t.handles[i] == h) t.pointers[i] = p;
  }
  // An old_length of 0 skips this clearing.
  if (p && old_length && new_size > old_length) {
    std::memset(static_cast<char*>(p) + old_length, 0, new_size - old_length);
  }
  return h;
}

HMemHandle HMemHandleOf(const void* p) {
  MemTables& t = Tables();
  for (size_t i = 0; i < t.pointers.size(); ++i) {
    // Free entries hold null, so a null argument must not be compared with them.
    if (p && t.pointers[i] == p) return t.handles[i];
  }
  return 0;
}

void* HMemPointerOf(HMemHandle h) {
  void* p = cvmem::Lock(h);
  if (!p) return nullptr;
  MemTables& t = Tables();
  for (size_t i = 0; i < t.handles.size(); ++i) {
    // Keeps the recorded pointer current, since HMemFree finds a block by it.
    if (t.handles[i] == h) t.pointers[i] = p;
  }
  return p;
}

int HMemBlockCountForTest() {
  int n = 0;
  for (HMemHandle h : Tables().handles) n += h != 0;
  return n;
}
