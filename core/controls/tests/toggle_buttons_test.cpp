// Toggle-button controls in a dialog.
#include "core/controls/toggle_buttons.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tests/dialog_test_templates.h"
#include "core/framework/tests/framework_fixture.h"

namespace {

constexpr uint16_t kToggles = 760;

class ToggleButtonTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    record_ = QELModelessDialogBox(nullptr, kToggles, RecordingCallback);
    ASSERT_NE(record_, nullptr);
    button_ = GetDlgItem(record_->window, 401);
    ASSERT_NE(button_, 0u);
  }
  void TearDown() override {
    QELEndModelessDialog(record_);
    FrameworkTest::TearDown();
  }
  void Press() {
    SendMessageA(button_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    UpdateWindow(button_);  // drawn selected while held
    SendMessageA(button_, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    UpdateWindow(button_);
  }
  TestDialogResource template_{
      kToggles, "Toggles", {{"QELToggleButton", "", 401, BS_OWNERDRAW, 4, 4, 30, 20}}, 80, 40};
  QELWindowRecord* record_ = nullptr;
  HWND button_ = 0;
};

TEST_F(ToggleButtonTest, EachPressFlipsTheState) {
  EXPECT_EQ(QELIsToggleButtonOn(record_, 401), 0);
  Press();
  EXPECT_EQ(QELIsToggleButtonOn(record_, 401), 1);
  EXPECT_EQ(SendMessageA(button_, QELM_ISTOGGLED, 0, 0), 1);
  Press();
  EXPECT_EQ(QELIsToggleButtonOn(record_, 401), 0);
}

TEST_F(ToggleButtonTest, OwnerSetsTheStateAndPushButtonsStayPlain) {
  QELSetToggleButton(record_, 401, 1, 1);
  EXPECT_EQ(QELIsToggleButtonOn(record_, 401), 1);
  QELMakePushButton(record_, 401);
  Press();
  EXPECT_EQ(QELIsToggleButtonOn(record_, 401), 0);
  EXPECT_EQ(QELIsToggleButtonOn(record_, 999), 0);
}

}  // namespace
