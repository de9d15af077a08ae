// Stand-in until the settings store lands: no store, so every id is unknown.
#include "base/forms/pending_settings.h"

void* GetSettingPtr(int32_t) { return nullptr; }
