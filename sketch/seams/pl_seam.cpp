// Stand-in of the PL host's window ids: a table of ten windows.
#include "sketch/seams/pl_seam.h"

namespace {
void* g_windows[10] = {};
}

void* PLIDToWindow(int32_t id) {
  if (id < kPLFirstWindowID || id >= kPLFirstWindowID + 10) return nullptr;
  return g_windows[id - kPLFirstWindowID];
}

void StubRegisterPLWindow(int32_t id, void* window) {
  if (id >= kPLFirstWindowID && id < kPLFirstWindowID + 10) g_windows[id - kPLFirstWindowID] = window;
}

namespace {
int g_colorByAtoms = 0;
int g_structureOnly = 0;
}  // namespace
void SetRotationDrawOptions(int colorByAtoms, int structureOnly) {
  g_colorByAtoms = colorByAtoms;
  g_structureOnly = structureOnly;
}
int GetRotationColorByAtoms() { return g_colorByAtoms; }
int GetRotationStructureOnly() { return g_structureOnly; }
