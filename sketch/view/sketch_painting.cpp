// Walking a sketch tree to draw it: every object whose stored bounds meet
// the clip rectangle (containers tested and drawn as a whole), then, for
// window painting, the selection marks, reaction labels and hover mark on
// top of everything; and redrawing or erasing single objects.
#include "sketch/view/object_drawing.h"
#include "core/ole/ole1_server.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/hover.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/bond_rendering.h"
#include "sketch/view/window_stack.h"
#include "sketch/reactions/reaction_components.h"

namespace {
int g_metafileDrawing = 0;

bool Meets(const SkRect& a, const SkRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

int MarkOne(Sketch* sketch, int32_t item) {
  DrawSelectionMarks(sketch, item);
  return 1;
}

int g_groupsByItem = 0;

// A molecule group in a paint of part of the window, drawn item by item:
// only its items that meet the clip. Drawn whole it shows the same there,
// as long as nothing but its items is drawn for it (no crop, no dragged
// picture, normal drawing); false when it must be drawn whole.
bool DrawGroupItemsInClip(Sketch* sketch, int32_t item, int32_t mode, const SkRect& clip) {
  if (!g_groupsByItem || mode != kDrawNormal || SkType(sketch, item) != kObjMolGroup) return false;
  if ((sketch->items[item].flags & kItemHasCrop) || SkHeader(sketch, item)->savedScreen) return false;
  Sketch* child = GetObjChildSketch(sketch, item);
  if (!child) return false;
  // Stale boxes would hide items that show in the clip.
  for (int32_t k = 0; k < child->itemCount; ++k) RecalcObjBoundsIfStale(child, k);
  RecalcObjBoundsIfStale(sketch, item);
  DrawMatchingObjects(child, 0, mode, &clip, 0);
  return true;
}
}  // namespace

void SetPaintGroupsByItem(int on) { g_groupsByItem = on ? 1 : 0; }

int IsMetafileDrawing() { return g_metafileDrawing; }
void SetMetafileDrawing(int on) { g_metafileDrawing = on ? 1 : 0; }

int PenIsBackground() {
  QELPenState pen;
  QELGetPenState(&pen);
  COLORREF background;
  QELGetBackground(&background);
  return pen.colour == background;
}

void DrawSegment(SkPoint a, SkPoint b) {
  QELMoveTo(a.x, a.y);
  QELLineTo(b.x, b.y);
}

void DrawMatchingObjects(Sketch* sketch, uint32_t filter, int32_t mode, const SkRect* clip, int finalPass) {
  if (!sketch) return;
  SkIterator* it = CreateSkIterator(sketch, 1, filter);
  if (!it) return;
  Sketch* level = nullptr;
  for (int32_t item = SkIterNextMatch(it, &level); item >= 0; item = SkIterNextMatch(it, &level)) {
    if (clip) {
      const SkRect& b = SkHeader(level, item)->bounds;
      if (b.right - b.left + 1 <= 0 || !Meets(b, *clip)) continue;
      if (DrawGroupItemsInClip(level, item, mode, *clip)) continue;
    }
    DrawObject(level, item, mode);
  }
  FreeSkIterator(it);
  if (!finalPass) return;
  ForEachObjDeep(sketch, MarkOne, kItemSelected, 1);
  if (AreReactionLabelsShown()) DrawReactionLabels(sketch);
  RedrawHoverAfterPaint();
}

void PaintSketch(Sketch* sketch, int32_t mode, const SkRect* clip) {
  DrawMatchingObjects(sketch, 0, mode, clip, 1);
  SetRxnCenterDisplayOverride(-1);
}

void DrawSketchObjects(Sketch* sketch, int32_t mode, const SkRect* clip) {
  DrawMatchingObjects(sketch, 0, mode, clip, 0);
}

void RedrawObject(Sketch* sketch, int32_t item) {
  if (!SkValidItem(sketch, item)) return;
  CalcObjectBounds(sketch, item);
  DrawObject(sketch, item, kDrawNormal);
  sketch->flags |= kSketchModified;
  sketch->items[item].flags &= ~kItemChanged;
  if (sketch->items[item].flags & kItemSelected) DrawSelectionMarks(sketch, item);
  NotifyOle1ServerDoc(GetSketchWindow(), 5);
}

void RedrawMarkedObjects(Sketch* sketch, uint32_t filter) {
  if (!sketch) return;
  SkIterator* it = CreateSkIterator(sketch, 1, filter);
  if (it) {
    Sketch* level = nullptr;
    for (int32_t item = SkIterNextDeep(it, &level); item >= 0; item = SkIterNextDeep(it, &level))
      CalcObjectBounds(level, item);
    FreeSkIterator(it);
  }
  DrawMatchingObjects(sketch, filter, kDrawNormal, nullptr, 1);
  sketch->flags |= kSketchModified;
  it = CreateSkIterator(sketch, 1, filter);
  if (it) {
    Sketch* level = nullptr;
    for (int32_t item = SkIterNextDeep(it, &level); item >= 0; item = SkIterNextDeep(it, &level))
      level->items[item].flags &= ~kItemChanged;
    FreeSkIterator(it);
  }
  NotifyOle1ServerDoc(GetSketchWindow(), 5);
}

void EraseObject(Sketch* sketch, int32_t item) {
  if (!SkValidItem(sketch, item) || !sketch->items[item].rec) return;
  int32_t type = SkType(sketch, item);
  if (type == kObjMeta || type == kObjOle) {
    SkRect b = SkHeader(sketch, item)->bounds;
    InflateByHandle(&b);
    RECT r{b.left, b.top, b.right, b.bottom};
    QELEraseRect(&r);
  } else {
    QELPenState pen;
    QELGetPenState(&pen);
    COLORREF background;
    QELGetBackground(&background);
    QELSetPenColor(&background);
    QELSetFillColor(&background);
    DrawObject(sketch, item, kDrawWidths);
    QELSetPenColor(&pen.colour);
  }
  MarkObjChanged(sketch, item);
}
