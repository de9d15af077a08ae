// A sketch window for the canvas tool tests: the window holds an empty
// sketch, the handle unit is the default one and presses come from agent
// mouse input.
#pragma once

#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/tests/agent_mouse.h"
#include "sketch/view/tests/test_sketch_window.h"
#include "sketch/model/tests/draw_settings_fake.h"

#include <gtest/gtest.h>

#include <cstdint>

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHandleUnitForTest();
    SetSnapToObject(0);
    FreeUndoSnapshot();
  }
  void TearDown() override {
    SetSnapToObject(0);
    SetFakeDrawSettings(nullptr);
    FreeUndoSnapshot();
  }
  void Highlight(int on) {
    settings_ = *GetDrawSettings();
    settings_.highlightLastDrawn = on;
    SetFakeDrawSettings(&settings_);
  }
  Sketch* sketch() { return window.data()->sketch; }
  int32_t Live(int32_t type) {
    int32_t n = 0;
    Sketch* s = sketch();
    for (int32_t i = 0; i < s->itemCount; ++i) n += s->items[i].type == type && !(s->items[i].flags & kItemDeleted);
    return n;
  }
  int32_t First(int32_t type) {
    Sketch* s = sketch();
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (s->items[i].type == type && !(s->items[i].flags & kItemDeleted)) return i;
    return -1;
  }
  TestSketchWindow window{NewSketch(8)};
  AgentMouse mouse;
  SkDrawSettings settings_{};
};
