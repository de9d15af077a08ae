// The table behind PL window ids.
#include "sketch/view/pl_window_table.h"

namespace {
// The index is the id less kPLFirstWindowID, and null marks a free slot. The table stores bare
// pointers and deletes nothing, so a window has to be unregistered before its record goes away.
QELWindowRecord* g_windows[kPLWindowSlots] = {};
int g_colorByAtoms = 0;
int g_structureOnly = 0;
}  // namespace

int32_t RegisterPLWindow(QELWindowRecord* window) {
  if (window == nullptr) return 0;
  // Looking first keeps one slot per window: registering it again returns the id it already has.
  int32_t existing = PLWindowToID(window);
  if (existing != 0) return existing;
  for (int32_t slot = 0; slot < kPLWindowSlots; ++slot) {
    // The lowest free slot wins, so ids are reused: with 31010 and 31011 taken, releasing 31010
    // makes it the next id given out.
    if (g_windows[slot] == nullptr) {
      g_windows[slot] = window;
      return kPLFirstWindowID + slot;
    }
  }
  return 0;
}

void UnregisterPLWindow(QELWindowRecord* window) {
  if (window == nullptr) return;
  for (QELWindowRecord*& w : g_windows)
    if (w == window) w = nullptr;
}

QELWindowRecord* PLIDToWindow(int32_t id) {
  if (id < kPLFirstWindowID || id >= kPLFirstWindowID + kPLWindowSlots) return nullptr;
  return g_windows[id - kPLFirstWindowID];
}

int32_t PLWindowToID(const QELWindowRecord* window) {
  // Without this test null would match the first free slot and return its id.
  if (window == nullptr) return 0;
  for (int32_t slot = 0; slot < kPLWindowSlots; ++slot)
    if (g_windows[slot] == window) return kPLFirstWindowID + slot;
  return 0;
}

void SetPLWindowSlotForTest(int32_t id, QELWindowRecord* window) {
  if (id >= kPLFirstWindowID && id < kPLFirstWindowID + kPLWindowSlots)
    g_windows[id - kPLFirstWindowID] = window;
}

void SetRotationDrawOptions(int colorByAtoms, int structureOnly) {
  g_colorByAtoms = colorByAtoms;
  g_structureOnly = structureOnly;
}
int GetRotationColorByAtoms() { return g_colorByAtoms; }
int GetRotationStructureOnly() { return g_structureOnly; }
