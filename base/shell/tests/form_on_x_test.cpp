// The database program on a real X server under a window manager (twm),
// a form built with the mouse as a person builds it: the Forms mode and
// the tools picked on the palette where X shows them, a box and a table
// dragged out, moved and resized by their handles, with the form zoomed
// and scrolled. Screenshots are kept in VOKA_PNG_DIR for a person.
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/shell/tests/form_window_driver.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/tests/xvfb_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class FormOnX : public FormWindowDriver {
 protected:
  void SetUp() override {
    FormWindowDriver::SetUp();
    std::string why;
    if (!xtest::UseOwnXServer(&server_, &why)) GTEST_SKIP() << why;
    started_x_ = true;
    if (!wm_.Start(server_.Name(), &why)) GTEST_SKIP() << why;
    ASSERT_TRUE(VokaDisplayIsX11());
    dpy_ = XOpenDisplay(server_.Name().c_str());
    ASSERT_NE(dpy_, nullptr);
    ASSERT_NE(OpenSample(), nullptr);
    VokaTestAgentEnable(false);  // X brings the input, on the real clock
    VokaClockUseReal();
    frame_ = QELGetFrameHandle();
    ASSERT_NE(xtest::WaitShown(dpy_, frame_), 0u);
    xtest::PumpUntil([] { return false; }, 300);
    // The program's other top-level window moved aside, as a person
    // would, so that it covers none of the form.
    for (const VokaWindowInfo& w : VokaAgentListWindows(0)) {
      if (w.hwnd == frame_ || !IsWindowVisible(w.hwnd)) continue;
      SetWindowPos(w.hwnd, 0, 1280 - 340, 1024 - 240, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    xtest::PumpUntil([] { return false; }, 300);
  }
  void TearDown() override {
    wm_.Stop();
    FormWindowDriver::TearDown();
    if (started_x_) xtest::LeaveOwnXServer(&server_, dpy_);
    dpy_ = nullptr;
  }

  // A form-window client point on the X screen.
  POINT Screen(POINT client) {
    ClientToScreen(window_->window, &client);
    return client;
  }
  // Presses more than a double-click time apart are single presses.
  void Pause() {
    xtest::PumpUntil([] { return false; }, static_cast<int>(GetDoubleClickTime()) + 100);
  }
  void XClickAt(POINT client) {
    Pause();
    POINT s = Screen(client);
    XTestFakeMotionEvent(dpy_, 0, s.x, s.y, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XFlush(dpy_);
    xtest::PumpUntil([] { return false; }, 200);
  }
  // A drag as a hand makes it: pressed, moved in steps, released; the
  // program runs it as the events arrive (the caller waits for its effect).
  void XDragAt(POINT from, POINT to) {
    Pause();
    POINT a = Screen(from), b = Screen(to);
    XTestFakeMotionEvent(dpy_, 0, a.x, a.y, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    for (int i = 1; i <= 8; ++i)
      XTestFakeMotionEvent(dpy_, 0, a.x + (b.x - a.x) * i / 8, a.y + (b.y - a.y) * i / 8, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XFlush(dpy_);
    xtest::PumpUntil([] { return false; }, 300);
  }
  void PickTool(int32_t index) {
    XClickAt(ButtonCentre(150 + index));
    ASSERT_TRUE(xtest::PumpUntil([&] { return Record().currentTool == index; })) << "tool " << index;
  }
  void Keep(const std::string& name) {
    const char* keep = std::getenv("VOKA_PNG_DIR");
    xtest::PumpUntil([] { return false; }, 200);
    xtest::KeepScreen(dpy_, server_.Name(), keep != nullptr && *keep ? keep : home_.path(), name, 1000, 800);
  }
  // Where a run stands, on the test's output (a hang shows its place).
  void Step(const char* what) {
    std::printf("step: %s\n", what);
    std::fflush(stdout);
  }
  // Within two device pixels at the window's zoom.
  void ExpectNear(const RECT& r, const RECT& want, const std::string& what) {
    int32_t s = UnitsPerThousandPixels() * 2 / 1000 + 2;
    EXPECT_NEAR(r.left, want.left, s) << what;
    EXPECT_NEAR(r.top, want.top, s) << what;
    EXPECT_NEAR(r.right, want.right, s) << what;
    EXPECT_NEAR(r.bottom, want.bottom, s) << what;
  }

  xtest::XServer server_;
  xtest::WindowManager wm_;
  bool started_x_ = false;
  Display* dpy_ = nullptr;
  HWND frame_ = 0;
};

TEST_F(FormOnX, ABoxAndATableAreDrawnMovedAndResizedWithTheMouse) {
  // Forms mode by its button, the sample form cleared by the menus, snap
  // off, zoomed to 133 % and scrolled a little.
  XClickAt(ButtonCentre(100));
  ASSERT_TRUE(xtest::PumpUntil([&] { return Record().mode == 0; }));
  Menu(776);
  Menu(774);
  ASSERT_EQ(Objects(), 0);
  if (GetMenuState(GetMenu(frame_), 1029, MF_BYCOMMAND) & MF_CHECKED) Menu(1029);
  if (MenuText(1027).find("Show") != std::string::npos) Menu(1027);  // the rulers shown
  ASSERT_TRUE(Zoom(5));
  ScrollLines(false, 1);
  ScrollLines(true, 1);
  FormWindowRecord r = Record();
  POINT at{r.toolPaletteRect.right + 60, r.modeButtonRect.bottom + 50};

  Step("box tool");
  // A box dragged out with the box tool.
  PickTool(1);
  XDragAt(at, POINT{at.x + 220, at.y + 90});
  ASSERT_TRUE(xtest::PumpUntil([&] { return Objects(kObjBox) == 1; }));
  ExpectNear(Coords(kObjBox), RECT{FormPoint(at).x, FormPoint(at).y, FormPoint(POINT{at.x + 220, 0}).x,
                                    FormPoint(POINT{0, at.y + 90}).y},
             "box drawn");
  Keep("vokabase_on_twm_box_drawn");

  Step("move and resize");
  // Moved by its middle, then resized by its bottom-right handle.
  PickTool(0);
  RECT box = Coords(kObjBox);
  POINT middle = Device(POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
  XClickAt(middle);
  EXPECT_TRUE(xtest::PumpUntil([&] { return Selected(kObjBox); }));
  XDragAt(middle, POINT{middle.x + 30, middle.y + 150});
  xtest::PumpUntil([&] { return Coords(kObjBox).top != box.top; });
  int32_t dx = FormPoint(POINT{middle.x + 30, 0}).x - FormPoint(POINT{middle.x, 0}).x;
  int32_t dy = FormPoint(POINT{0, middle.y + 150}).y - FormPoint(POINT{0, middle.y}).y;
  ExpectNear(Coords(kObjBox), RECT{box.left + dx, box.top + dy, box.right + dx, box.bottom + dy}, "box moved");
  box = Coords(kObjBox);
  POINT corner = Device(POINT{box.right, box.bottom});
  XDragAt(corner, POINT{corner.x + 80, corner.y + 40});
  xtest::PumpUntil([&] { return Coords(kObjBox).right != box.right; });
  ExpectNear(Coords(kObjBox),
             RECT{box.left, box.top, FormPoint(POINT{corner.x + 80, 0}).x, FormPoint(POINT{0, corner.y + 40}).y},
             "box resized");
  Keep("vokabase_on_twm_box_moved_and_resized");

  Step("table");
  // A table beside it, moved right and made taller by its bottom handle.
  PickTool(2);
  POINT t{at.x + 300, at.y};
  XDragAt(t, POINT{t.x + 160, t.y + 120});
  ASSERT_TRUE(xtest::PumpUntil([&] { return Objects(kObjTable) == 1; }));
  RECT table = Coords(kObjTable);
  ExpectNear(table, RECT{FormPoint(t).x, FormPoint(t).y, FormPoint(POINT{t.x + 160, 0}).x,
                         FormPoint(POINT{0, t.y + 120}).y},
             "table drawn");
  int32_t width = 0;
  WithForm([&](FormRecord* form) {
    for (int32_t i = 0; i < form->count; ++i)
      if (FormObjAt(form, i)->kind == kObjTable) width = GetColumnWidth(FormObjAt(form, i), 0);
  });
  EXPECT_GT(width, (table.right - table.left) * 9 / 10);
  Step("table moved");
  PickTool(0);
  POINT inside = Device(POINT{(table.left + table.right) / 2, table.bottom - 150});
  XClickAt(inside);
  XDragAt(inside, POINT{inside.x + 40, inside.y});
  xtest::PumpUntil([&] { return Coords(kObjTable).left != table.left; });
  RECT moved = Coords(kObjTable);
  EXPECT_GT(moved.left, table.left);
  EXPECT_EQ(moved.right - moved.left, table.right - table.left);
  Step("table resized");
  POINT bottom = Device(POINT{(moved.left + moved.right) / 2, moved.bottom});
  XDragAt(bottom, POINT{bottom.x, bottom.y + 60});
  xtest::PumpUntil([&] { return Coords(kObjTable).bottom != moved.bottom; });
  EXPECT_NEAR(Coords(kObjTable).bottom, FormPoint(POINT{0, bottom.y + 60}).y, UnitsPerThousandPixels() * 3 / 1000);
  EXPECT_EQ(Coords(kObjTable).top, moved.top);
  Keep("vokabase_on_twm_form_built");
}

}  // namespace
