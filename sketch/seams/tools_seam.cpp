// Headless stand-in of the editing tools: no current tool, no attributes.
#include "sketch/seams/tools_seam.h"

#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/chem/dialogs/bracket_dialog.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/records/sgroup_drawing.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/tools/bond_tool_click.h"
#include "sketch/tools/chem_drawing_tools.h"
#include "sketch/model/sketch.h"
#include "sketch/query3d/commands3d.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cstdlib>

void EndCurrentToolAction() {}

void CopyPenAttrs(Sketch* ds, int32_t di, Sketch* ss, int32_t si) {
  // The headers are accessed directly below, so both indexes must be valid and both items must
  // hold a record; otherwise nothing is copied.
  if (!SkValidItem(ds, di) || !SkValidItem(ss, si) || !ds->items[di].rec || !ss->items[si].rec) return;
  SkObjHeader* d = SkRec<SkObjHeader>(ds, di);
  const SkObjHeader* s = SkRec<SkObjHeader>(ss, si);
  d->penWidth = s->penWidth;
  d->penWidthUnit = s->penWidthUnit;
  d->penStyle = s->penStyle;
  d->penColor = s->penColor;
}

namespace {
// Selects the items whose whole box lies in r, edges included. Only an item that does not fit is
// searched through its child sketch, so a group that fits is selected as one and its members stay
// unmarked.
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
      // The recursive call stands on the left of the ||; the other way round, later groups would
      // be skipped once anything was selected.
      any = SelectInside(c, r) || any;
    }
  }
  return any;
}
}  // namespace

int TrackSelectionRect(Sketch* s, SkPoint start) {
  SkPoint p = start;
  while (NextDragPoint(&p)) {
  }
  // A drag may run in any direction: from (50, 80) to (10, 20) it gives {10, 20, 50, 80}.
  SkRect r = SkNormalRect(SkRect{start.x, start.y, p.x, p.y});
  return SelectInside(s, r) ? 1 : 0;
}

namespace {
int32_t g_finishDataEntries = 0;
}  // namespace

void FinishDataEntry(Sketch*, int32_t) { ++g_finishDataEntries; }
void RestoreDefaultFontSpec() {}
int32_t StubFinishDataEntryCount() { return g_finishDataEntries; }
