// Headless stand-in of the editing tools: no current tool, no attributes.
#include "sketch/seams/tools_seam.h"

#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/tools/bond_tool_click.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/model/sketch.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

void EndCurrentToolAction() {}
void DeselectUnselectable(Sketch*) {}
namespace {
int32_t g_modalTool = 0;
}  // namespace
void SetModalTool(int32_t tool) { g_modalTool = tool; }
int32_t GetActiveTool() { return g_modalTool ? g_modalTool : GetCurrentTool(); }
// Without a palette the window just takes the tool.
void SelectTool(QELWindowRecord* w, int32_t tool, int32_t) {
  if (!w) return;
  PushSketchWindow(w);
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    d->toolId = tool;
    UnlockSketchWindowData();
  }
  PopSketchWindow();
}
void SelectPaletteTool(int32_t) {}
void MarkSubsketchHoldsStructure(Sketch*) {}
void GroupSplitModelFragments(Sketch*) {}
int UndoActiveTextEdit() { return 0; }
int AttachDataToolUndo(Sketch*) { return 0; }
void NoteUndoSnapshotTaken(Sketch*) { BracketEditUndoSaved(); }
void RestoreToolStatesAfterUndo() { BracketEditUndoRestored(); }

void CopyPenAttrs(Sketch* ds, int32_t di, Sketch* ss, int32_t si) {
  if (!SkValidItem(ds, di) || !SkValidItem(ss, si) || !ds->items[di].rec || !ss->items[si].rec) return;
  SkObjHeader* d = SkRec<SkObjHeader>(ds, di);
  const SkObjHeader* s = SkRec<SkObjHeader>(ss, si);
  d->penWidth = s->penWidth;
  d->penWidthUnit = s->penWidthUnit;
  d->penStyle = s->penStyle;
  d->penColor = s->penColor;
}

namespace {
int32_t g_labelling = -1;
void DeselectTree(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    s->items[i].flags &= ~kItemSelected;
    if (Sketch* c = GetObjChildSketch(s, i)) DeselectTree(c);
  }
}
}  // namespace

int32_t FindSnapObject(Sketch* s, int32_t, int32_t kind, SkPoint* p, Sketch** level) {
  if (!s || !p || kind != kObjAtom) return -1;
  return FindSnapAtom(s, p, level);
}
int32_t FindBondAtPoint(Sketch* s, int32_t, SkPoint p, Sketch** level) { return FindBondInTree(s, p, level); }
void DeselectAll(Sketch* s) { DeselectTree(s); }
int SelectSketchObject(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i)) return 0;
  s->items[i].flags |= kItemSelected;
  return 1;
}
void ToggleSelection(Sketch* s, int32_t i) {
  if (SkValidItem(s, i)) s->items[i].flags ^= kItemSelected;
}
void MarkAtomLabelling(Sketch*, int32_t atom) { g_labelling = atom; }
void UnmarkAtomLabelling() { g_labelling = -1; }
int32_t StubLabellingAtom() { return g_labelling; }
