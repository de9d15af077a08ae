// Numbers shown in dialog fields: the test for number text and the
// conversion between '.' and the locale's decimal character.
#pragma once

#include <cstdint>

// Modes: 1 with '.' as decimal character, 2 with the locale's.
int QELIsNumberText(const char* text, int32_t mode);
// Mode 1 turns '.' into the decimal character, mode 2 the decimal character
// into '.'; non-zero when the text was a number, else 0 and no change.
int QELConvertDecimal(char* text, int32_t mode);
