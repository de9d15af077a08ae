// The framework's demo program on a real X server (an Xvfb of the test's
// own): the frame appears with its title, menu bar and client area, a
// click sent through XTEST reaches a child's callback as a mouse-down at
// its point, closing the frame from X ends the program, the splash shows
// while start-up goes on, and under a window manager Window > Tile lays
// the children out.
#include "core/framework/tests/framework_on_x.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

// The number after a label in xwininfo's output; -1 when absent.
int Field(const std::string& info, const std::string& label) {
  size_t at = info.find(label);
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
}

class DemoProgramOnX : public FrameworkOnX {};

TEST_F(DemoProgramOnX, FrameOpensTakesAClickAndClosesFromX) {
  ASSERT_EQ(Start("VOKA/Draw"), kQELInitOk);
  QELWindowRecord* first = NewChild(AgreeingCallback, "Sketch one");
  QELWindowRecord* second = NewChild(AgreeingCallback, "Sketch two");
  ASSERT_TRUE(first && second);
  SendMessageA(qelFramework().mdi_client, WM_MDITILE, 0, 0);
  HWND frame = QELGetFrameHandle();
  ::Window xid = xtest::WaitShown(dpy_, frame);
  ASSERT_NE(xid, 0u);

  char title[128] = {};
  GetWindowTextA(frame, title, sizeof title);
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", xid);
  std::string info = Shell("DISPLAY=" + server_.Name() + " xwininfo -id " + id);
  EXPECT_NE(info.find(std::string("\"") + title + "\""), std::string::npos) << info;
  RECT client;
  GetClientRect(frame, &client);
  EXPECT_EQ(Field(info, "Width: "), client.right) << info;
  // The X window holds the menu bar (when the frame has one) and the
  // client area.
  int bar = GetMenu(frame) != 0 ? GetSystemMetrics(SM_CYMENU) : 0;
  EXPECT_EQ(Field(info, "Height: "), client.bottom + bar) << info;

  POINT p = {40, 30};
  ClientToScreen(first->window, &p);
  RecordedEvents().clear();
  XTestFakeMotionEvent(dpy_, 0, p.x, p.y, CurrentTime);
  XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
  XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
  XFlush(dpy_);
  ASSERT_TRUE(xtest::PumpUntil([&] { return CountEvents(QELM_MOUSEUP, first) > 0; }));
  int downs = 0;
  for (const RecordedEvent& e : RecordedEvents()) {
    if (e.record != first || e.message != QELM_MOUSEDOWN) continue;
    ++downs;
    EXPECT_EQ(GET_X_LPARAM(e.lparam), 40);
    EXPECT_EQ(GET_Y_LPARAM(e.lparam), 30);
  }
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(CountEvents(QELM_MOUSEDOWN, second), 0);

  // No window manager runs: the test asks for the close as one would.
  xtest::AskToClose(dpy_, xid);
  bool quit = false;
  xtest::PumpUntil([&] {
    MSG m;
    if (PeekMessageA(&m, 0, WM_QUIT, WM_QUIT, PM_REMOVE)) quit = true;
    return quit || !IsWindow(frame);
  });
  EXPECT_FALSE(IsWindow(frame));
}

}  // namespace

// The splash window shows its picture on X while start-up goes on, before
// any message loop runs, and stays above the frame when X gives the frame
// the focus.
TEST_F(DemoProgramOnX, SplashShowsItsPictureBeforeTheLoopRuns) {
  ASSERT_EQ(Start("VOKA/Draw"), kQELInitOk);
  HWND splash = qelStartup().splash;
  ASSERT_NE(splash, 0u);
  RECT at;
  GetWindowRect(splash, &at);
  // What the screen shows inside the splash: the picture's field,
  // RGB(32, 64, 160).
  auto field_shown = [&] {
    if (VokaDisplayXWindow(splash) == 0) return false;  // reads X's events, runs no loop
    XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), at.left + 10, at.top + 10, 1, 1, AllPlanes, ZPixmap);
    if (img == nullptr) return false;
    unsigned long pixel = XGetPixel(img, 0, 0) & 0xFFFFFF;
    XDestroyImage(img);
    return pixel == 0x2040A0;
  };
  // Until X shows it; the limit only ends a test that would hang.
  bool shown = false;
  auto hang = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!(shown = field_shown()) && std::chrono::steady_clock::now() < hang) VokaDisplayWait(50);
  EXPECT_TRUE(shown);
  // The loop runs, the frame is active and X has been asked to give it
  // the focus.
  HWND frame = QELGetFrameHandle();
  ASSERT_TRUE(xtest::PumpUntil([&] { return GetActiveWindow() == frame && VokaDisplayXWindow(frame) != 0; }));
  xtest::ProgramCaughtUp(frame);
  EXPECT_TRUE(field_shown());
  EXPECT_EQ(GetTopWindow(0), splash);
}

// A quick drag that X holds whole before the program reads it (a press,
// moves and a release queued together, as while the program is busy)
// reaches the window in the order the hand made it: the press where it
// was made, then the move, then the release.
TEST_F(DemoProgramOnX, AQuickDragQueuedWholeArrivesInItsOrder) {
  ASSERT_EQ(Start("VOKA/Draw"), kQELInitOk);
  QELWindowRecord* child = NewChild(AgreeingCallback, "Sketch");
  ASSERT_NE(child, nullptr);
  SendMessageA(qelFramework().mdi_client, WM_MDIMAXIMIZE, static_cast<WPARAM>(child->window), 0);
  ASSERT_NE(xtest::WaitShown(dpy_, QELGetFrameHandle()), 0u);
  PumpMessages();
  POINT from = {40, 30};
  POINT via = {60, 45};
  POINT to = {80, 60};
  ClientToScreen(child->window, &from);
  ClientToScreen(child->window, &via);
  ClientToScreen(child->window, &to);
  RecordedEvents().clear();
  XTestFakeMotionEvent(dpy_, 0, from.x, from.y, CurrentTime);
  XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
  XTestFakeMotionEvent(dpy_, 0, via.x, via.y, CurrentTime);
  XTestFakeMotionEvent(dpy_, 0, to.x, to.y, CurrentTime);
  XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
  XSync(dpy_, False);
  ASSERT_TRUE(xtest::PumpUntil([&] { return CountEvents(QELM_MOUSEUP, child) > 0; }));
  std::vector<std::string> seen;
  for (const RecordedEvent& e : RecordedEvents()) {
    if (e.record != child) continue;
    const char* what = e.message == QELM_MOUSEDOWN ? "down"
                       : e.message == WM_MOUSEMOVE ? "move"
                       : e.message == QELM_MOUSEUP ? "up"
                                                   : nullptr;
    if (what == nullptr) continue;
    seen.push_back(std::string(what) + " " + std::to_string(GET_X_LPARAM(e.lparam)) + "," +
                   std::to_string(GET_Y_LPARAM(e.lparam)));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"move 40,30", "down 40,30", "move 80,60", "up 80,60"}));
}

// The same program with a reparenting window manager (twm) framing it, as
// at a desktop: Window > Tile lays four children side by side.
class DemoProgramOnManagedX : public DemoProgramOnX {
 protected:
  void SetUp() override {
    DemoProgramOnX::SetUp();
    if (IsSkipped()) return;
    std::string why;
    if (!wm_.Start(server_.Name(), &why)) GTEST_SKIP() << why;
  }
  void TearDown() override {
    wm_.Stop();
    DemoProgramOnX::TearDown();
  }
  xtest::WindowManager wm_;
};

TEST_F(DemoProgramOnManagedX, TileLaysFourChildrenSideBySide) {
  ASSERT_EQ(Start("VOKA/Draw"), kQELInitOk);
  std::vector<QELWindowRecord*> kids;
  for (const char* title : {"One", "Two", "Three", "Four"}) kids.push_back(NewChild(AgreeingCallback, title));
  HWND frame = QELGetFrameHandle();
  ASSERT_NE(xtest::WaitShown(dpy_, frame), 0u);
  ASSERT_TRUE(xtest::SettledWithManager(dpy_, frame));
  // Window > Tile, as the menu sends it.
  SendMessageA(frame, WM_COMMAND, 0xFF00, 0);
  ASSERT_TRUE(xtest::SettledWithManager(dpy_, frame));
  RECT area;
  GetClientRect(qelFramework().mdi_client, &area);
  std::vector<RECT> placed;
  for (QELWindowRecord* r : kids) {
    RECT wr;
    GetWindowRect(r->window, &wr);
    POINT tl = {wr.left, wr.top};
    ScreenToClient(qelFramework().mdi_client, &tl);
    placed.push_back({tl.x, tl.y, tl.x + wr.right - wr.left, tl.y + wr.bottom - wr.top});
  }
  for (size_t i = 0; i < placed.size(); ++i) {
    SCOPED_TRACE(i);
    int col = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
    EXPECT_EQ(placed[i].left, area.right * col / 2);
    EXPECT_EQ(placed[i].top, area.bottom * row / 2);
    EXPECT_EQ(placed[i].right, area.right * (col + 1) / 2);
    EXPECT_EQ(placed[i].bottom, area.bottom * (row + 1) / 2);
  }
}
