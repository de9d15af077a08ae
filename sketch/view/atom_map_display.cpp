#include "sketch/view/atom_map_display.h"

namespace {
int32_t g_showAtomMaps = 1;
int32_t g_showInvRetMarks = 1;
}  // namespace

int32_t* GetShowAtomMapsPtr() { return &g_showAtomMaps; }
int32_t* GetShowInvRetMarksPtr() { return &g_showInvRetMarks; }
