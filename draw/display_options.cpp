/*
 * Keeps the program's display switches in step with the sketch window; the two flags are stored as
 * 0 or 1 in variables that belong to the view.
 */
#include "draw/display_options.h"

#include "sketch/seams/shell_seam.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/atom_map_display.h"

namespace {

int32_t g_reactCenterDisplay = 3;

}  // namespace

void SetShowAtomMaps(int32_t on) { *GetShowAtomMapsPtr() = on ? 1 : 0; }

void SetShowInvRetMarks(int32_t on) { *GetShowInvRetMarksPtr() = on ? 1 : 0; }

void SetReactCenterDisplay(int32_t mode) {
  // Returns before either copy is written, so a mode of 4 changes neither this variable nor the
  // renderer's.
  if (mode < 0 || mode > 3) return;
  g_reactCenterDisplay = mode;
  // The bond renderer keeps its own copy of the mode.
  SetRxnCenterDisplayMode(mode);
}
int32_t* GetReactCenterDisplayPtr() { return &g_reactCenterDisplay; }

void CopyWindowDisplayOptions() {
  SetShowInvRetMarks(GetWindowShowInvRetMarks());
  SetShowAtomMaps(GetWindowShowAtomMaps());
  SetReactCenterDisplay(GetWindowRxnCenterDisplay());
}
