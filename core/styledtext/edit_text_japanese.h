// Shift-JIS rules of line breaking, used only on a Japanese system.
#pragma once

#include "core/styledtext/edit_text_layout.h"

#include <cstdint>

// True on a Japanese system (country 81).
bool qelJapaneseText();
// Advance of byte i while breaking: half a double-byte character for each
// of its bytes, 0 for an inserted break whose attribute is exactly 0x40.
int32_t qelJapaneseBreakAdvance(EditTextContext* c, int32_t i);
// Breaks before the overflowing byte f, moved by the line-start and
// line-end prohibitions; carry receives the width that goes to the next
// line. 1 when a break was inserted, 0 when none could be, -1 when the
// line keeps the byte (a lead byte leaves the decision to its second byte).
int qelJapaneseBreak(EditTextContext* c, int32_t f, int32_t avail, int32_t* carry);
