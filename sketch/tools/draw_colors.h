// The table of the eight drawing colours (white, black, red, green, blue,
// yellow, magenta, cyan) that the colour popups offer; colour numbers run
// from 1, and 9 stands for any other colour.
#pragma once

#include "platform/platform.h"

#include <cstdint>

constexpr int32_t kDrawColorCount = 8;
constexpr int32_t kOtherColorItem = 9;

// Loads the table from the program's resource data; a missing resource
// leaves the table as it was.
void LoadDrawColorTable();
// Colour n (1 to 8) of the table; black for any other number.
COLORREF GetPaletteColor(int32_t n);
// The number 1 to 8 of a colour, 0 when it is none of them.
int32_t FindPaletteColor(COLORREF colour);
// The colour popups' item of a colour: its number, 9 for any other.
int32_t ColorPopupItem(COLORREF colour);
