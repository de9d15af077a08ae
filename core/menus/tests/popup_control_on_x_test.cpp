// The popup-menu control of a dialog on a real X server (an Xvfb of the
// test's own): a click through XTEST opens the string list it draws on
// the screen, the list shows there while the control tracks it, and a
// click on a row chooses that row.
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tests/dialog_test_templates.h"
#include "core/drawing/drawing_layer.h"
#include "core/framework/tests/framework_on_x.h"
#include "core/menus/popup_control.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr uint16_t kPopups = 731;

class PopupControlOnX : public FrameworkOnX {
 protected:
  int Choices(WPARAM wparam) {
    int n = 0;
    for (const RecordedEvent& e : RecordedEvents()) {
      if (e.message == WM_COMMAND && e.wparam == wparam && e.lparam == QELM_POPUPNOTIFY) ++n;
    }
    return n;
  }
  TestDialogResource template_{kPopups, "Popups", {{"POPUP", "", 0x6100, WS_TABSTOP, 4, 4, 80, 12}}};
};

TEST_F(PopupControlOnX, AClickOpensTheListOnTheScreenAndAClickOnARowChoosesIt) {
  ASSERT_EQ(Start("VOKA/Draw"), kQELInitOk);
  QELWindowRecord* record = QELModelessDialogBox(nullptr, kPopups, RecordingCallback);
  ASSERT_NE(record, nullptr);
  HWND control = GetDlgItem(record->window, 0x6100);
  ASSERT_NE(control, 0u);
  ASSERT_NE(xtest::WaitShown(dpy_, record->window), 0u);
  // The dialog in front of the program's frame, where the hand clicks.
  SetActiveWindow(record->window);
  SetWindowPos(record->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  PumpMessages();
  XSync(dpy_, False);
  PumpMessages();
  RecordedEvents().clear();
  // The list opens below the control, one system character height a row;
  // its second row is "Inversion".
  RECT r{};
  GetWindowRect(control, &r);
  int h = QELSysYSize(1);
  POINT on_control = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  POINT second_row = {(r.left + r.right) / 2, r.bottom - 2 + 2 + h + h / 2};

  RECT watch{second_row.x - 20, second_row.y - h / 2, second_row.x + 20, second_row.y - h / 2 + h};
  auto click = [](Display* dpy, POINT at) {
    XTestFakeMotionEvent(dpy, 0, at.x, at.y, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  };
  EXPECT_TRUE(HandWatchingTheScreen(
      server_.Name(), watch, [&](Display* dpy) { click(dpy, on_control); },
      [&](Display* dpy) { click(dpy, second_row); }, [&] { return Choices(0x6102) > 0; }));
  EXPECT_EQ(Choices(0x6102), 1);
  QELEndModelessDialog(record);
}

}  // namespace
