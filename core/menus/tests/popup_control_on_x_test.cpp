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
#include <poll.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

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
  PumpMessages();
  RecordedEvents().clear();
  // The list opens below the control, one system character height a row;
  // its second row is "Inversion".
  RECT r{};
  GetWindowRect(control, &r);
  int h = QELSysYSize(1);
  POINT on_control = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  POINT second_row = {(r.left + r.right) / 2, r.bottom - 2 + 2 + h + h / 2};

  std::string display = server_.Name();
  std::atomic<bool> shown{false}, done{false};
  std::thread person([&, display] {
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) {
      done = true;
      return;
    }
    auto area = [&] {
      std::vector<unsigned long> pixels;
      XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), second_row.x - 20, second_row.y - h / 2, 40,
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
      if (img == nullptr) return pixels;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < 40; ++x) pixels.push_back(XGetPixel(img, x, y) & 0xFFFFFF);
      XDestroyImage(img);
      return pixels;
    };
    std::vector<unsigned long> before = area();
    XTestFakeMotionEvent(dpy, 0, on_control.x, on_control.y, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && !shown) {
      if (area() != before) shown = true;
      else poll(nullptr, 0, 20);
    }
    XTestFakeMotionEvent(dpy, 0, second_row.x, second_row.y, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
    XCloseDisplay(dpy);
    done = true;
  });
  xtest::PumpUntil([&] { return done.load() && Choices(0x6102) > 0; }, 30000);
  person.join();
  EXPECT_TRUE(shown);
  EXPECT_EQ(Choices(0x6102), 1);
  QELEndModelessDialog(record);
}

}  // namespace
