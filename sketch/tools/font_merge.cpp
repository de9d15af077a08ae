// Font descriptions from dialogs and menus carry only what the user set:
// an empty face and size -1 mean "keep", and the mask says which style
// bits are meant.
#include "sketch/tools/font_merge.h"

#include <cstring>

void MergeFontSpecInto(FontSpec* dst, const FontSpec* src) {
  if (!dst || !src) return;
  if (src->faceName[0]) {
    std::strncpy(dst->faceName, src->faceName, 32);
    dst->faceName[32] = 0;
  }
  if (src->fontSize != -1) dst->fontSize = src->fontSize;
  dst->fontStyle = (dst->fontStyle & ~src->fontStyleMask) | (src->fontStyle & src->fontStyleMask);
  dst->fontAlign = src->fontAlign;
}
