// Reading and changing one setting by id, as the PL built-ins do.
#pragma once

#include "core/styledtext/edit_text.h"

#include <cstdint>

// Gets (set == 0) or sets one setting; 1 done, 0 refused (unknown id, no
// store, a value the setting does not take). By kind: bytes use flag (form
// defaults' bytes and colours use color), words value, 308/309 real, fonts
// face, value (size) and style, headers and footers text and color (a null
// text sets only the colour). Margins (1501 to 1506) are given and read
// back in hundredths of the current ruler unit. Any pointer not used by the
// kind may be null.
int AccessSetting(int set, int32_t id, int32_t* flag, int32_t* value, double* real, char* face,
                  uint32_t* color, int32_t* style, EditTextHandle* text);
