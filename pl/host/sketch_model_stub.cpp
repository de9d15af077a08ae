// Stand-in for the sketch model and its object-ID registry.
#include "pl/host/sketch_model.h"

#include <cstddef>
#include <map>
#include <vector>

namespace pl {
namespace {

// A parent of 0 marks a root sketch and an ownId of 0 a sketch with no id yet.
struct StubSketch {
  int locks = 0;
  int32_t ownId = 0;
  PLSketchHandle parent = 0;
  bool shown = false;
};

// An entry's id is its index plus one, and a sketch of 0 marks the slot as free.
struct RegistryEntry {
  PLSketchHandle sketch = 0;
  int32_t item = 0;
  int32_t extra = 0;
};

std::map<PLSketchHandle, StubSketch> g_sketches;
std::vector<RegistryEntry> g_registry;
// Freed ids wait here and are handed out again, the oldest first.
std::vector<int32_t> g_freeIds;
// Counting starts at 1 because 0 means no sketch. Unlike ids, handles are not reused until the
// reset.
PLSketchHandle g_next = 1;

}  // namespace

PLSketchHandle PLModelNewSketch(int) {
  PLSketchHandle h = g_next++;
  g_sketches[h] = StubSketch();
  return h;
}

void PLModelDisposeSketch(PLSketchHandle sketch) {
  auto it = g_sketches.find(sketch);
  if (it == g_sketches.end()) return;
  // The own id must go back to the registry before the record that holds it is erased.
  if (it->second.ownId != 0) PLRegistryFree(it->second.ownId);
  g_sketches.erase(it);
}

bool PLModelLockSketch(PLSketchHandle sketch) {
  auto it = g_sketches.find(sketch);
  if (it == g_sketches.end()) return false;
  ++it->second.locks;
  return true;
}

void PLModelUnlockSketch(PLSketchHandle sketch) {
  auto it = g_sketches.find(sketch);
  // An unlock too many is ignored, so the count does not drop below 0.
  if (it != g_sketches.end() && it->second.locks > 0) --it->second.locks;
}

int PLModelLockCount(PLSketchHandle sketch) {
  auto it = g_sketches.find(sketch);
  return it == g_sketches.end() ? 0 : it->second.locks;
}

int32_t PLModelGetOwnID(PLSketchHandle sketch) {
  auto it = g_sketches.find(sketch);
  return it == g_sketches.end() ? 0 : it->second.ownId;
}

void PLModelSetOwnID(PLSketchHandle sketch, int32_t id) {
  auto it = g_sketches.find(sketch);
  if (it != g_sketches.end()) it->second.ownId = id;
}

PLSketchHandle PLModelParent(PLSketchHandle sketch) {
  auto it = g_sketches.find(sketch);
  return it == g_sketches.end() ? 0 : it->second.parent;
}

bool PLModelShownInWindow(PLSketchHandle sketch) {
  auto it = g_sketches.find(sketch);
  return it != g_sketches.end() && it->second.shown;
}

int32_t PLRegistryNew(PLSketchHandle sketch, int32_t item, int32_t extra) {
  // With ids 1, 2 and 3 given out, freeing 2 and then 1 makes the next three calls return 2, 1 and
  // 4.
  if (!g_freeIds.empty()) {
    int32_t id = g_freeIds.front();
    g_freeIds.erase(g_freeIds.begin());
    g_registry[static_cast<size_t>(id - 1)] = {sketch, item, extra};
    return id;
  }
  g_registry.push_back({sketch, item, extra});
  return static_cast<int32_t>(g_registry.size());
}

bool PLRegistryGet(int32_t id, PLSketchHandle* sketch, int32_t* item, int32_t* extra) {
  if (id < 1 || id > static_cast<int32_t>(g_registry.size())) return false;
  const RegistryEntry& e = g_registry[static_cast<size_t>(id - 1)];
  // A freed slot is refused like an id out of range, and the outputs are left untouched in both
  // cases.
  if (e.sketch == 0) return false;
  *sketch = e.sketch;
  *item = e.item;
  *extra = e.extra;
  return true;
}

void PLRegistryFree(int32_t id) {
  if (id < 1 || id > static_cast<int32_t>(g_registry.size())) return;
  // Freeing an id twice must have no effect: queued twice, it would later be given to two entries
  // at once.
  if (g_registry[static_cast<size_t>(id - 1)].sketch == 0) return;
  g_registry[static_cast<size_t>(id - 1)] = RegistryEntry();
  g_freeIds.push_back(id);
}

PLSketchHandle PLModelNewChildForTest(PLSketchHandle parent) {
  // The record is created first, so the index on the next line finds it. The parent handle is
  // stored without a check.
  PLSketchHandle h = PLModelNewSketch(10);
  g_sketches[h].parent = parent;
  return h;
}

void PLModelSetShownForTest(PLSketchHandle sketch, bool shown) {
  auto it = g_sketches.find(sketch);
  if (it != g_sketches.end()) it->second.shown = shown;
}

// Resetting the counter along with the tables makes handles and ids start from 1 again.
void PLModelResetForTest() {
  g_sketches.clear();
  g_registry.clear();
  g_freeIds.clear();
  g_next = 1;
}

}  // namespace pl
