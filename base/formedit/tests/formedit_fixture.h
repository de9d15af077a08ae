// Form editing under test: the database program started on a sample
// database, its form window showing a form the test builds, and the
// mouse scripted through the test agent (messages queued for the window,
// then the tracking loop reads them).
#pragma once

#include "base/forms/form_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/tests/base_program.h"
#include "core/drawing/drawing_layer.h"
#include "platform/test_agent.h"

#include <vector>

class FormEditTest : public BaseProgramTest {
 protected:
  void SetUp() override {
    BaseProgramTest::SetUp();
    ASSERT_EQ(Start(Database("edit.db")), 1);
    ASSERT_FALSE(Windows().empty());
    window_ = Windows()[0];
  }

  // Replaces the window's form with an empty one of room for n objects.
  QELGlobalHandle FreshForm(int32_t capacity = 4) {
    FormWindowRecord* record = PushFormWindow(window_);
    QELGlobalHandle old = record->form;
    record->form = NewEmptyForm(capacity);
    SetCurForm(record->form);
    if (record->undoForm != 0) {
      FreeForm(record->undoForm);
      record->undoForm = 0;
    }
    QELGlobalHandle form = record->form;
    PopFormWindow(record);
    if (old != 0) FreeForm(old);
    return form;
  }

  QELGlobalHandle Form() {
    FormWindowRecord* record = PushFormWindow(window_);
    QELGlobalHandle form = record->form;
    PopFormWindow(record);
    return form;
  }

  void SetForm(QELGlobalHandle form) {
    FormWindowRecord* record = PushFormWindow(window_);
    record->form = form;
    SetCurForm(form);
    PopFormWindow(record);
  }

  // Adds an object of the kind; boxes and tables get their data block.
  int32_t Add(QELGlobalHandle form, int32_t kind, RECT r, uint32_t flags = 0);

  // Queues a drag for the window: moves to each virtual point, the button
  // released at the last. The caller has the window pushed.
  void QueueDrag(const std::vector<POINT>& points) {
    HWND w = window_->window;
    SetCapture(w);
    for (size_t i = 0; i < points.size(); ++i) {
      POINT c = points[i];
      QELVirtualToLocalPoint(&c);
      if (i + 1 < points.size()) VokaAgentMouseMove(w, c.x, c.y);
      else VokaAgentMouseUp(w, c.x, c.y, VOKA_BUTTON_LEFT);
    }
    ReleaseCapture();
  }

  // A virtual distance of n device pixels at the current mapping.
  int32_t Pixels(int32_t n) { return QELXVirtual(n); }

  QELWindowRecord* window_ = nullptr;
};
