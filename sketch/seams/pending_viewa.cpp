// The text-alignment stand-ins of pending_viewa.h.
#include "sketch/seams/pending_viewa.h"

#include "core/styledtext/edit_text.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include <cstring>

namespace {
void SetAlignBits(Sketch* s, int32_t item, uint32_t keep, uint32_t bits) {
  if (!SkValidItem(s, item) || !s->items[item].rec) return;
  EditTextHandle t = GetTextObjText(s, item);
  if (!t) return;
  QELEditTextSetAlign(t, (QELEditTextGetAlign(t) & keep) | bits);
}
}  // namespace

// Stand-ins until the text styles of the selection attributes land.
void SetTextObjHAlign(Sketch* s, int32_t item, int32_t align) {
  SetAlignBits(s, item, ~7u, static_cast<uint32_t>(align) & 7u);
}
void SetTextObjVAlign(Sketch* s, int32_t item, int32_t align) {
  SetAlignBits(s, item, ~0x70u, static_cast<uint32_t>(align) & 0x70u);
}
