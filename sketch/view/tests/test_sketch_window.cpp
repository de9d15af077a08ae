/*
 * Builds a real platform window and the locked SketchWindowData behind it, then makes it the
 * current sketch window for a test. The constructor registers the window class, fills the record
 * and pushes it; the destructor disposes of whatever sketch and template the data still holds
 * before freeing that data and destroying the window. TakeSketch empties both sketch fields, so a
 * sketch taken back is not disposed of here as well.
 */
#include "sketch/view/tests/test_sketch_window.h"

#include "core/framework/window_ops.h"
#include "sketch/model/sketch.h"

#include <cstring>

namespace {
const char* kClass = "VokaTestSketchWindow";

void RegisterTestClass() {
  static bool done = false;
  if (done) return;
  WNDCLASSA c{};
  c.lpfnWndProc = DefWindowProcA;
  c.cbWndExtra = 5 * 4;
  c.lpszClassName = kClass;
  RegisterClassA(&c);
  done = true;
}
}  // namespace

TestSketchWindow::TestSketchWindow(Sketch* sketch, int clientWidth, int clientHeight) {
  RegisterTestClass();
  record_.window = CreateWindowExA(0, kClass, "sketch", WS_OVERLAPPED | WS_VISIBLE, 0, 0, clientWidth,
                                   clientHeight, 0, 0, 0, nullptr);
  // Right and bottom are inclusive: a width of 800 gives 0 to 799.
  RECT client{0, 0, clientWidth - 1, clientHeight - 1};
  record_.local_rect = client;
  record_.virtual_rect = client;
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(sizeof(SketchWindowData)));
  data_ = static_cast<SketchWindowData*>(QELGlobalLock(h));
  data_->toolId = 1012;
  data_->zoomIndex = 4;
  data_->toolTemplateNumber = -1;
  data_->clientRect = client;
  data_->drawRect = client;
  data_->pageVirtualRect = RECT{0, 0, 6119, 7919};
  if (sketch) {
    data_->sketch = sketch;
    data_->sketchHandle = sketch->self;
    sketch->parentSlot = nullptr;
  }
  QELSetWindowData(&record_, static_cast<int32_t>(h), kSketchWindowSlotData);
  QELSetWindowData(&record_, 1, kSketchWindowSlotLocks);
  PushSketchWindow(&record_);
}

Sketch* TestSketchWindow::TakeSketch() {
  Sketch* s = data_->sketch;
  data_->sketch = nullptr;
  data_->sketchHandle = 0;
  return s;
}

TestSketchWindow::~TestSketchWindow() {
  // Pushed again because FreeSketchWindowData is told no window, and a test may have left another
  // on top.
  PushSketchWindow(&record_);
  if (data_->sketch) DisposeSketch(TakeSketch());
  else if (data_->sketchHandle) DisposeSketch(LockSketch(data_->sketchHandle));
  data_->sketchHandle = 0;
  if (data_->toolTemplate) DisposeSketch(LockSketch(data_->toolTemplate));
  data_->toolTemplate = 0;
  FreeSketchWindowData();
  while (GetSketchWindow() == &record_) PopSketchWindow();
  DestroyWindow(record_.window);
}
