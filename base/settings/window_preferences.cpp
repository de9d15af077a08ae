#include "base/settings/window_preferences.h"

#include "sketch/view/bond_rendering.h"

namespace {

struct Preferences {
  int32_t showMaps = 0;
  int32_t showMarks = 0;
  int32_t rxnCenterDisplay = 0;
};

Preferences g_preferences;

}  // namespace

void SetPreferenceByField_WSET_FLAGS_SHOWMAPS(int32_t on) { g_preferences.showMaps = on != 0; }
void SetPreferenceByField_WSET_FLAGS_SHOWMARKS(int32_t on) { g_preferences.showMarks = on != 0; }

void SetPreferenceByField_WSET_FLAGS_RXNCENTERDISP(int32_t mode) {
  g_preferences.rxnCenterDisplay = mode >= 0 && mode <= 3 ? mode : 0;
  SetRxnCenterDisplayMode(g_preferences.rxnCenterDisplay);
}

int32_t GetPreferenceShowMaps() { return g_preferences.showMaps; }
int32_t GetPreferenceShowMarks() { return g_preferences.showMarks; }
int32_t GetPreferenceRxnCenterDisplay() { return g_preferences.rxnCenterDisplay; }
