// Operations the view code calls that another part of the program builds;
// each has a small stand-in until then.
#pragma once

#include "sketch/view/font_spec.h"

// Face unless empty, size unless -1, the style bits of the source's mask,
// alignment. Stand-in until the font merging of the selection attributes
// lands.
void MergeFontSpecInto(FontSpec* dst, const FontSpec* src);
