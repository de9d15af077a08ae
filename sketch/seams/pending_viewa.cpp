// Stand-ins for operations built elsewhere; weak, so the real ones win.
#include "sketch/seams/pending_viewa.h"

#include "sketch/chem/records/atom.h"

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

// Stand-in until the atom label rules land.
__attribute__((weak)) int AtomRecLabelShown(const SkAtom* atom) {
  if (!atom) return 0;
  return atom->element != kElemCarbon || atom->bondCount == 0 || atom->alias || (atom->flags & kAtomShowCarbon) ? 1 : 0;
}
