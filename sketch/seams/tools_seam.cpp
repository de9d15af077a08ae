// Headless stand-in of the editing tools: no current tool, no attributes.
#include "sketch/seams/tools_seam.h"

#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/tools/bond_tool_click.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/model/sketch.h"
#include "sketch/query3d/commands3d.h"
#include "sketch/seams/mouse_track_seam.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

namespace {
int32_t g_modalTool = 0;
}  // namespace

void EndCurrentToolAction() {}
void DeselectUnselectable(Sketch*) {}
void SetModalTool(int32_t tool) {
  int32_t old = g_modalTool;
  g_modalTool = tool;
  if (old == 1134 && tool != 1134) ReselectBasisEditObject();
}
int32_t GetModalTool() { return g_modalTool; }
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

namespace {
int g_menusDisabled = 0;
int32_t GroupAtPoint(Sketch* s, SkPoint p) {
  for (int32_t i = s ? s->itemCount - 1 : -1; i >= 0; --i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted) || s->items[i].type != kObjMolGroup) continue;
    SkRect r;
    GetObjBoundingBox(s, i, &r);
    r = SkNormalRect(r);
    if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom) return i;
  }
  return -1;
}
bool SelectInside(Sketch* s, const SkRect& r) {
  bool any = false;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    SkRect b;
    GetObjBoundingBox(s, i, &b);
    b = SkNormalRect(b);
    if (b.left >= r.left && b.right <= r.right && b.top >= r.top && b.bottom <= r.bottom) {
      s->items[i].flags |= kItemSelected;
      any = true;
    } else if (Sketch* c = GetObjChildSketch(s, i)) {
      any = SelectInside(c, r) || any;
    }
  }
  return any;
}
}  // namespace

int32_t FindObjectAtPoint(Sketch* s, SkPoint p, uint32_t, int32_t, Sketch** level) {
  if (level) *level = nullptr;
  if (!s) return -1;
  Sketch* l = nullptr;
  SkPoint q = p;
  int32_t i = FindSnapAtom(s, &q, &l);
  if (i < 0) i = FindBondInTree(s, p, &l);
  if (i < 0) {
    i = GroupAtPoint(s, p);
    l = i >= 0 ? s : nullptr;
  }
  if (level) *level = l;
  return i;
}
void DisableSketchMenus() { g_menusDisabled = 1; }
void EnableSketchMenus() { g_menusDisabled = 0; }
int StubSketchMenusDisabled() { return g_menusDisabled; }
int TrackSelectionRect(Sketch* s, SkPoint start) {
  SkPoint p = start;
  while (NextTrackPoint(&p)) {
  }
  SkRect r = SkNormalRect(SkRect{start.x, start.y, p.x, p.y});
  return SelectInside(s, r) ? 1 : 0;
}
