// Reading the form defaults by setting id, with the value a missing store
// gives (zero, black, an empty font), so that objects made before the store
// exists are still whole.
#pragma once

#include "base/settings/form_font.h"
#include "platform/win_types.h"

#include <cstdint>

int32_t FormDefaultInt(int32_t id);
COLORREF FormDefaultColor(int32_t id);
void FormDefaultFont(int32_t id, FormFont* out);
