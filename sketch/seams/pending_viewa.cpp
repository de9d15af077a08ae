// Stand-ins for operations built elsewhere; weak, so the real ones win.
#include "sketch/seams/pending_viewa.h"

#include <cstring>

// Stand-in until the font merging of the selection attributes lands.
__attribute__((weak)) void MergeFontSpecInto(FontSpec* dst, const FontSpec* src) {
  if (!dst || !src) return;
  if (src->faceName[0]) {
    std::strncpy(dst->faceName, src->faceName, 32);
    dst->faceName[32] = 0;
  }
  if (src->fontSize != -1) dst->fontSize = src->fontSize;
  dst->fontStyle = (dst->fontStyle & ~src->fontStyleMask) | (src->fontStyle & src->fontStyleMask);
  dst->fontAlign = src->fontAlign;
}
