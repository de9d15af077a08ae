// Runs a dialog with the test agent answering it: step gets the dialog
// (title null: any); without a step nobody answers and the headless rule
// cancels it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/platform.h"

inline void RunAnswered(const char* title, const std::function<void(HWND)>& step,
                        const std::function<void()>& show) {
  VokaTestAgentEnable(static_cast<bool>(step));
  if (step) VokaAgentWhenWindow("#32770", title, step);
  show();
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
}

// The text of a dialog's control.
inline std::string ItemText(HWND dlg, int id) {
  char buf[256] = {0};
  GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}
