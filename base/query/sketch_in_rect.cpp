// A structure drawn into a rectangle of a dialog. The sketch is first
// scaled in the current form window, whose virtual units and atom-map
// settings a form box would use, so it looks as it would in a box; its
// bounding box is then mapped onto the dialog's rectangle, keeping its
// aspect ratio, so any structure fills the picture.
#include "base/query/sketch_in_rect.h"

#include "base/forms/sketch_handles.h"
#include "base/settings/window_settings.h"
#include "base/shell/form_window_stack.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "sketch/view/geometry_ops.h"
#include "vokalib/corelib/structure_display.h"

void DrawSketchInRect(QELWindowRecord* window, const RECT* rect, QELGlobalHandle sketch) {
  if (window == nullptr || rect == nullptr || sketch == 0) return;

  FormWindowRecord* form = PushFormWindow(GetCurFormWindow());
  QELSetVirtualOn();
  RECT area = *rect;
  QELLocalToVirtualRect(&area);
  WindowSettingsCallback();
  // The picture scales a copy: the caller's structure may still be stored.
  QELGlobalHandle copy = CopySketchHandle(sketch);
  ScaleSketch(copy, &area);
  RECT bounds{};
  int measured = copy != 0 && GetSketchBoundingBox(copy, &bounds);
  PopFormWindow(form);

  if (!QELPushWindow(window)) {
    DeleteSketchHandle(copy);
    return;
  }
  QELEraseRect(rect);
  if (measured && bounds.right > bounds.left && bounds.bottom > bounds.top) {
    RECT inset = *rect;
    InflateRect(&inset, -1, -1);
    SkRect fitted{inset.left, inset.top, inset.right, inset.bottom};
    RectFixAspect(&fitted, SkRect{bounds.left, bounds.top, bounds.right, bounds.bottom});
    RECT shape{fitted.left, fitted.top, fitted.right, fitted.bottom};
    RECT picture{};
    QELCenterRectInRect(&picture, rect, &shape);
    QELSetVirtualCoords(window, &picture, &bounds);
    QELSetVirtualOn();
    // Labels are measured again in the picture's own mapping, so that the
    // bonds end at the labels as they are drawn here.
    ReadySketch(copy);
    QELGetClipArea(nullptr);
    QELIntersectClipRect(&bounds);
    DrawSketch(copy);
    QELSetClipArea(nullptr);
    QELSetVirtualOff();
  }
  QELPopWindow();
  DeleteSketchHandle(copy);
}
