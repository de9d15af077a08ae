// A fixture for dialog tests: the window fixture with the test agent on.
#pragma once

#include "fixtures/dialog_ids.h"
#include "window_test_support.h"

namespace dlgtest {

class DialogTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    VokaTestAgentEnable(true);
  }
  // Handlers often hold a test's locals: they go before the windows are
  // destroyed (which still sends messages).
  void TearDown() override {
    wintest::Handlers().clear();
    wintest::ClassHandler() = nullptr;
    WindowTest::TearDown();
  }
};

// Presses a dialog's button the way a user does: a click on it.
inline void Press(HWND dlg, int id) {
  HWND b = GetDlgItem(dlg, id);
  ASSERT_NE(b, 0u);
  RECT r;
  GetClientRect(b, &r);
  VokaAgentClick(b, r.right / 2, r.bottom / 2, VOKA_BUTTON_LEFT);
}

}  // namespace dlgtest
