// A modeless status window on a real X server (an Xvfb of the test's own)
// while long work runs: the work sets the window's lines and polls for
// Esc, never running the message loop, and X must still show the window
// painted with its latest line.
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tests/dialog_test_templates.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/tests/framework_on_x.h"
#include "platform/tests/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <string>

namespace {

constexpr uint16_t kStatus = 720;
constexpr int32_t kLine = 7;

int32_t KeepOpen(QELEvent*) { return 0; }

class StatusWindowOnX : public FrameworkOnX {
 protected:
  // The colours X shows in a window's rectangle (client coordinates of the
  // platform window), read on the test's own connection.
  std::set<unsigned long> ColoursShown(HWND window, const RECT& r) {
    std::set<unsigned long> colours;
    ::Window xid = VokaDisplayXWindow(GetAncestor(window, GA_ROOT));
    if (xid == 0) return colours;
    POINT tl = {r.left, r.top};
    ClientToScreen(window, &tl);
    XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), tl.x, tl.y, static_cast<unsigned>(r.right - r.left),
                            static_cast<unsigned>(r.bottom - r.top), AllPlanes, ZPixmap);
    if (img == nullptr) return colours;
    for (int j = 0; j < r.bottom - r.top; ++j)
      for (int i = 0; i < r.right - r.left; ++i) colours.insert(XGetPixel(img, i, j) & 0xFFFFFF);
    XDestroyImage(img);
    return colours;
  }
};

// Long work polls for Esc between records (as the database layer does);
// until the limit it goes on polling, and gives up only then.
template <typename Cond>
bool WorkUntil(Cond cond) {
  // Until the condition holds; the limit only ends a test that would hang.
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < limit) {
    EXPECT_EQ(QELUserInterrupt(), 0);
    if (cond()) return true;
  }
  return false;
}

TEST_F(StatusWindowOnX, LinesSetDuringLongWorkAreShown) {
  ASSERT_EQ(Start("VOKA/Draw"), kQELInitOk);
  ASSERT_NE(xtest::WaitShown(dpy_, QELGetFrameHandle()), 0u);
  xtest::ProgramCaughtUp(QELGetFrameHandle());
  TestDialogResource status(kStatus, "Database Status",
                            {{"STATIC", "", kLine, SS_LEFT, 8, 8, 140, 12},
                             {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 55, 30, 50, 14}});
  // From here on the program runs no message loop, as long work does.
  QELWindowRecord* record = QELModelessDialogBox(nullptr, kStatus, KeepOpen);
  ASSERT_NE(record, nullptr);
  HWND line = GetDlgItem(record->window, kLine);
  HWND cancel = GetDlgItem(record->window, IDCANCEL);
  RECT line_rect, cancel_rect;
  GetClientRect(line, &line_rect);
  GetClientRect(cancel, &cancel_rect);
  // The window appears painted: its button shows more than one colour.
  EXPECT_TRUE(WorkUntil([&] { return ColoursShown(cancel, cancel_rect).size() > 1; }));
  EXPECT_EQ(ColoursShown(line, line_rect).size(), 1u);  // the line is empty yet

  for (int record_number = 1; record_number <= 3; ++record_number) {
    std::string text = "Root record " + std::to_string(record_number) + " of 3";
    QELSetDlgItemText2(record, kLine, text.c_str());
    EXPECT_TRUE(WorkUntil([&] { return ColoursShown(line, line_rect).size() > 1; })) << text;
  }
  // What X shows is what the window holds: running the loop changes
  // nothing.
  std::set<unsigned long> before = ColoursShown(line, line_rect);
  QELSetDlgItemText2(record, kLine, "");
  EXPECT_TRUE(WorkUntil([&] { return ColoursShown(line, line_rect).size() == 1; }));
  xtest::ProgramCaughtUp(record->window);
  EXPECT_EQ(ColoursShown(line, line_rect).size(), 1u);
  EXPECT_GT(before.size(), 1u);
  QELEndModelessDialog(record);
}

}  // namespace
