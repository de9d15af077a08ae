// Dragging one control point of a selected object; Ctrl deletes the
// point, Alt inserts one after it.
#include "sketch/tools/select_tool.h"

#include "platform/platform.h"
#include "sketch/geometry/control_points.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/shape_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/line_joining.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/snapping.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/object_drawing.h"

namespace {

constexpr int32_t kXorOutline = 5;

bool IsPointList(int32_t type) { return type == kObjPolygon || type == kObjSpline || type == kObjSmoothSpline; }

bool KeyDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

}  // namespace

void DragControlPoint(Sketch* s, int32_t item, SkPoint press, int32_t n) {
  if (!s || item < 0 || item >= s->itemCount) return;
  int32_t type = s->items[item].type;
  DrawSelectionMarks(s, item);
  MarkObjChanged(s, item);
  if (IsPointList(type) && (KeyDown(VK_CONTROL) || KeyDown(VK_MENU))) {
    // Nothing is dragged: the point goes, or one comes after it.
    SaveUndoSnapshot();
    if (KeyDown(VK_CONTROL))
      DeletePolyPoint(s, item, n);
    else
      InsertPolyPointAfter(s, item, n - 1);
    MarkObjChanged(s, item);
    return;
  }
  EraseObject(s, item);
  BeginDragTracking();
  ForgetSnapMarker();
  bool moved = false;
  Sketch* dropLevel = nullptr;
  int32_t dropTarget = -1;
  SkPoint p{};
  DrawObject(s, item, kXorOutline);
  // The item itself is no snap target while its point moves.
  uint32_t flags = s->items[item].flags;
  s->items[item].flags |= kItemSelected;
  for (int moving = 1; moving;) {
    moving = NextDragPoint(&p);
    if (!moved) {
      if (p.x == press.x && p.y == press.y) continue;
      SaveUndoSnapshot();
      moved = true;
    }
    // The pointer is snapped before the point is set, so a dropped end
    // lies on the object it snapped to.
    dropLevel = nullptr;
    dropTarget = SnapPointToObjectOrGrid(s, kFilterUnselected, kSnapAnyGraphic, &p, &dropLevel);
    if (!dropLevel) dropTarget = -1;
    DrawObject(s, item, kXorOutline);
    SetObjCtrlPoint(s, item, n, p);
    CalcObjectBounds(s, item);
    DrawObject(s, item, kXorOutline);
  }
  DrawObject(s, item, kXorOutline);
  s->items[item].flags = flags | (s->items[item].flags & kItemChanged);
  EndDragTracking();
  HideSnapMarker();
  MarkObjChanged(s, item);
  int32_t count = GetObjPointCount(s, item);
  bool end = n == 1 || n == count;
  if (moved && type == kObjSpline && !IsObjSmoothed(s, item) && end && dropLevel == s && dropTarget >= 0) {
    ShapeSnapInfo snap{{{nullptr, -1}, {s, dropTarget}}};
    int merged = 0;
    JoinLineToNeighbours(s, item, &snap, 1, &merged);
    if (merged) CompactSketch(s, 1);
  }
}
