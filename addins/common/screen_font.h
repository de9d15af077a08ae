// The font choice of the add-ins' dialogs: a face, a size in tenths of a
// point and the style bits 1 bold and 2 italic, chosen among the screen
// fonts in the font dialog of the program the add-in is loaded into.
#pragma once

#include "platform/fonts.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>

struct ScreenFont {
  std::string face;
  int32_t size = 0;    // tenths of a point
  uint32_t style = 0;  // 1 bold, 2 italic
};

// The font dialog for screen fonts on *font (LOGFONT in and out); after OK
// the size chosen in tenths of a point. False when cancelled (nothing
// changed).
bool ChooseScreenFont(HWND owner, LOGFONTA* font, int32_t* tenthsOfPoint);

// The dialog opened on the font: face cut to 31 characters, height
// -(pixels per inch x whole points) / 72, weight 700 for bold, italic.
// After OK the font holds the chosen size, the face and the style (1 when
// the weight is exactly 700, plus 2 for italic); false when cancelled.
bool PickScreenFont(HWND owner, ScreenFont* font);

// "%s, %ld point" of the face and the whole points, with ", bold" and
// ", italic" for the style bits.
std::string FontDescription(const std::string& face, int32_t size, uint32_t style);
