// A sketch drawn into a control of a PL dialog.
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "pl/host/intrinsic_locks.h"
#include "pl/host/object_handles.h"
#include "pl/host/pl_dialogs_controls.h"
#include "pl/host/sketch_pictures.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/sketch.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/object_drawing.h"

namespace pl {
namespace {

constexpr int32_t kNormalDrawing = 3;

// An all-zero rectangle selects fitting to the window; one with only some zero edges, such as 0,
// 0, 100, 50, still counts as a target.
bool IsEmpty(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

}  // namespace

void PLDrawSketchInDialog(QELWindowRecord* dialog, const RECT* rect, int32_t sketchId) {
  if (dialog == nullptr || rect == nullptr) return;
  Sketch* source = PLLockSketch(sketchId);
  if (source == nullptr) return;
  // The caller's sketch is never changed: a copy is fitted and drawn.
  Sketch* copy = DuplicateSketch(source);
  // The source stays locked only while it is copied; unlocking before the null check releases it
  // after a failed copy too.
  PLUnlockSketches(source, nullptr);
  if (copy == nullptr) return;
  SkRect bounds{};
  {
    PLWindowContextScope context;
    bounds = SketchPictureRect(copy);
    if (IsEmpty(*rect)) {
      FitSketchToWindow(copy);
    } else {
      RECT target = *rect;
      QELLocalToVirtualRect(&target);
      SkRect t{target.left, target.top, target.right, target.bottom};
      RectFixAspect(&t, bounds);
      FitSketchIntoRect(copy, t);
    }
    // Fitting changes the copy's extent, so it is measured again for the mapping below.
    bounds = SketchPictureRect(copy);
  }
  if (QELPushWindow(dialog)) {
    QELEraseRect(rect);
    RECT inner = *rect;
    // Keeps one unit free on each side: 10, 10, 110, 60 becomes 11, 11, 109, 59.
    InflateRect(&inner, -1, -1);
    RECT b{bounds.left, bounds.top, bounds.right, bounds.bottom};
    RECT placed{};
    // The picture keeps its aspect and lies centred in the control.
    SkRect fitted{inner.left, inner.top, inner.right, inner.bottom};
    RectFixAspect(&fitted, bounds);
    RECT shaped{fitted.left, fitted.top, fitted.right, fitted.bottom};
    QELCenterRectInRect(&placed, rect, &shaped);
    // Maps the copy's bounds onto the centred rectangle for PaintSketch; the mapping is switched
    // off again before the window is popped.
    QELSetVirtualCoords(dialog, &placed, &b);
    QELSetVirtualOn();
    QELGetClipArea(nullptr);
    PaintSketch(copy, kNormalDrawing, nullptr);
    QELSetClipArea(nullptr);
    QELSetVirtualOff();
    QELPopWindow();
  }
  DisposeSketch(copy);
}

}  // namespace pl
