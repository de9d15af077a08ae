// The sketch-window stack and the nested lock of a window's record.
#include "sketch/view/window_stack.h"

#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/window_ops.h"
#include "core/records/record_stack.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/hover.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/highlight_blink.h"

namespace {

QELStack g_stack = 0;
QELWindowRecord* g_current = nullptr;

bool EnsureStack() {
  if (!g_stack) g_stack = QELCreateStack(static_cast<int32_t>(sizeof(QELWindowRecord*)), kSketchWindowStackSize,
                                         kQELStackDropOldest);
  return g_stack != 0;
}

QELGlobalHandle DataHandle(QELWindowRecord* w) {
  return static_cast<QELGlobalHandle>(QELGetWindowData(w, kSketchWindowSlotData));
}

SketchWindowData* Lock(bool withSketch) {
  QELWindowRecord* w = GetSketchWindow();
  if (!w) return nullptr;
  int32_t count = QELGetWindowData(w, kSketchWindowSlotLocks);
  QELGlobalHandle h = DataHandle(w);
  SketchWindowData* d = nullptr;
  if (h) {
    // Locked already: the block cannot have moved, so its address is the
    // one the outermost lock gave.
    d = static_cast<SketchWindowData*>(count > 0 ? QELGlobalDereference(h) : QELGlobalLock(h));
  }
  if (withSketch && d && !d->sketch && d->sketchHandle) {
    d->sketch = LockSketch(d->sketchHandle);
    // The window's sketch is a root sketch.
    if (d->sketch) d->sketch->parentSlot = nullptr;
  }
  QELSetWindowData(w, d ? count + 1 : 0, kSketchWindowSlotLocks);
  return d;
}

}  // namespace

int PushSketchWindow(QELWindowRecord* window) {
  if (!EnsureStack()) return 0;
  int ok = QELPushStack(g_stack, &window);
  g_current = window;
  return ok;
}

QELWindowRecord* PopSketchWindow() {
  g_current = nullptr;
  if (!g_stack) return nullptr;
  QELWindowRecord* top = nullptr;
  if (!QELPopStack(g_stack, &top)) return nullptr;
  QELWindowRecord* next = nullptr;
  // A null entry that comes to the top is dropped: nothing is current.
  if (QELPopStack(g_stack, &next) && next) {
    QELPushStack(g_stack, &next);
    g_current = next;
  }
  return top;
}

QELWindowRecord* GetSketchWindow() {
  if (!EnsureStack()) return nullptr;
  return g_current;
}

void FreeSketchWindowStack() {
  if (g_stack) QELFreeStack(g_stack);
  g_stack = 0;
  g_current = nullptr;
}

SketchWindowData* LockSketchWindowData() { return Lock(true); }
SketchWindowData* LockSketchWindowDataNoSketch() { return Lock(false); }

void UnlockSketchWindowData() {
  QELWindowRecord* w = GetSketchWindow();
  if (!w) return;
  int32_t count = QELGetWindowData(w, kSketchWindowSlotLocks) - 1;
  if (count == 0) {
    QELGlobalHandle h = DataHandle(w);
    if (h) {
      auto* d = static_cast<SketchWindowData*>(QELGlobalDereference(h));
      if (d && d->sketch) {
        d->sketchHandle = UnlockSketch(d->sketch);
        d->sketch = nullptr;
      }
      QELGlobalUnlock(h);
    }
  }
  QELSetWindowData(w, count > 0 ? count : 0, kSketchWindowSlotLocks);
}

void FreeSketchWindowData() {
  QELWindowRecord* w = GetSketchWindow();
  if (!w) return;
  // A window closed while its objects blink would leave the program's
  // blink timer ticking for no window; one closed under the hover mark
  // would leave the mark naming a record that is gone, to be drawn into
  // when the next window's mark comes down.
  ForgetWindowBlink();
  ForgetHoverForWindow(w);
  QELGlobalHandle h = DataHandle(w);
  if (h) {
    if (QELGetWindowData(w, kSketchWindowSlotLocks) > 0) {
      auto* d = static_cast<SketchWindowData*>(QELGlobalDereference(h));
      if (d && d->sketch) {
        d->sketchHandle = UnlockSketch(d->sketch);
        d->sketch = nullptr;
      }
      QELGlobalUnlock(h);
    }
    qelGlobalFree(h);
  }
  for (int32_t slot : {kSketchWindowSlotData, kSketchWindowSlotPointer, kSketchWindowSlotLocks})
    QELSetWindowData(w, 0, slot);
}

void BeginSketchDrawing() {
  QELWindowRecord* w = GetSketchWindow();
  if (!w) return;
  QELPushWindow(w);
  QELSetVirtualOn();
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (!d) return;
  RECT clip = d->drawRect;
  QELClipRect(&clip);
  RecomputeHandleUnit();
  UnlockSketchWindowData();
}

void EndSketchDrawing() {
  if (GetSketchWindow()) QELPopWindow();
}

int IsVirtualDrawing() { return QELIsVirtualOn(); }

SkPoint VirtualToDevicePoint(SkPoint p) {
  POINT d{p.x, p.y};
  BeginSketchDrawing();
  QELVirtualToLocalPoint(&d);
  EndSketchDrawing();
  return {d.x, d.y};
}

Sketch* GetWindowSketch(QELWindowRecord* window) {
  if (!window || !PushSketchWindow(window)) return nullptr;
  Sketch* s = nullptr;
  if (QELGetWindowData(window, kSketchWindowSlotLocks) > 0) {
    if (SketchWindowData* d = LockSketchWindowData()) {
      s = d->sketch;
      UnlockSketchWindowData();
    }
  }
  PopSketchWindow();
  return s;
}

void SetWindowSketch(QELWindowRecord* window, Sketch* sketch) {
  if (!window || !PushSketchWindow(window)) return;
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    bool held = QELGetWindowData(window, kSketchWindowSlotLocks) > 1 && d->sketch;
    // The hover mark names an object of the sketch going out (an undo
    // keeps that one unlocked as its copy, or it is freed); the window is
    // repainted with the new content, so the mark is forgotten, not erased.
    if (sketch != d->sketch) ForgetHoverForWindow(window);
    if (!sketch) {
      d->sketch = nullptr;
      d->sketchHandle = 0;
    } else if (held) {
      d->sketch = sketch;
      d->sketchHandle = sketch->self;
    } else {
      d->sketch = nullptr;
      d->sketchHandle = UnlockSketch(sketch);
    }
    UnlockSketchWindowData();
  }
  PopSketchWindow();
}

void ActivateSketchWindow(QELWindowRecord* window) {
  if (!window) return;
  QELMakeWindowActive(window);
  if (GetSketchWindow() == window) return;
  PopSketchWindow();
  PushSketchWindow(window);
}
