// The 3D view switches.
#include "sketch/tools/rotate_tools.h"

#include "core/drawing/drawing_targets.h"
#include "core/framework/input_and_timers.h"
#include "core/menus/menu_table.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/query3d/layout3d.h"
#include "sketch/query3d/menu3d.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/rotation_centre.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

// Stores the flag as 0 or 1 and leaves the selection, rotation centre and cursor alone;
// Set3DRotateFlag handles those when the 2D rotate tool is active.
void Store3DRotateFlag(int on) {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return;
  d->rotate3D = on ? 1 : 0;
  UnlockSketchWindowData();
  // Then the window is made the drawing target once and let go again; a
  // window that could not be pushed is not popped, as that would end the
  // target of whoever is drawing now.
  if (QELPushWindow(GetSketchWindow())) QELPopWindow();
}

// Reads 0 when there is no window data, so switching the mode off then counts as no change in
// Set3DRotateFlag.
int Is3DRotateMode() {
  int on = 0;
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    on = d->rotate3D;
    UnlockSketchWindowData();
  }
  return on;
}

void Set3DRotateFlag(int on) {
  // Any nonzero value becomes 1, so that the comparison with the stored flag recognises an
  // unchanged mode.
  on = on ? 1 : 0;
  if (Is3DRotateMode() == on) return;
  if (GetActiveTool() != tid::k2DRotate) {
    Store3DRotateFlag(on);
    return;
  }
  // With the rotate tool active the switch takes effect at once. The lock is held to the end
  // because the sketch taken from the data is used until the cursor is updated.
  SketchWindowData* d = LockSketchWindowData();
  if (!d) return;
  Sketch* s = d->sketch;
  if (s) DeselectAll(s);
  d->rotate3D = on;
  // A 3D drag takes its centre from the rotation frame, so the marker is hidden; a turn in the
  // plane reads the placed centre, so leaving 3D places it anew.
  if (on) {
    HideRotationCentreMarker();
  } else {
    SetRotationCentrePending(1);
    PlaceRotationCentre(s);
  }
  if (s) SketchStructureChanged(s, GetEffectiveTool());
  POINT m{};
  QELGetMousePos(&m);
  if (s) UpdateToolCursor(s, SkPoint{m.x, m.y}, GetCurrentTool());
  UnlockSketchWindowData();
}

void StoreMeasureFlag(int on) {
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    d->measure3D = on ? 1 : 0;
    UnlockSketchWindowData();
  }
}

void Set3DMeasureMode(int on) {
  on = on ? 1 : 0;
  // The menu check is set before the early return, so it matches the request even when the mode
  // does not change.
  QELCheckMenuItem(kCmd3DMeasure, on);
  if (Get3DMeasureMode() == on) return;
  // The new mode is stored, and its lock released, before the features are marked changed.
  StoreMeasureFlag(on);
  SketchWindowData* d = LockSketchWindowData();
  if (!d) return;
  if (d->sketch) MarkMeasuredFeatures(d->sketch);
  UnlockSketchWindowData();
}

// Walks the tree depth first and returns 1 if it marked anything, which tells the level above to
// mark the group too. A measured feature two groups deep thus marks itself and both groups.
int MarkMeasuredFeatures(Sketch* s) {
  int any = 0;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    // Points, centroids, normals and exclusion spheres show no measurement.
    bool measured = Is3DFeature(s, i) && Sk3DClassOf(s->items[i].type) >= 5;
    Sketch* child = GetObjChildSketch(s, i);
    // The child is searched even when the item itself is measured, so nested features are not
    // skipped.
    bool holds = child && MarkMeasuredFeatures(child);
    if (measured || holds) {
      MarkObjChanged(s, i);
      any = 1;
    }
  }
  return any;
}
