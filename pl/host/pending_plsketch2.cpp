#include "pl/host/pending_plsketch2.h"

#include "sketch/chem/records/atom.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"

namespace {

template <typename Change>
void ForEachAtomInTree(Sketch* s, Change change) {
  if (s == nullptr) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted) != 0) continue;
    if (s->items[i].type == kObjAtom) {
      change(SkRec<SkAtom>(s, i));
      MarkObjChanged(s, i);
    }
    ForEachAtomInTree(GetObjChildSketch(s, i), change);
  }
}

}  // namespace

// Stand-in until template attaching lands.
int AttachTemplateSketch(Sketch*, Sketch*, int32_t, int32_t, int, int) { return 0; }

// Stand-in until the drawing program's display commands land.
void SetAtomNumberDisplay(Sketch* sketch, int32_t, int32_t mode) {
  if (mode == 2) return;
  ForEachAtomInTree(sketch, [mode](SkAtom* r) {
    r->flags = mode == 1 ? (r->flags | kAtomShowNumber) : (r->flags & ~kAtomShowNumber);
  });
}

// Stand-in until the drawing program's display commands land.
void SetHydrogenDisplay(Sketch* sketch, int32_t, int32_t mode) {
  ForEachAtomInTree(sketch, [mode](SkAtom* r) {
    SkAtomSetField(&r->flags, kAtomShiftHShow, 3, static_cast<uint32_t>(mode) & 3);
  });
}

// Stand-ins until the metafile services land.
int QELOpenMetafile(const SkRect*) { return 0; }
QELGlobalHandle QELCloseMetafile() { return 0; }
void QELPutMetafileComment(int32_t, const void*, int32_t) {}
QELGlobalHandle MakeSketchMetafile(Sketch*, const SkRect*, QELGlobalHandle, int32_t) { return 0; }
QELGlobalHandle QELGetMetafileCommentData(QELGlobalHandle, int32_t, int32_t* length) {
  if (length != nullptr) *length = 0;
  return 0;
}
void QELCopyMetafileToClipboard(QELGlobalHandle, int32_t, QELGlobalHandle) {}
void QELDeleteMetafile(QELGlobalHandle) {}
QELGlobalHandle QELMetafilePictToHandle(const void*) { return 0; }
int32_t QELGetMetafileBufSize(QELGlobalHandle) { return 0; }
void QELMetafileToBuf(QELGlobalHandle, void*) {}
int32_t QELOleGetMetafileBufSize(QELGlobalHandle) { return 0; }
void QELOleMetafileToBuf(QELGlobalHandle, void*) {}
QELGlobalHandle QELBufToMetafile(const void*, int32_t) { return 0; }
void WritePlaceableMetafile(int32_t, QELGlobalHandle) {}
void QELMetafileToRTF(FILE*, QELGlobalHandle) {}
