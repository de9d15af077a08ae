// Headless stand-in of the editing tools: no current tool, no attributes.
#include "sketch/seams/tools_seam.h"

#include "sketch/model/obj_header.h"
#include "sketch/model/sketch.h"

void EndCurrentToolAction() {}
void DeselectUnselectable(Sketch*) {}
void SetModalTool(int32_t) {}
void SelectPaletteTool(int32_t) {}
void MarkSubsketchHoldsStructure(Sketch*) {}
void GroupSplitModelFragments(Sketch*) {}
int UndoActiveTextEdit() { return 0; }
int AttachDataToolUndo(Sketch*) { return 0; }
void NoteUndoSnapshotTaken(Sketch*) {}
void RestoreToolStatesAfterUndo() {}

void CopyPenAttrs(Sketch* ds, int32_t di, Sketch* ss, int32_t si) {
  if (!SkValidItem(ds, di) || !SkValidItem(ss, si) || !ds->items[di].rec || !ss->items[si].rec) return;
  SkObjHeader* d = SkRec<SkObjHeader>(ds, di);
  const SkObjHeader* s = SkRec<SkObjHeader>(ss, si);
  d->penWidth = s->penWidth;
  d->penWidthUnit = s->penWidthUnit;
  d->penStyle = s->penStyle;
  d->penColor = s->penColor;
}
