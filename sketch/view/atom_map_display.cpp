/*
 * Two process-wide flags handed out by pointer, so callers read and write them directly.
 */
#include "sketch/view/atom_map_display.h"

namespace {
int32_t g_showAtomMaps = 1;
int32_t g_showReactionMarks = 1;
}  // namespace

int32_t* GetShowAtomMapsPtr() { return &g_showAtomMaps; }
int32_t* GetShowReactionMarksPtr() { return &g_showReactionMarks; }
