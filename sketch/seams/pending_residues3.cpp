/*
 * Opens empty sketch windows through a replaceable function pointer and hands a sketch over to the
 * current window. The two parts are independent: the hand-over never uses the opener.
 */
#include "sketch/seams/pending_residues3.h"

#include "core/framework/window_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

namespace {
QELWindowRecord* (*g_open)(const char*) = nullptr;
}

QELWindowRecord* OpenEmptySketchWindow(const char* title) { return g_open ? g_open(title) : nullptr; }

void StubSetEmptySketchWindowOpener(QELWindowRecord* (*open)(const char*)) { g_open = open; }

void AttachSketchToWindow(Sketch* sketch, const char* name) {
  QELWindowRecord* w = GetSketchWindow();
  if (!w || !sketch) return;
  sketch->flags &= ~kSketchModified;
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    // Remembers, before disposal, whether the window held a pointer or only a handle; the new
    // sketch is stored in that same form.
    bool held = d->sketch != nullptr;
    if (d->sketch) DisposeSketch(d->sketch);
    else if (d->sketchHandle) DisposeSketch(LockSketch(d->sketchHandle));
    d->sketch = held ? sketch : nullptr;
    d->sketchHandle = held ? sketch->self : UnlockSketch(sketch);
    UnlockSketchWindowData();
  }
  if (name) {
    SetSketchWindowFileName(name);
    QELSetWindowTitle(w, name);
  }
}
