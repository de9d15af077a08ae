/*
 * Hands window display flags to the structure drawing. The two switches are written through
 * pointers the drawing supplies, while the reacting-centre mode is checked, kept here and passed
 * on by a call.
 */
#include "base/settings/window_preferences.h"

#include "sketch/view/atom_map_display.h"
#include "sketch/view/bond_rendering.h"

namespace {

int32_t g_rxnCenterDisplay = 0;

}  // namespace

// The structure drawing reads both switches as it labels the atoms.
void SetPreferenceByField_WSET_FLAGS_SHOWMAPS(int32_t on) { *GetShowAtomMapsPtr() = on != 0; }
void SetPreferenceByField_WSET_FLAGS_SHOWMARKS(int32_t on) { *GetShowInvRetMarksPtr() = on != 0; }

void SetPreferenceByField_WSET_FLAGS_RXNCENTERDISP(int32_t mode) {
  // A mode outside 0 to 3 counts as off: 4 or -1 becomes 0.
  g_rxnCenterDisplay = mode >= 0 && mode <= 3 ? mode : 0;
  SetRxnCenterDisplayMode(g_rxnCenterDisplay);
}

int32_t GetPreferenceShowMapsForTest() { return *GetShowAtomMapsPtr(); }
int32_t GetPreferenceShowMarksForTest() { return *GetShowInvRetMarksPtr(); }
int32_t GetPreferenceRxnCenterDisplayForTest() { return g_rxnCenterDisplay; }
