// The handle tracker: a fixed table of entries, written to the debugger
// output on request.
#include "core/memory/handle_tracker.h"

#include "core/memory/small_alloc.h"
#include "platform/platform.h"

#include <cinttypes>
#include <cstdio>

namespace {

// A pointer of 0 alone marks a slot as free. Releasing clears just that field, so the other fields
// of a free slot hold stale values until qelTrackHandle overwrites the whole entry.
struct TrackEntry {
  uintptr_t pointer;  // 0 = free entry
  int32_t kind;
  // While this is 1 or more, qelTrackRelease leaves the entry in place.
  int32_t outstanding;
  int32_t tag;
  int32_t value;
};

struct Tracker {
  int32_t on = 0;
  int32_t count = 0;
  int32_t tag = 0;
  TrackEntry* entries = nullptr;
};

Tracker g_tracker;

}  // namespace

// The new table is obtained before the old one is freed, so a refused count or a failed allocation
// leaves the tracker as it was. Entries of an earlier table are dropped, not carried over.
void qelTrackInit(int32_t count) {
  if (count <= 0) return;
  TrackEntry* entries = static_cast<TrackEntry*>(
      qelcalloc(count, static_cast<int32_t>(sizeof(TrackEntry))));
  if (entries == nullptr) return;
  qelfree(g_tracker.entries);
  g_tracker.entries = entries;
  g_tracker.count = count;
  g_tracker.on = 1;
}

int32_t qelTrackFind(uintptr_t pointer, int32_t kind) {
  for (int32_t i = 0; i < g_tracker.count; ++i) {
    const TrackEntry& e = g_tracker.entries[i];
    // Kind is ignored in the search for a free slot, because a released entry still carries its
    // old kind.
    if (e.pointer == pointer && (pointer == 0 || e.kind == kind)) return i;
  }
  return -1;
}

void qelTrackHandle(uintptr_t pointer, int32_t value, int32_t kind) {
  if (!g_tracker.on) return;
  if (pointer == 0) {
    OutputDebugString("Allocate failed\n");
    return;
  }
  int32_t index = qelTrackFind(pointer, kind);
  if (index >= 0) {
    OutputDebugString("Allocate without free\n");
  } else {
    // A pointer recorded twice reuses its own slot; a new one takes the first free slot, and with
    // a full table it goes unrecorded without a message.
    index = qelTrackFind(0, kind);
    if (index < 0) return;
  }
  g_tracker.entries[index] = TrackEntry{pointer, kind, 0, g_tracker.tag, value};
}

void qelTrackReplace(uintptr_t new_pointer, uintptr_t old_pointer, int32_t value, int32_t kind) {
  if (!g_tracker.on) return;
  int32_t index = qelTrackFind(old_pointer, kind);
  if (index < 0) return;
  TrackEntry& e = g_tracker.entries[index];
  if (e.kind != kind) {
    OutputDebugString("Mismatch free\n");
    return;
  }
  // The slot, its kind and its tag stay; only the pointer and value change, and the outstanding
  // count starts again at 0.
  e.pointer = new_pointer;
  e.outstanding = 0;
  e.value = value;
}

void qelTrackAddRefs(uintptr_t pointer, int32_t kind, int32_t amount) {
  if (!g_tracker.on) return;
  int32_t index = qelTrackFind(pointer, kind);
  if (index >= 0 && g_tracker.entries[index].kind == kind) {
    g_tracker.entries[index].outstanding += amount;
  }
}

void qelTrackRelease(uintptr_t pointer, int32_t kind) {
  if (!g_tracker.on) return;
  int32_t index = qelTrackFind(pointer, kind);
  if (index < 0) return;
  TrackEntry& e = g_tracker.entries[index];
  if (e.outstanding >= 1) return;
  if (e.kind == kind) {
    e.pointer = 0;
  } else {
    OutputDebugString("Mismatch free\n");
  }
}

void qelTrackReport(int32_t tag) {
  int32_t lines = 0;
  char line[200];
  for (int32_t i = 0; i < g_tracker.count; ++i) {
    const TrackEntry& e = g_tracker.entries[i];
    // A tag of 7 passes just the entries stamped 7, while -1 passes each one in use.
    if (e.pointer == 0 || (tag >= 0 && e.tag != tag)) continue;
    // At least four hex digits are written, so 0xA0 appears as 00a0.
    std::snprintf(line, sizeof line, "%.4" PRIxPTR " %d\n", e.pointer, e.value);
    OutputDebugString(line);
    ++lines;
  }
  std::snprintf(line, sizeof line, "%d allocated handles\n", lines);
  OutputDebugString(line);
  OutputDebugString("----------------------------\n");
}

void qelTrackSetTag(int32_t tag) { g_tracker.tag = tag; }

int qelTrackIsOn() { return g_tracker.on; }
