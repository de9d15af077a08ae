// Stand-in of the PL host's window ids: a table of ten windows.
#include "sketch/seams/pl_seam.h"

namespace {
int g_compactCoordsOptional = 1;
}

int CompactCoordsOptional() { return g_compactCoordsOptional; }
void StubSetCompactCoordsOptional(int answer) { g_compactCoordsOptional = answer; }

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
