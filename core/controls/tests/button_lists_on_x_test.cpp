// A button list of a framework window on a real X server (an Xvfb of the
// test's own), pressed through XTEST: a click on a push button reports it
// once; a press dragged off the button and released outside reports
// nothing; a click on a toggle button turns it on.
#include "core/controls/button_lists.h"
#include "core/framework/tests/framework_on_x.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

class ButtonListOnX : public FrameworkOnX {
 protected:
  POINT OnButton(int32_t id) {
    RECT r{};
    QELGetButtonRect(list_, QELFindButtonNumberFromId(list_, id), &r);
    POINT p = {r.left + 6, r.top + 6};
    ClientToScreen(child_->window, &p);
    return p;
  }
  void Press(POINT at, bool down) {
    XTestFakeMotionEvent(dpy_, 0, at.x, at.y, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, down ? True : False, CurrentTime);
  }
  int Reports(WPARAM id) {
    int n = 0;
    for (const RecordedEvent& e : RecordedEvents()) {
      if (e.record == child_ && e.message == QELM_BUTTON && e.wparam == id) ++n;
    }
    return n;
  }
  QELWindowRecord* child_ = nullptr;
  uint32_t list_ = 0;
};

TEST_F(ButtonListOnX, ClicksReportPushButtonsAndToggleToggles) {
  ASSERT_EQ(Start("VOKA/Draw"), kQELInitOk);
  child_ = NewChild();
  ASSERT_NE(child_, nullptr);
  SendMessageA(qelFramework().mdi_client, WM_MDIMAXIMIZE, static_cast<WPARAM>(child_->window), 0);
  list_ = QELCreateButtonList(2);
  ASSERT_NE(list_, 0u);
  QELAddBitmapButton(list_, POINT{10, 10}, 0, 601, 0, 0, kQELButtonPush,
                     CreateBitmap(16, 16, 1, 1, nullptr), 0, 0);
  QELAddBitmapButton(list_, POINT{4, 0}, 0x10000, 602, 0, 0, kQELButtonToggle,
                     CreateBitmap(16, 16, 1, 1, nullptr), 0, 0);
  child_->button_list = list_;
  ASSERT_NE(xtest::WaitShown(dpy_, QELGetFrameHandle()), 0u);
  PumpMessages();
  RecordedEvents().clear();

  Press(OnButton(601), true);
  Press(OnButton(601), false);
  XFlush(dpy_);
  ASSERT_TRUE(xtest::PumpUntil([&] { return Reports(601) > 0; }));
  EXPECT_EQ(CountEvents(QELM_MOUSEDOWN, child_), 0);

  // Dragged off the button and let go elsewhere: no report.
  POINT away = OnButton(601);
  away.x += 200;
  away.y += 200;
  Press(OnButton(601), true);
  Press(away, false);
  Press(OnButton(602), true);
  Press(OnButton(602), false);
  XFlush(dpy_);
  ASSERT_TRUE(xtest::PumpUntil([&] { return Reports(602) > 0; }));
  EXPECT_EQ(Reports(601), 1);
  EXPECT_EQ(QELGetButtonState(list_, QELFindButtonNumberFromId(list_, 602)), 1);
  child_->button_list = 0;
  QELFreeButtonList(list_);
}

}  // namespace
