// The memory table behind the negative band of the PL address space.
//
// Keys are a running total of the sizes allocated (plus 131070), so an
// address is not handed out twice while the total stays inside the 32-bit
// range. Once it would leave that range, a block goes into the first gap
// that freed blocks left between the live ones: what limits a session is
// the memory live at once, not all it ever allocated, and no block ever
// overlaps a live one. Only when no gap is large enough is the block
// refused.
#include "pl/core/pl_memory.h"

#include "pl/core/pl_errors.h"
#include "pl/core/program_table.h"
#include "pl/core/shared_vars.h"
#include "pl/core/vm.h"
#include "platform/byte_order.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace pl {
namespace {

constexpr int kKindTemp = 65536;      // temporary in its own block
constexpr int kKindSmall = 65537;     // 65537..65541: temporary in small slot 0..4
constexpr int kQueuedStep = 6;        // added to a temporary's kind when queued
constexpr int kOwnerHost = 128;       // owner + 128: host block
constexpr int kSmallSlots = 5;
constexpr uint32_t kSmallSize = 256;

// Blocks come zero-filled from calloc, which leaves fresh pages of a large
// block untouched until they are used.
struct FreeBytes {
  void operator()(uint8_t* p) const { std::free(p); }
};
using OwnedBytes = std::unique_ptr<uint8_t[], FreeBytes>;

OwnedBytes NewZeroedBytes(size_t n) { return OwnedBytes(static_cast<uint8_t*>(std::calloc(n, 1))); }

struct PLMemEntry {
  uint64_t key = 0;
  uint32_t size = 0;  // 0: cleared entry
  int owner = 0;
  int kind = 0;
  int smallSlot = -1;
  uint8_t* data = nullptr;
  OwnedBytes own;
};

struct MemoryState {
  std::vector<PLMemEntry> entries;
  size_t capacity = 0;
  uint64_t total = 0;
  std::vector<size_t> queue;
  uint8_t small[kSmallSlots][kSmallSize];
  bool smallUsed[kSmallSlots] = {};
};

MemoryState* g = nullptr;

bool IsTemp(const PLMemEntry& e) { return e.kind >= kKindTemp; }
bool IsQueued(const PLMemEntry& e) { return e.kind >= kKindTemp + kQueuedStep; }

void ReleaseEntry(PLMemEntry& e) {
  if (e.smallSlot >= 0) g->smallUsed[e.smallSlot] = false;
  e.own.reset();
  e.data = nullptr;
  e.size = 0;
  e.smallSlot = -1;
}

int SmallInUse() {
  int n = 0;
  for (bool u : g->smallUsed) n += u ? 1 : 0;
  return n;
}

PLMemEntry* FindEntry(uint64_t k) {
  // The newest block is the one read most often (a temporary is read right
  // after it is made); it is also the last in key order.
  if (!g->entries.empty()) {
    PLMemEntry& last = g->entries.back();
    if (last.size != 0 && last.key >= k && last.key - last.size < k) return &last;
    if (last.key < k) return nullptr;
  }
  // Entries are in key order; the block covering k has key - size < k <= key.
  auto it = std::lower_bound(g->entries.begin(), g->entries.end(), k,
                             [](const PLMemEntry& e, uint64_t v) { return e.key < v; });
  if (it == g->entries.end() || it->size == 0) return nullptr;
  if (it->key - it->size >= k) return nullptr;
  return &*it;
}

// Room for one more entry, or false after reporting 26898.
bool MakeRoom() {
  if (g->entries.size() < g->capacity) return true;
  CompactPLMemoryTable();
  if (g->entries.size() < g->capacity) return true;
  g->capacity += 500;
  try {
    g->entries.reserve(g->capacity);
  } catch (const std::bad_alloc&) {
    g->capacity -= 500;
    return false;
  }
  return true;
}

constexpr uint64_t kLastKey = 0x7FFFFFFFull;

// Drops the cleared entries without releasing the queued temporaries (they
// may still be in use), moving the queue's indices with their entries.
void DropClearedEntries() {
  std::vector<size_t> moved(g->entries.size());
  size_t kept = 0;
  for (size_t i = 0; i < g->entries.size(); ++i) {
    moved[i] = kept;
    if (g->entries[i].size == 0) continue;
    if (kept != i) g->entries[kept] = std::move(g->entries[i]);
    ++kept;
  }
  g->entries.resize(kept);
  for (size_t& q : g->queue) q = moved[q];
}

// The lowest key of a gap of n bytes between the live blocks, 0 when none.
// Without cleared entries every entry is live, so the gaps are exact.
uint64_t KeyInAGap(uint32_t n) {
  DropClearedEntries();
  uint64_t free_from = kDynamicBase;  // the first key no live block covers is free_from + 1
  for (const PLMemEntry& e : g->entries) {
    if (e.key - e.size >= free_from + n) return free_from + n;
    free_from = std::max(free_from, e.key);
  }
  return free_from + n <= kLastKey ? free_from + n : 0;
}

// The next key for n bytes, 0 when no room is left in the address range.
uint64_t NextKey(uint32_t n) {
  uint64_t key = g->total + n + kDynamicBase;
  if (key <= kLastKey) {
    g->total += n;
    return key;
  }
  return KeyInAGap(n);
}

// Enters a new entry in key order (after the others, until the running
// total has reached the end of the range).
void InsertEntry(PLMemEntry&& e) {
  // Keys grow with the running total, so a new entry almost always goes
  // last, where no queued index has to move.
  if (g->entries.empty() || g->entries.back().key < e.key) {
    g->entries.push_back(std::move(e));
    return;
  }
  auto at = std::lower_bound(g->entries.begin(), g->entries.end(), e.key,
                             [](const PLMemEntry& x, uint64_t v) { return x.key < v; });
  size_t index = static_cast<size_t>(at - g->entries.begin());
  g->entries.insert(at, std::move(e));
  for (size_t& q : g->queue)
    if (q >= index) ++q;
}

int CurrentOwner() {
  int slot = GetCurrentPLProgram();
  return slot < 0 ? 0 : slot;
}

void Stop(int id) {
  PLRunError(id);
  PLFatalError();
}

}  // namespace

bool InitPLMemoryTable(int flag) {
  if (flag == 0) {
    delete g;
    g = nullptr;
    return true;
  }
  if (g == nullptr) {
    g = new (std::nothrow) MemoryState();
    if (g == nullptr) return false;
    g->capacity = 1000;
    g->entries.reserve(g->capacity);
  }
  return true;
}

namespace {

// Memory at address for len bytes, and (when available is not null) the
// bytes from it to the end of its area; null when the address is not valid.
// A temporary block that is read is queued for release.
uint8_t* Peek(int32_t address, uint32_t len, uint32_t* available) {
  if (address == 0) return nullptr;
  if (len == 0) len = 1;
  int64_t a = address;
  if (a > 0) {
    PLProgram* p = CurrentPLProgram();
    if (p == nullptr || a + len - 1 > p->stackSize) return nullptr;
    if (available != nullptr) *available = static_cast<uint32_t>(p->stackSize - a + 1);
    return p->stack.data() + a;
  }
  if (a >= -65534) {
    PLProgram* p = CurrentPLProgram();
    int64_t k = -a;
    // The constant is read upward: byte k, k+1, ... are addresses -k, -k-1 ...
    // so a run of len bytes starts at k and must end inside the hunk.
    if (p == nullptr || k + len > static_cast<int64_t>(p->strings.size())) return nullptr;
    if (available != nullptr) *available = static_cast<uint32_t>(p->strings.size() - static_cast<size_t>(k));
    return p->strings.data() + k;
  }
  if (a >= -kSharedBase) {
    int64_t off = a + kSharedBase;
    if (off + len > SharedPoolUsed()) return nullptr;
    if (available != nullptr) *available = static_cast<uint32_t>(SharedPoolUsed() - off);
    return SharedPool() + off;
  }
  if (g == nullptr) return nullptr;
  uint64_t k = static_cast<uint64_t>(-a);
  PLMemEntry* e = FindEntry(k);
  if (e == nullptr) return nullptr;
  uint64_t offset = e->key - k;
  if (offset + len > e->size) return nullptr;
  if (IsTemp(*e) && !IsQueued(*e)) {
    e->kind += kQueuedStep;
    g->queue.push_back(static_cast<size_t>(e - g->entries.data()));
  }
  if (available != nullptr) *available = static_cast<uint32_t>(e->size - offset);
  return e->data + offset;
}

}  // namespace

uint8_t* PLPeekAddress(int32_t address, uint32_t len) { return Peek(address, len, nullptr); }

uint8_t* PLResolve(int32_t address, uint32_t len) {
  if (address == 0) {
    Stop(kErrNilPointer);
    return nullptr;
  }
  uint8_t* m = Peek(address, len, nullptr);
  if (m == nullptr) Stop(kErrBadPointer);
  return m;
}

uint8_t* PLAddressToPointer(int32_t address) { return PLResolve(address, 1); }

uint8_t* PLResolveSpan(int32_t address, uint32_t* available) {
  *available = 0;
  if (address == 0) {
    Stop(kErrNilPointer);
    return nullptr;
  }
  uint8_t* m = Peek(address, 1, available);
  if (m == nullptr) Stop(kErrBadPointer);
  return m;
}

uint8_t* PLPeekSpan(int32_t address, uint32_t* available) {
  *available = 0;
  return Peek(address, 1, available);
}

int32_t PLNewBlock(uint32_t size) {
  if (g == nullptr) return 0;
  if (size > kMaxNewSize) {
    ErrDiagMesWithType(30);
    return 0;
  }
  if (size == 0) {
    // A block of no bytes could not be told from a cleared entry.
    ErrDiagMesWithType(9);
    return 0;
  }
  if (!MakeRoom()) {
    Stop(kErrMemoryTable);
    return 0;
  }
  OwnedBytes mem = NewZeroedBytes(size);
  if (!mem) {
    ErrDiagMesWithType(35);
    return 0;
  }
  uint64_t key = NextKey(size);
  if (key == 0) {
    Stop(kErrMemoryTable);
    return 0;
  }
  PLMemEntry e;
  e.key = key;
  e.size = size;
  e.owner = CurrentOwner();
  PLProgram* p = CurrentPLProgram();
  e.kind = p != nullptr ? p->memLevel : 0;
  e.data = mem.get();
  e.own = std::move(mem);
  InsertEntry(std::move(e));
  return -static_cast<int32_t>(key);
}

void PLNew(int32_t varAddress, uint32_t size) {
  uint8_t* var = PLResolve(varAddress, 4);
  if (var == nullptr) return;
  int32_t address = PLNewBlock(size);
  // Resolve again: the variable may live in a block that did not move, but
  // the table's storage may have.
  var = PLResolve(varAddress, 4);
  if (var != nullptr) voka::PutLE32(var, static_cast<uint32_t>(address));
}

void PLDisposeAddress(int32_t blockAddress) {
  if (blockAddress == 0) {
    Stop(kErrNilPointer);
    return;
  }
  if (g == nullptr || blockAddress > -kDynamicBase) return;
  uint64_t k = static_cast<uint64_t>(-static_cast<int64_t>(blockAddress));
  PLMemEntry* e = FindEntry(k);
  // Only the block's own address disposes it; temporaries are not found.
  if (e == nullptr || e->key != k || IsTemp(*e)) return;
  ReleaseEntry(*e);
}

void PLDispose(int32_t varAddress) {
  uint8_t* var = PLResolve(varAddress, 4);
  if (var == nullptr) return;
  PLDisposeAddress(voka::GetLE32s(var));
}

void PLRegisterHostBlock(int32_t varAddress, uint8_t* memory, uint32_t size) {
  uint8_t* var = PLResolve(varAddress, 4);
  if (var == nullptr || g == nullptr || memory == nullptr || size == 0) return;
  if (!MakeRoom()) {
    Stop(kErrMemoryTable);
    return;
  }
  uint64_t key = NextKey(size);
  if (key == 0) {
    Stop(kErrMemoryTable);
    return;
  }
  PLMemEntry e;
  e.key = key;
  e.size = size;
  e.owner = CurrentOwner() + kOwnerHost;
  e.kind = 0;
  e.data = memory;
  InsertEntry(std::move(e));
  var = PLResolve(varAddress, 4);
  if (var != nullptr) voka::PutLE32(var, static_cast<uint32_t>(-static_cast<int64_t>(key)));
}

int32_t PLMakeTempBlock(const uint8_t* bytes, uint32_t size) {
  return PLMakeTempBlockPadded(bytes, size, size);
}

int32_t PLMakeTempBlockPadded(const uint8_t* bytes, uint32_t count, uint32_t size) {
  if (g == nullptr) return 0;
  if (!MakeRoom()) {
    Stop(kErrMemoryTable);
    return 0;
  }
  if (SmallInUse() > 4) FlushTempBlocks();
  uint32_t n = size == 0 ? 1 : size;
  PLMemEntry e;
  e.owner = CurrentOwner();
  if (n <= kSmallSize) {
    for (int s = 0; s < kSmallSlots; ++s) {
      if (g->smallUsed[s]) continue;
      g->smallUsed[s] = true;
      e.smallSlot = s;
      e.kind = kKindSmall + s;
      e.data = g->small[s];
      break;
    }
  }
  if (e.data == nullptr) {
    e.own = NewZeroedBytes(n);
    if (!e.own) {
      Stop(kErrMemoryTable);
      return 0;
    }
    e.data = e.own.get();
    e.kind = kKindTemp;
  }
  uint64_t key = NextKey(n);
  if (key == 0) {
    if (e.smallSlot >= 0) g->smallUsed[e.smallSlot] = false;
    Stop(kErrMemoryTable);
    return 0;
  }
  e.key = key;
  e.size = n;
  // A small slot keeps the bytes of the temporary it held before: every
  // byte of the block that is not copied is cleared (only the block's own
  // n bytes can be reached through its address).
  uint32_t copied = bytes != nullptr ? std::min(count, size) : 0;
  if (copied > 0) memcpy(e.data, bytes, copied);
  if (e.smallSlot >= 0) memset(e.data + copied, 0, n - copied);
  InsertEntry(std::move(e));
  return -static_cast<int32_t>(key);
}

void FlushTempBlocks() {
  if (g == nullptr) return;
  for (size_t i : g->queue)
    if (i < g->entries.size() && IsQueued(g->entries[i])) ReleaseEntry(g->entries[i]);
  g->queue.clear();
}

void ReleaseQueuedTemps() {
  if (g != nullptr && g->queue.size() > 5) FlushTempBlocks();
}

int PLQueuedTempCountForTest() { return g == nullptr ? 0 : static_cast<int>(g->queue.size()); }

void CompactPLMemoryTable() {
  if (g == nullptr) return;
  FlushTempBlocks();
  std::erase_if(g->entries, [](const PLMemEntry& e) { return e.size == 0; });
}

void ReleasePLMemoryAbove(int slot, int level) {
  if (g == nullptr) return;
  FlushTempBlocks();
  for (PLMemEntry& e : g->entries)
    if (e.size != 0 && e.owner == slot && !IsTemp(e) && e.kind >= level) ReleaseEntry(e);
}

void FreePLProgramMemory(int slot) {
  if (g == nullptr) return;
  FlushTempBlocks();
  for (PLMemEntry& e : g->entries) {
    if (e.size == 0) continue;
    if (e.owner == slot) {
      ReleaseEntry(e);
    } else if (e.owner == slot + kOwnerHost) {
      e.own.reset();
      e.data = nullptr;
      e.size = 0;
    } else if (e.owner > slot && e.owner < kOwnerHost) {
      --e.owner;
    } else if (e.owner > slot + kOwnerHost) {
      --e.owner;
    }
  }
  CompactPLMemoryTable();
}

size_t PLMemoryEntryCount() { return g == nullptr ? 0 : g->entries.size(); }

void PLSetMemoryTotalForTest(uint64_t total) {
  if (g != nullptr && total > g->total) g->total = total;
}

}  // namespace pl
