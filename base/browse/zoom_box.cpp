// The zoom box: it ends one device pixel beyond the box's corner, so the
// box's frame does not cover it.
#include "base/browse/zoom_box.h"

#include "base/forms/form_record.h"
#include "base/forms/box_display.h"
#include "base/forms/current_object.h"
#include "base/forms/field_values.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "core/memory/global_handle.h"
#include "platform/win_types.h"
#include "base/shell/zoom_window.h"
#include "base/triggers/object_triggers.h"
#include "core/drawing/drawing_layer.h"

#include <cstdint>

// Works back from the lower right corner. If one device pixel is 8 virtual units, a box ending at
// 1000 gives a zoom box from 918 to 1008.
void GetZoomBoxRect(RECT* out, const RECT* objectRect) {
  out->right = objectRect->right + QELXVirtual(1);
  out->bottom = objectRect->bottom + QELYVirtual(1);
  out->left = out->right - kZoomBoxSide;
  out->top = out->bottom - kZoomBoxSide;
}

// The fill has to come before the diagonals, or it would paint over them.
void DrawZoomBox(const RECT* objectRect) {
  RECT r;
  GetZoomBoxRect(&r, objectRect);
  QELPenSize(0);
  QELFillStyle(0);
  QELPaintRect(&r);
  QELMoveTo(r.left, r.top);
  QELLineTo(r.right, r.bottom);
  QELMoveTo(r.right, r.top);
  QELLineTo(r.left, r.bottom);
}

// Needs the overflow flag, and counts points on the edges as hits. The trigger runs first, and its
// result 0 lets the zoom window open; the press counts as used either way.
int32_t ZoomBoxHit(FormObject* object, int32_t dataSet, POINT point) {
  if (object == nullptr || (object->flags & kObjOverflow) == 0) return 0;
  RECT r;
  GetZoomBoxRect(&r, &object->coords);
  if (point.x < r.left || point.x > r.right || point.y < r.top || point.y > r.bottom) return 0;
  if (FireObjTrigger(object, 0, 0, kTriggerZoomBox) == 0) OpenZoomWindow(object, dataSet);
  return 1;
}
