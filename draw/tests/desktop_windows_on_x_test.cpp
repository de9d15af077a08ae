// The drawing program at an X desktop under a reparenting window manager
// (twm), driven through XTEST and the program's own loop: a template page
// chosen from the Templates menu shows over the frame and stays there when
// the user clicks in the drawing. The waits are for the events that say
// the manager and the program are done, never for a time.
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "draw/tests/draw_program.h"
#include "platform/display.h"
#include "platform/tests/xvfb_server.h"
#include "sketch/tools/template_pages.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstring>
#include <string>

namespace {

class DesktopWindowsOnX : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    std::string why;
    if (!xtest::UseOwnXServer(&server_, &why)) GTEST_SKIP() << why;
    started_x_ = true;
    if (!wm_.Start(server_.Name(), &why)) GTEST_SKIP() << why;
    ASSERT_TRUE(VokaDisplayIsX11());
    dpy_ = XOpenDisplay(server_.Name().c_str());
    ASSERT_NE(dpy_, nullptr);
    ASSERT_EQ(Start(), 1);
    // The program's loop loads its accelerators when it starts running.
    QELStartupState& su = qelStartup();
    if (su.accelerators == 0) su.accelerators = LoadAcceleratorsA(QELGetInstance(), su.app_name);
    frame_ = QELGetFrameHandle();
    ASSERT_NE(frame_, 0u);
    xid_ = xtest::WaitShown(dpy_, frame_);
    ASSERT_NE(xid_, 0u);
    ASSERT_TRUE(xtest::SettledWithManager(dpy_, frame_));
  }
  void TearDown() override {
    wm_.Stop();
    DrawProgramTest::TearDown();
    if (started_x_) xtest::LeaveOwnXServer(&server_, dpy_);
    dpy_ = nullptr;
  }

  // Runs the program's loop (its accelerators included) and waits for X
  // input until cond holds; the limit only ends a test that would hang.
  bool LoopUntil(const std::function<bool()>& cond, int hang_limit_ms = 60000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(hang_limit_ms);
    for (;;) {
      MSG m;
      while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) return false;
        QELLoopMessage(&m);
      }
      if (cond()) return true;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      VokaDisplayWait(static_cast<int>(std::min<long long>(left.count(), 100)));
    }
  }
  void Click(int x, int y) {
    XTestFakeMotionEvent(dpy_, 0, x, y, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XFlush(dpy_);
  }
  // The command of the Templates menu item with that title, 0 when none.
  UINT TemplateCommand(const char* title) {
    HMENU bar = GetMenu(frame_);
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
      HMENU sub = GetSubMenu(bar, i);
      for (int k = 0; sub != 0 && k < GetMenuItemCount(sub); ++k) {
        char text[64] = {};
        GetMenuStringA(sub, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
        if (std::strcmp(text, title) == 0) return GetMenuItemID(sub, k);
      }
    }
    return 0;
  }

  xtest::XServer server_;
  xtest::WindowManager wm_;
  bool started_x_ = false;
  Display* dpy_ = nullptr;
  HWND frame_ = 0;
  ::Window xid_ = 0;
};

// Templates > Aromatics opens its page over the frame; a click in the
// drawing activates the frame, and the page stays over it.
TEST_F(DesktopWindowsOnX, ATemplatePageStaysOverTheFrameWhenTheDrawingIsClicked) {
  ASSERT_FALSE(Windows().empty());
  QELWindowRecord* drawing = Windows()[0];
  UINT aromatics = TemplateCommand("Aromatics");
  ASSERT_NE(aromatics, 0u);
  PostMessageA(frame_, WM_COMMAND, aromatics, 0);
  QELWindowRecord* page = nullptr;
  ::Window page_xid = 0;
  ASSERT_TRUE(LoopUntil([&] {
    for (int32_t i = 0; i < GetTemplatePageCount() && page == nullptr; ++i)
      if (std::strcmp(GetTemplatePage(i)->title, "Aromatics") == 0) page = GetTemplatePage(i)->window;
    page_xid = page != nullptr ? VokaDisplayXWindow(page->window) : 0;
    return page_xid != 0;
  }));
  ASSERT_TRUE(xtest::SettledWithManager(dpy_, frame_));
  EXPECT_GT(xtest::StackingPlace(dpy_, page_xid), xtest::StackingPlace(dpy_, xid_)) << "the page opened behind";

  // The user clicks in the drawing, beside the page.
  RECT pr, dr;
  GetWindowRect(page->window, &pr);
  GetWindowRect(drawing->window, &dr);
  POINT at = {pr.right + 40, (dr.top + dr.bottom) / 2};
  if (at.x >= dr.right - 10) at = {(dr.left + dr.right) / 2, pr.bottom + 30};
  ASSERT_LT(at.x, dr.right);
  ASSERT_LT(at.y, dr.bottom) << "no part of the drawing is clear of the page";
  Click(at.x, at.y);
  ASSERT_TRUE(LoopUntil([&] { return GetActiveWindow() == frame_; }));
  ASSERT_TRUE(xtest::SettledWithManager(dpy_, frame_));
  EXPECT_GT(xtest::StackingPlace(dpy_, page_xid), xtest::StackingPlace(dpy_, xid_))
      << "the click in the drawing sent the page behind the frame";
  EXPECT_EQ(GetWindow(page->window, GW_OWNER), frame_);
}

}  // namespace
