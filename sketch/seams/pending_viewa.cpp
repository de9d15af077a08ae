// Stand-ins for operations built elsewhere; weak, so the real ones win.
#include "sketch/seams/pending_viewa.h"

#include "core/styledtext/edit_text.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include <cstring>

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

// Stand-ins until the renderers land.
__attribute__((weak)) void UpdateAtomBounds(Sketch* s, int32_t atom) {
  if (!SkValidItem(s, atom) || SkType(s, atom) != kObjAtom) return;
  auto* a = SkRec<SkAtom>(s, atom);
  a->hdr.bounds = {a->xInt, a->yInt, a->xInt, a->yInt};
}
__attribute__((weak)) void CalcChiralFlagBounds(Sketch*, int32_t) {}
__attribute__((weak)) void MeasureNoStruct(Sketch*, int32_t) {}
__attribute__((weak)) void CalcRGroupLabelBounds(Sketch*, int32_t) {}
__attribute__((weak)) void CalcRLogicBounds(Sketch*, int32_t) {}
__attribute__((weak)) int IsArcStraight(const SkGraphicRec*) { return 0; }
__attribute__((weak)) void CurvedArrowCorners(Sketch* s, int32_t item, POINT corners[4]) {
  SkRect g = {0, 0, 0, 0};
  GetObjBounds(s, item, &g);
  corners[0] = {g.left, g.top};
  corners[1] = {g.left, g.top};
  corners[2] = {g.right, g.bottom};
  corners[3] = {g.right, g.bottom};
}
__attribute__((weak)) void DrawSketchObjects(Sketch*, int32_t, const SkRect*) {}
__attribute__((weak)) void DrawMatchingObjects(Sketch*, uint32_t, int32_t, const SkRect*, int) {}
