// The process-wide handle space: a slot array with per-slot generations and
// a first-in first-out list of free slots.
#include "platform/handles.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace voka {
namespace {

constexpr uint32_t kSlotBits = 24;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kMaxGeneration = 127;  // keeps handles positive as int32
// Slot 0 is never used, so no handle is 0; nor is the last slot, so no
// handle ends in the all-ones pattern of sentinel values.
constexpr uint32_t kMaxSlot = kSlotMask - 1;

struct Slot {
  void* object = nullptr;
  HandleKind kind = HandleKind::None;  // None: free
  uint32_t generation = 0;
  uint64_t issued = 0;  // issue order, for HandlesOfKind
};

struct Space {
  std::mutex mutex;
  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 unused
  std::deque<uint32_t> free_slots;
  uint64_t issue_counter = 0;
  size_t live = 0;
};

Space& TheSpace() {
  // Never destroyed: tables of static storage free their handles at exit.
  static Space* space = new Space;
  return *space;
}

uint32_t MakeHandle(uint32_t slot, uint32_t generation) {
  return (generation << kSlotBits) | slot;
}

// The slot of a live handle, or null. Caller holds the mutex.
Slot* LiveSlot(Space& s, HANDLE h) {
  uint32_t index = h & kSlotMask;
  uint32_t generation = h >> kSlotBits;
  if (index == 0 || index >= s.slots.size()) return nullptr;
  Slot& slot = s.slots[index];
  if (slot.kind == HandleKind::None || slot.generation != generation) return nullptr;
  return &slot;
}

}  // namespace

HANDLE HandleIssue(HandleKind kind, void* object) {
  if (kind == HandleKind::None) return 0;
  Space& s = TheSpace();
  std::lock_guard<std::mutex> lock(s.mutex);
  uint32_t index;
  if (!s.free_slots.empty()) {
    index = s.free_slots.front();
    s.free_slots.pop_front();
  } else {
    if (s.slots.size() > kMaxSlot) return 0;
    index = static_cast<uint32_t>(s.slots.size());
    s.slots.emplace_back();
  }
  Slot& slot = s.slots[index];
  slot.generation = slot.generation % kMaxGeneration + 1;
  slot.kind = kind;
  slot.object = object;
  slot.issued = ++s.issue_counter;
  ++s.live;
  return MakeHandle(index, slot.generation);
}

void* HandleResolve(HANDLE h, HandleKind kind) {
  Space& s = TheSpace();
  std::lock_guard<std::mutex> lock(s.mutex);
  Slot* slot = LiveSlot(s, h);
  if (slot == nullptr || slot->kind != kind) return nullptr;
  return slot->object;
}

void* HandleResolveAny(HANDLE h, HandleKind* kind) {
  Space& s = TheSpace();
  std::lock_guard<std::mutex> lock(s.mutex);
  Slot* slot = LiveSlot(s, h);
  if (kind != nullptr) *kind = slot ? slot->kind : HandleKind::None;
  return slot ? slot->object : nullptr;
}

HandleKind HandleKindOf(HANDLE h) {
  HandleKind kind;
  HandleResolveAny(h, &kind);
  return kind;
}

bool HandleIsValid(HANDLE h, HandleKind kind) {
  return kind != HandleKind::None && HandleKindOf(h) == kind;
}

bool HandleReplace(HANDLE h, HandleKind kind, void* object) {
  Space& s = TheSpace();
  std::lock_guard<std::mutex> lock(s.mutex);
  Slot* slot = LiveSlot(s, h);
  if (slot == nullptr || slot->kind != kind) return false;
  slot->object = object;
  return true;
}

bool HandleRelease(HANDLE h, HandleKind kind, void** object) {
  Space& s = TheSpace();
  std::lock_guard<std::mutex> lock(s.mutex);
  Slot* slot = LiveSlot(s, h);
  if (slot == nullptr || slot->kind != kind) return false;
  if (object != nullptr) *object = slot->object;
  slot->object = nullptr;
  slot->kind = HandleKind::None;
  s.free_slots.push_back(h & kSlotMask);
  --s.live;
  return true;
}

std::vector<HANDLE> HandlesOfKind(HandleKind kind) {
  Space& s = TheSpace();
  std::vector<std::pair<uint64_t, HANDLE>> found;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    for (uint32_t i = 1; i < s.slots.size(); ++i) {
      const Slot& slot = s.slots[i];
      if (slot.kind != HandleKind::None && slot.kind == kind)
        found.emplace_back(slot.issued, MakeHandle(i, slot.generation));
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<HANDLE> handles;
  handles.reserve(found.size());
  for (const auto& f : found) handles.push_back(f.second);
  return handles;
}

size_t HandleCount(HandleKind kind) {
  Space& s = TheSpace();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (kind == HandleKind::None) return s.live;
  size_t n = 0;
  for (uint32_t i = 1; i < s.slots.size(); ++i)
    if (s.slots[i].kind == kind) ++n;
  return n;
}

}  // namespace voka
