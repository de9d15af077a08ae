// Merging a font description into another: the source sets what it
// carries (a face, a size, the style bits of its mask, the alignment) and
// leaves the rest of the destination alone.
#pragma once

#include "sketch/view/font_description.h"

void MergeFontSpecInto(FontSpec* dst, const FontSpec* src);
