// Stand-in until the settings store's library joins the build: no store,
// so every id is unknown. The build leaves this file out once it is there.
#include "base/settings/settings_store.h"

void* GetSettingPtr(int32_t) { return nullptr; }

#include "base/settings/apply_settings.h"

int32_t GetSettingsRulerUnits() { return 2; }

int32_t GetUnitScale(int32_t units) { return units == 1 ? 28346 : 72000; }
