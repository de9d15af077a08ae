// A sketch window for tests, set up as the drawing program's shell sets one
// up: a platform window with the three data slots, a SketchWindowData
// record holding the sketch, pushed as the current sketch window and locked
// with its sketch as the shell does for the length of an event.
#pragma once

#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_stack.h"

class TestSketchWindow {
 public:
  // The window takes over the caller's lock of the sketch (null: none) and
  // disposes of it when it goes, unless TakeSketch took it back.
  explicit TestSketchWindow(Sketch* sketch = nullptr, int clientWidth = 800, int clientHeight = 600);
  ~TestSketchWindow();
  TestSketchWindow(const TestSketchWindow&) = delete;
  TestSketchWindow& operator=(const TestSketchWindow&) = delete;

  QELWindowRecord* record() { return &record_; }
  // The record, locked by the window's event lock.
  SketchWindowData* data() { return data_; }
  // The window's sketch, still locked, which the caller now owns.
  Sketch* TakeSketch();

 private:
  QELWindowRecord record_{};
  SketchWindowData* data_ = nullptr;
};
