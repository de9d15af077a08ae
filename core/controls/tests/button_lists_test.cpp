// Button lists hit-tested and tracked by the dialog engine.
#include "core/controls/button_lists.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tests/dialog_test_templates.h"
#include "core/framework/tests/framework_fixture.h"

namespace {

// Mouse messages sent to a modeless dialog's window drive the button list hung on its record, and
// the outcome is read from recorded QELM_BUTTON events and from the button states. The fixture
// builds the same four buttons for each test: two radio buttons with the first one down, a toggle,
// and one of kind 7 that hit testing passes over. The helpers take button ids and look up the
// index that the list functions want.
constexpr uint16_t kToolbar = 750;

class ButtonListTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    record_ = QELModelessDialogBox(nullptr, kToolbar, RecordingCallback);
    ASSERT_NE(record_, nullptr);
    list_ = QELCreateButtonList(4);
    ASSERT_NE(list_, 0u);
    Add(501, POINT{10, 10}, 0, 1, kQELButtonRadio);
    Add(502, POINT{4, 0}, 0x10000, 0, kQELButtonRadio);  // right of 501
    Add(503, POINT{4, 0}, 0x10000, 0, kQELButtonToggle);
    Add(504, POINT{0, 4}, 0x40000 | 501, 0, 7);  // under 501, never hit
    record_->button_list = list_;
  }
  void TearDown() override {
    // The record lets go of the list before the list is freed, so ending the dialog cannot reach a
    // freed list.
    record_->button_list = 0;
    QELFreeButtonList(list_);
    QELEndModelessDialog(record_);
    FrameworkTest::TearDown();
  }
  void Add(int32_t id, POINT at, uint32_t placement, int32_t state, int32_t kind) {
    QELAddBitmapButton(list_, at, placement, id, state, 1, kind,
                       CreateBitmap(16, 16, 1, 1, nullptr), 0, 0);
  }
  void Click(int32_t id) {
    RECT r{};
    QELGetButtonRect(list_, QELFindButtonNumberFromId(list_, id), &r);
    // The point lies four pixels inside the corner, clear of the edges: button 501 at (10,10) is
    // pressed and released at (14,14).
    LPARAM at = MAKELPARAM(r.left + 4, r.top + 4);
    SendMessageA(record_->window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(record_->window, WM_LBUTTONUP, 0, at);
  }
  int32_t State(int32_t id) { return QELGetButtonState(list_, QELFindButtonNumberFromId(list_, id)); }
  QELWindowRecord* record_ = nullptr;
  uint32_t list_ = 0;
  TestDialogResource template_{kToolbar, "Toolbar", {}, 120, 60};
};

TEST_F(ButtonListTest, RadioLogicReportsOnlyANewlyPressedButton) {
  Click(501);
  EXPECT_EQ(CountEvents(QELM_BUTTON), 0);
  EXPECT_EQ(State(501), 1);
  Click(502);
  ASSERT_EQ(CountEvents(QELM_BUTTON), 1);
  EXPECT_EQ(RecordedEvents().back().message, QELM_BUTTON);
  EXPECT_EQ(RecordedEvents().back().wparam, 502u);
  EXPECT_EQ(State(501), 0);
  EXPECT_EQ(State(502), 1);
  EXPECT_EQ(QELGetActiveRadioButton(record_, 1), 502);
}

TEST_F(ButtonListTest, ToggleButtonsFlipAndDisabledOnesStay) {
  Click(503);
  EXPECT_EQ(State(503), 1);
  Click(503);
  EXPECT_EQ(State(503), 0);
  EXPECT_EQ(CountEvents(QELM_BUTTON), 2);
  // This setter is given the button's id, while the toggle call after it needs the index. State 2
  // is disabled: toggling answers 0, and a click adds no report to the two already counted.
  QELSetButtonState(list_, 503, 2);
  EXPECT_EQ(QELToggleListButton(record_, list_, QELFindButtonNumberFromId(list_, 503)), 0);
  EXPECT_EQ(State(503), 2);
  Click(503);
  EXPECT_EQ(CountEvents(QELM_BUTTON), 2);
}

TEST_F(ButtonListTest, HitTestingLeavesOutTheEdgeAndEmbeddedKinds) {
  RECT r{};
  QELGetButtonRect(list_, 0, &r);
  EXPECT_EQ(r.left, 10);
  // The right edge names the last pixel, 10 + 16 - 1 = 25, and a hit there does not count. The
  // next button's gap is measured from it: 25 + 4 = 29.
  EXPECT_EQ(r.right, 25);
  EXPECT_EQ(QELButtonHit(list_, POINT{10, 10}), 0);
  EXPECT_EQ(QELButtonHit(list_, POINT{25, 12}), -1);
  EXPECT_EQ(QELButtonHit(list_, POINT{12, 25}), -1);
  RECT second{};
  QELGetButtonRect(list_, 1, &second);
  EXPECT_EQ(second.left, 29);
  EXPECT_EQ(second.top, 10);
  RECT below{};
  QELGetButtonRect(list_, 3, &below);
  EXPECT_EQ(below.left, 10);
  EXPECT_EQ(below.top, 29);
  EXPECT_EQ(QELButtonHit(list_, POINT{12, 31}), -1);
  EXPECT_EQ(QELButtonHit(0, POINT{12, 12}), -1);
}

TEST_F(ButtonListTest, RadioButtonsByIdentifierAndClearingAGroup) {
  EXPECT_EQ(QELGetActiveRadioButton(record_, 1), 501);
  EXPECT_EQ(QELSetActiveRadioButton(record_, 502), 1);
  EXPECT_EQ(QELGetActiveRadioButton(record_, 1), 502);
  EXPECT_EQ(State(501), 0);
  EXPECT_EQ(QELSetActiveRadioButton(record_, 502), 0);  // already down
  EXPECT_EQ(QELSetActiveRadioButton(record_, 999), 0);
  QELClearActiveRadioButton(record_, 1);
  EXPECT_EQ(State(502), 0);
  // With no button of the group down the answer is 0, the same as for group 2, which has no
  // buttons here.
  EXPECT_EQ(QELGetActiveRadioButton(record_, 1), 0);
  EXPECT_EQ(QELGetActiveRadioButton(record_, 2), 0);
}

}  // namespace
