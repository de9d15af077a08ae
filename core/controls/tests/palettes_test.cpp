// Popup palette buttons in a framework window.
#include "core/controls/palettes.h"
#include "core/framework/tests/framework_fixture.h"

namespace {

constexpr int32_t kValues[] = {11, 12, 13, 14};

// Fixture for press and release on a palette button without help pictures. It does not turn the
// agent on, so a test that uses it must also reset it and turn it off.
class PaletteTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    window_ = NewChild();
    ASSERT_NE(window_, nullptr);
  }
  // A null help table means items without help pictures. The starting choice is 11, the first
  // value.
  HWND Make(int32_t mode, int32_t count = 4) {
    RECT rect{10, 10, 33, 33};
    return QELCreatePaletteButton(window_, &rect, mode, count, 0, 401, 2, 2, 11, kValues,
                                  nullptr, nullptr);
  }
  // Counts reports that carry this value, so a report with a wrong value does not pass as the
  // expected one.
  int Reports(WPARAM value) {
    int n = 0;
    for (const RecordedEvent& e : RecordedEvents()) {
      if (e.message == QELM_PALETTECHOICE && e.wparam == value) ++n;
    }
    return n;
  }
  QELWindowRecord* window_ = nullptr;
};

// Item counts from 1 to 30 are the accepted range, tested at both ends.
TEST_F(PaletteTest, MoreThanThirtyItemsAreRefused) {
  int32_t values[31] = {};
  for (int i = 0; i < 31; ++i) values[i] = i + 1;
  RECT rect{10, 10, 33, 33};
  // A 6 x 6 grid has room for 36 items, so it is the count of 31 that gets refused and not a lack
  // of cells.
  EXPECT_EQ(QELCreatePaletteButton(window_, &rect, 0, 31, 0, 401, 6, 6, 1, values, nullptr,
                                   nullptr),
            0u);
  EXPECT_EQ(QELCreatePaletteButton(window_, &rect, 0, 0, 0, 401, 1, 1, 1, values, nullptr,
                                   nullptr),
            0u);
  HWND thirty = QELCreatePaletteButton(window_, &rect, 0, 30, 0, 401, 6, 5, 1, values, nullptr,
                                       nullptr);
  EXPECT_NE(thirty, 0u);
  QELDestroyPaletteButton(thirty);
  // Without its bitmap no button is made.
  EXPECT_EQ(QELCreatePaletteButton(window_, &rect, 0, 4, 0, 9999, 2, 2, 11, kValues, nullptr,
                                   nullptr),
            0u);
}

TEST_F(PaletteTest, AShortClickReportsTheCurrentChoice) {
  HWND button = Make(0);
  ASSERT_NE(button, 0u);
  // Down and up are sent back to back with no pumping between them, so the delay cannot run out
  // and no palette opens. The current choice is then reported as if it had been picked again.
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(Reports(11), 1);
  EXPECT_EQ(QELGetPaletteChoice(button), 11);
  EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  // 0 is not the value of an item, so selecting it leaves the choice at 11.
  QELSelectPaletteItem(button, 0);
  EXPECT_EQ(QELGetPaletteChoice(button), 11);
  QELDestroyPaletteButton(button);
}

TEST_F(PaletteTest, PressHoldAndReleaseOnAnItemSetsTheChoice) {
  VokaTestAgentEnable(true);
  VokaAgentReset();
  HWND button = Make(1);
  ASSERT_NE(button, 0u);
  // The callback is in place before the press that leads to the palette. The later step copies the
  // item handle, since the callback's locals may be gone by then.
  VokaAgentWhenWindow("QELPopupPaletteWndClass", nullptr, [](HWND palette) {
    HWND item = GetDlgItem(palette, 13);
    ASSERT_NE(item, 0u);
    // The first move still reaches the button that holds the capture; the
    // palette lets it go once the pointer is over it.
    VokaAgentMouseMove(item, 3, 3);
    VokaAgentAddStep([item] {
      VokaAgentMouseMove(item, 4, 4);
      VokaAgentMouseUp(item, 4, 4, VOKA_BUTTON_LEFT);
    });
  });
  ASSERT_TRUE(VokaAgentMouseDown(button, 5, 5, VOKA_BUTTON_LEFT));
  MSG msg;
  // Stops as soon as item 13 is the choice; the cap of 1000 messages keeps a missed release from
  // looping on.
  for (int i = 0; i < 1000 && QELGetPaletteChoice(button) != 13 && GetMessageA(&msg, 0, 0, 0);
       ++i) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  EXPECT_EQ(QELGetPaletteChoice(button), 13);
  EXPECT_EQ(Reports(13), 1);
  // A mode 1 button stays pushed after a choice, unlike the mode 0 button after a short click.
  EXPECT_NE(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  EXPECT_EQ(qelPaletteWindow(button), 0u);
  EXPECT_EQ(VokaAgentFailures(), 0);
  QELDestroyPaletteButton(button);
  VokaAgentReset();
  VokaTestAgentEnable(false);
}

TEST_F(PaletteTest, ReleaseOutsideClosesWithoutAChoice) {
  VokaTestAgentEnable(true);
  VokaAgentReset();
  HWND button = Make(1);
  ASSERT_NE(button, 0u);
  HWND parent = window_->window;
  bool opened = false;
  VokaAgentWhenWindow("QELPopupPaletteWndClass", nullptr, [parent, &opened](HWND) {
    opened = true;
    // The point (300, 300) of the parent lies outside both the button at 10 to 33 and the small
    // palette beside it, so the release hits no item.
    VokaAgentMouseMove(parent, 300, 300);
    VokaAgentMouseUp(parent, 300, 300, VOKA_BUTTON_LEFT);
  });
  ASSERT_TRUE(VokaAgentMouseDown(button, 5, 5, VOKA_BUTTON_LEFT));
  MSG msg;
  // The choice is not meant to change here, so it cannot end the loop. It runs until the queued
  // steps are used up and the palette window is gone.
  for (int i = 0; i < 1000 && (VokaAgentPendingSteps() > 0 || qelPaletteWindow(button) != 0) &&
                  GetMessageA(&msg, 0, 0, 0);
       ++i) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  PumpMessages();
  // If the palette had not opened, the checks below would hold anyway, so the opening is checked
  // by itself.
  EXPECT_TRUE(opened);
  EXPECT_EQ(qelPaletteWindow(button), 0u);
  EXPECT_EQ(QELGetPaletteChoice(button), 11);
  // Counts reports of whatever value, since a release outside must not repeat the old choice 11
  // either.
  EXPECT_EQ(CountEvents(QELM_PALETTECHOICE), 0);
  QELDestroyPaletteButton(button);
  VokaAgentReset();
  VokaTestAgentEnable(false);
}

}  // namespace
