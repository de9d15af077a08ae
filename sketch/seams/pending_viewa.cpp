// Stand-ins for operations built elsewhere; weak, so the real ones win.
#include "sketch/seams/pending_viewa.h"

#include "core/styledtext/edit_text.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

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

namespace {
void SetAlignBits(Sketch* s, int32_t item, uint32_t keep, uint32_t bits) {
  if (!SkValidItem(s, item) || !s->items[item].rec) return;
  EditTextHandle t = GetTextObjText(s, item);
  if (!t) return;
  QELEditTextSetAlign(t, (QELEditTextGetAlign(t) & keep) | bits);
}
}  // namespace

// Stand-ins until the text styles of the selection attributes land.
__attribute__((weak)) void SetTextObjHAlign(Sketch* s, int32_t item, int32_t align) {
  SetAlignBits(s, item, ~7u, static_cast<uint32_t>(align) & 7u);
}
__attribute__((weak)) void SetTextObjVAlign(Sketch* s, int32_t item, int32_t align) {
  SetAlignBits(s, item, ~0x70u, static_cast<uint32_t>(align) & 0x70u);
}
