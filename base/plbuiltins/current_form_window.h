// The form window the built-ins act on: the window of the PL request being
// run, else the current form window, else the active window; its record is
// locked through the PL get-form callback for the span of one built-in.
#pragma once

#include "base/shell/form_window_stack.h"

class CurrentFormWindow {
 public:
  CurrentFormWindow() {
    QELWindowRecord* w = GetTargetFormWindow();
    if (w == nullptr || GetFormWindowRecordHandle(w) == 0) return;
    record_ = PLGetFormWindow(w);
    if (record_ != nullptr) window_ = w;
  }
  ~CurrentFormWindow() {
    if (record_ != nullptr) PLReleaseFormWindow(record_);
  }
  CurrentFormWindow(const CurrentFormWindow&) = delete;
  CurrentFormWindow& operator=(const CurrentFormWindow&) = delete;
  QELWindowRecord* window() const { return window_; }
  FormWindowRecord* record() const { return record_; }
  // The shown form, 0 without a form window.
  QELGlobalHandle form() const { return record_ != nullptr ? record_->form : 0; }

 private:
  QELWindowRecord* window_ = nullptr;
  FormWindowRecord* record_ = nullptr;
};
