// Headless stand-in of residue expansion: nothing is expanded.
#include "sketch/seams/residue_seam.h"

#include "sketch/model/sketch.h"

#include <vector>

namespace {
// Grows with each call until StubResetResidueSeam; the sketch pointers are only recorded, not
// owned.
std::vector<ResidueExpansionCall> g_calls;
}  // namespace

// Counts the items of this level only, not those in child sketches. A null sketch is recorded too,
// with 0 selected.
int ExpandSelectedResidues(Sketch* s) {
  int32_t selected = 0;
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (s->items[i].flags & kItemSelected) ++selected;
  g_calls.push_back({s, selected});
  return 1;
}

int32_t StubResidueExpansionCount() { return static_cast<int32_t>(g_calls.size()); }
ResidueExpansionCall StubResidueExpansionCall(int32_t k) {
  if (k < 0 || k >= StubResidueExpansionCount()) return {nullptr, 0};
  return g_calls[static_cast<size_t>(k)];
}
void StubResetResidueSeam() { g_calls.clear(); }
