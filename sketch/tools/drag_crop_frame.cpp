// Dragging the edges of an object's crop frame.
#include "sketch/tools/drag_selection.h"

#include "core/drawing/drawing_layer.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/tools/hit_testing.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/shape_rubber_band.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/object_drawing.h"

#include <algorithm>

namespace {
// Runs a modal drag that moves the chosen edges of an item's crop frame with the mouse. Each new
// point gives a frame through MovedFrame, which is stored in the item at once so that its drag
// image shows the new crop. Image and frame are drawn in pairs, the second drawing taking the
// first off the screen, so both must be repeated with unchanged geometry before anything is
// altered.
constexpr int32_t kDragImageMode = 5;

bool Same(const SkRect& a, const SkRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The dragged edges follow the point, each kept between the limit's sides.
SkRect MovedFrame(SkRect r, int32_t handle, SkPoint p, const SkRect& limit) {
  // A corner handle carries two bits and so moves two edges. The max keeps clamp's bounds in order
  // when the inset limit has turned inside out: sides 100 and 104 inset by 3 give 103 and 101, and
  // the edge then stays at 103.
  if (handle & kHandleLeft) r.left = std::clamp(p.x, limit.left, std::max(limit.left, limit.right));
  if (handle & kHandleRight) r.right = std::clamp(p.x, limit.left, std::max(limit.left, limit.right));
  if (handle & kHandleTop) r.top = std::clamp(p.y, limit.top, std::max(limit.top, limit.bottom));
  if (handle & kHandleBottom) r.bottom = std::clamp(p.y, limit.top, std::max(limit.top, limit.bottom));
  return r;
}
}  // namespace

void DragCropFrame(Sketch* s, int32_t item, int32_t handle) {
  if (!s || item < 0 || item >= s->itemCount || !s->items[item].rec) return;
  DrawSelectionMarks(s, item);
  EraseObject(s, item);
  QELPenSize(0);
  QELPenStyle(0);
  BeginDragTracking();
  SetToolCursor(kCursorCrossHair);
  SkRect frame{};
  GetObjCropRect(s, item, &frame);
  SkRect limit{};
  GetObjBoundingBox(s, item, &limit);
  limit = SkNormalRect(limit);
  int32_t ix = QELXVirtual(2), iy = QELYVirtual(2);
  limit = SkRect{limit.left + ix, limit.top + iy, limit.right - ix, limit.bottom - iy};
  DrawObject(s, item, kDragImageMode);
  DrawRubberShape(kShapeCropFrame, frame);
  SkPoint p{};
  for (int moving = 1; moving;) {
    // The body still runs when this answers 0, so the last point counts too.
    moving = NextDragPoint(&p);
    SkRect next = MovedFrame(frame, handle, p, limit);
    if (Same(next, frame)) continue;
    // The old frame and image go before SetObjCropRect, while the item still has the crop they
    // were drawn with.
    DrawRubberShape(kShapeCropFrame, frame);
    DrawObject(s, item, kDragImageMode);
    frame = next;
    SetObjCropRect(s, item, frame);
    DrawObject(s, item, kDragImageMode);
    DrawRubberShape(kShapeCropFrame, frame);
  }
  DrawRubberShape(kShapeCropFrame, frame);
  DrawObject(s, item, kDragImageMode);
  EndDragTracking();
  SetToolCursor(kCursorFrameArrow);
  MarkObjChanged(s, item);
  s->items[item].flags |= kItemNewFlags;
}
