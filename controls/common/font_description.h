// A box font property (TextFont, MoleculeFont) as the core's text fonts
// take it: face name, whole point size and the style bits of the core's
// edit-text fonts (1 bold, 2 italic, 4 underlined).
#pragma once

#include "platform/prop_exchange.h"

#include <cstdint>
#include <string>

constexpr int32_t kFontStyleBold = 1;
constexpr int32_t kFontStyleItalic = 2;
constexpr int32_t kFontStyleUnderline = 4;

// Each output is optional. The size is the currency value rounded to the
// nearest whole point (halves to the even one, as the currency-to-short
// conversion does) and kept within 16 bits; the three style bits are set or
// cleared and the caller's other bits stay. A weight of 700 or more is bold.
void ReadFontDescription(const VokaFontDesc& font, std::string* face, int16_t* size, int32_t* style);
