// Windows on X under a reparenting window manager (twm): the manager's
// frame and title bar put the X window below and right of where it was
// asked to be, and the manager moves and resizes it. Clicks land where the
// pointer is, menus drop under their bar after a move and a resize, the new
// part of a grown window is painted, and Alt+F, X ends the program.
// Screenshots (xwd and PNG) are kept in VOKA_PNG_DIR for a person.
#include "x11_test_support.h"

#include <X11/keysym.h>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace wintest;
using namespace xtest;

namespace {

constexpr int kFileMenuExit = 100;
constexpr int kFileMenuOpen = 101;

// Whether the topmost viewable window on the screen is one the program
// placed itself (a menu), not a frame of the manager.
bool TopmostShownIsOverride(Display* dpy) {
  ::Window root, parent, *children = nullptr;
  unsigned n = 0;
  bool yes = false;
  if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) {
    for (unsigned i = n; i-- > 0;) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable || a.width < 20) continue;
      yes = a.override_redirect != 0;
      break;
    }
    if (children != nullptr) XFree(children);
  }
  return yes;
}

class XUnderManager : public XTest {
 protected:
  void SetUp() override {
    XTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string why;
    if (!wm_.Start(server_.Name(), &why)) GTEST_SKIP() << why;
  }
  void TearDown() override {
    wm_.Stop();
    XTest::TearDown();
  }

  // A frame with a File menu (Open, Exit) and a child window; painted
  // green so that what shows of it can be told from X's white.
  void MakeFrame() {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, kFileMenuOpen, "&Open");
    AppendMenuA(file, MF_STRING, kFileMenuExit, "E&xit");
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(file), "&File");
    frame_ = CreateWindowExA(0, "TestWindow", "Managed frame", WS_OVERLAPPEDWINDOW, 60, 50, 420, 300, 0, bar,
                             0, nullptr);
    ASSERT_NE(frame_, 0u);
    Handlers()[frame_] = [this](HWND h, UINT m, WPARAM w, LPARAM, LRESULT* r) {
      switch (m) {
        case WM_ERASEBKGND: {
          RECT rc;
          GetClientRect(h, &rc);
          HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
          FillRect(static_cast<HDC>(w), &rc, green);
          DeleteObject(green);
          *r = 1;
          return true;
        }
        case WM_COMMAND:
          commands_.push_back(LOWORD(w));
          if (LOWORD(w) == kFileMenuExit) DestroyWindow(h);
          *r = 0;
          return true;
        case WM_DESTROY:
          PostQuitMessage(0);
          return false;
        default:
          return false;
      }
    };
    child_ = MakeChild(frame_, 7, 20, 30, 120, 80);
    ASSERT_NE(child_, 0u);
    ShowWindow(frame_, SW_SHOW);
    xid_ = Shown(frame_);
    ASSERT_NE(xid_, 0u);
    // The manager frames the window: the platform follows where it went.
    ASSERT_TRUE(PumpUntil([&] { return Framed() && PlatformAgreesWithX(); })) << Geometry();
  }

  bool Framed() {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    bool framed = XQueryTree(dpy_, xid_, &root, &parent, &children, &n) && parent != root;
    if (children != nullptr) XFree(children);
    return framed;
  }
  // Where the X window really is on the screen.
  POINT XOrigin() {
    int x = 0, y = 0;
    ::Window child;
    XTranslateCoordinates(dpy_, xid_, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
    return {x, y};
  }
  SIZE XSize() {
    XWindowAttributes a = {};
    XGetWindowAttributes(dpy_, xid_, &a);
    return {a.width, a.height};
  }
  // The platform's menu bar and client area cover what the X window covers.
  bool PlatformAgreesWithX() {
    POINT o = {0, 0};
    ClientToScreen(frame_, &o);
    RECT cr;
    GetClientRect(frame_, &cr);
    int bar = GetSystemMetrics(SM_CYMENU);
    POINT x = XOrigin();
    SIZE s = XSize();
    return o.x == x.x && o.y - bar == x.y && cr.right == s.cx && cr.bottom + bar == s.cy;
  }
  std::string Geometry() {
    POINT o = {0, 0};
    ClientToScreen(frame_, &o);
    POINT x = XOrigin();
    char text[160];
    snprintf(text, sizeof text, "platform client at %d,%d; X window at %d,%d", int(o.x), int(o.y), int(x.x), int(x.y));
    return text;
  }

  // The screen as X shows it, for a person: an xwd file and a PNG.
  void KeepScreen(const std::string& name) {
    const char* keep = getenv("VOKA_PNG_DIR");
    xtest::KeepScreen(dpy_, server_.Name(), keep != nullptr && *keep ? keep : "/tmp", name, 700, 500);
  }
  uint32_t ScreenPixel(int x, int y) {
    XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (img == nullptr) return 0xFFFFFFFF;
    uint32_t p = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFF;
    XDestroyImage(img);
    return p;
  }
  void Key(KeySym sym, bool down) {
    XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), down ? True : False, CurrentTime);
  }
  bool Quit() {
    return PumpUntil([&] {
      MSG m;
      return PeekMessageA(&m, 0, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE || !IsWindow(frame_);
    });
  }

  WindowManager wm_;
  HWND frame_ = 0, child_ = 0;
  ::Window xid_ = 0;
  std::vector<int> commands_;
};

TEST_F(XUnderManager, ClickLandsOnThePointUnderThePointer) {
  MakeFrame();
  // The manager framed the window where the program put it.
  RECT wr;
  GetWindowRect(frame_, &wr);
  EXPECT_EQ(wr.left, 60);
  EXPECT_EQ(wr.top, 50);
  // The pointer goes where X shows the child's point (37, 21): the
  // manager's title bar lies above, so this is not where it was asked.
  POINT x = XOrigin();
  POINT in_child = {37, 21};
  MapWindowPoints(child_, frame_, &in_child, 1);
  int bar = GetSystemMetrics(SM_CYMENU);
  Log().clear();
  Click(x.x + in_child.x, x.y + bar + in_child.y);
  ASSERT_TRUE(PumpUntil([&] {
    for (const Received& r : Log())
      if (r.hwnd == child_ && r.msg == WM_LBUTTONUP) return true;
    return false;
  }));
  int downs = 0;
  for (const Received& r : Log()) {
    if (r.hwnd != child_ || r.msg != WM_LBUTTONDOWN) continue;
    ++downs;
    EXPECT_EQ(GET_X_LPARAM(r.lp), 37);
    EXPECT_EQ(GET_Y_LPARAM(r.lp), 21);
  }
  EXPECT_EQ(downs, 1);
  KeepScreen("x11_managed_frame");
}

TEST_F(XUnderManager, MenuDropsUnderItsBarAfterTheManagerMovesAndResizes) {
  MakeFrame();
  // The user moves and resizes the window; the request goes through the
  // manager (it redirects the requests of every client).
  XMoveWindow(dpy_, xid_, 300, 260);
  XFlush(dpy_);
  ASSERT_TRUE(PumpUntil([&] { return XOrigin().x != 60 + 0 && PlatformAgreesWithX(); })) << Geometry();
  XResizeWindow(dpy_, xid_, 560, 400);
  XFlush(dpy_);
  ASSERT_TRUE(PumpUntil([&] { return XSize().cx == 560 && PlatformAgreesWithX(); })) << Geometry();
  // The grown part shows the window's green, not X's white.
  POINT x = XOrigin();
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(x.x + 540, x.y + 380) == 0x00A000; }))
      << std::hex << ScreenPixel(x.x + 540, x.y + 380);

  // The person clicks File where X shows it, waits for the menu and
  // clicks its first item.
  RECT file_item;
  ASSERT_TRUE(GetMenuItemRect(frame_, GetMenu(frame_), 0, &file_item));
  POINT o = {0, 0};
  ClientToScreen(frame_, &o);
  int bar = GetSystemMetrics(SM_CYMENU);
  // The item's place within the X window (the bar is the X window's top).
  POINT at = {x.x + (file_item.left - o.x) + 8, x.y + bar / 2};
  std::string display = server_.Name();
  RECT menu = {0, 0, 0, 0};
  std::atomic<bool> shown{false};
  std::thread person([&, display] {
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) return;
    XTestFakeMotionEvent(dpy, 0, at.x, at.y, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && !shown) {
      if (FindDroppedWindow(dpy, &menu, 20)) shown = true;
      else poll(nullptr, 0, 20);
    }
    if (shown) {
      XTestFakeMotionEvent(dpy, 0, menu.left + 15, menu.top + 10, CurrentTime);
      XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
      XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
      XFlush(dpy);
    }
    XCloseDisplay(dpy);
  });
  bool chosen = PumpUntil([&] { return !commands_.empty(); });
  person.join();
  ASSERT_TRUE(shown);
  // The menu hangs from the bar's bottom edge, under the File title.
  EXPECT_EQ(menu.top, x.y + bar) << menu.top;
  EXPECT_NEAR(menu.left, x.x + (file_item.left - o.x), 2) << menu.left;
  ASSERT_TRUE(chosen);
  EXPECT_EQ(commands_.front(), kFileMenuOpen);
  KeepScreen("x11_managed_frame_moved");
}

// A window the frame owns but does not wait for (a modeless dialog, an
// inspector) shows over the frame and stays there when the frame takes
// the activation back (the program gives the focus to its drawing, the
// user clicks in the drawing); the first click on the inactive dialog's
// button presses it.
TEST_F(XUnderManager, ModelessOwnedWindowStaysOverItsOwnerAndTakesTheFirstClick) {
  MakeFrame();
  HWND dialog = CreateWindowExA(0, "TestWindow", "Attach Data", WS_POPUP | WS_CAPTION | WS_SYSMENU, 200, 120, 220,
                                140, frame_, 0, 0, nullptr);
  ASSERT_NE(dialog, 0u);
  std::vector<int> pressed;
  Handlers()[dialog] = [&pressed](HWND h, UINT m, WPARAM w, LPARAM, LRESULT* r) {
    if (m == WM_ERASEBKGND) {
      RECT rc;
      GetClientRect(h, &rc);
      HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
      FillRect(static_cast<HDC>(w), &rc, red);
      DeleteObject(red);
      *r = 1;
      return true;
    }
    if (m == WM_COMMAND && HIWORD(w) == BN_CLICKED) {
      pressed.push_back(LOWORD(w));
      *r = 0;
      return true;
    }
    return false;
  };
  HWND done = CreateWindowExA(0, "BUTTON", "Done", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 120, 90, 80, 26, dialog,
                              static_cast<HMENU>(1), 0, nullptr);
  ASSERT_NE(done, 0u);
  ShowWindow(dialog, SW_SHOW);
  ::Window dxid = Shown(dialog);
  ASSERT_NE(dxid, 0u);
  // The program gives its drawing the focus back at once.
  SetActiveWindow(frame_);
  SetFocus(child_);
  auto dialogShows = [&] {
    int x = 0, y = 0;
    ::Window c;
    XTranslateCoordinates(dpy_, dxid, DefaultRootWindow(dpy_), 0, 0, &x, &y, &c);
    return ScreenPixel(x + 20, y + 20) == 0xC80000;
  };
  EXPECT_TRUE(PumpUntil(dialogShows)) << "the dialog is behind its frame";
  KeepScreen("x11_managed_modeless_over_frame");
  // The user clicks in the drawing, where the dialog does not cover it.
  POINT x = XOrigin();
  int bar = GetSystemMetrics(SM_CYMENU);
  Click(x.x + 30, x.y + bar + 200);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == frame_; }));
  // The program and the manager have both handled the click.
  ASSERT_TRUE(xtest::SettledWithManager(dpy_, frame_));
  EXPECT_TRUE(dialogShows()) << "a click in the frame sent the dialog behind it";
  EXPECT_EQ(WindowFromPoint(POINT{260, 160}), dialog);
  // One click on Done presses it.
  int dx = 0, dy = 0;
  ::Window c;
  XTranslateCoordinates(dpy_, dxid, DefaultRootWindow(dpy_), 0, 0, &dx, &dy, &c);
  Click(dx + 160, dy + 103);
  EXPECT_TRUE(PumpUntil([&] { return !pressed.empty(); })) << "the first click was swallowed";
  EXPECT_EQ(pressed, std::vector<int>{1});
  // A menu dropped from the frame shows over both, though the manager
  // raises the frame and the dialog on its own time.
  RECT file_item;
  ASSERT_TRUE(GetMenuItemRect(frame_, GetMenu(frame_), 0, &file_item));
  POINT o = {0, 0};
  ClientToScreen(frame_, &o);
  x = XOrigin();
  std::string display = server_.Name();
  bool on_top = false;
  std::thread person([&, display] {
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) return;
    XTestFakeMotionEvent(dpy, 0, x.x + (file_item.left - o.x) + 8, x.y + bar / 2, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
    RECT menu = {0, 0, 0, 0};
    bool dropped = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && !on_top) {
      if (FindDroppedWindow(dpy, &menu, 20)) {
        dropped = true;
        on_top = TopmostShownIsOverride(dpy);
      }
      if (!on_top) poll(nullptr, 0, 20);
    }
    // The first item ends the menu.
    if (dropped) {
      XTestFakeMotionEvent(dpy, 0, menu.left + 15, menu.top + 10, CurrentTime);
      XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
      XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
      XFlush(dpy);
    }
    XCloseDisplay(dpy);
  });
  PumpUntil([&] { return !commands_.empty(); });
  person.join();
  EXPECT_TRUE(on_top) << "the dropped menu is behind a window";
  DestroyWindow(dialog);
}

// A dialog of the frame (disabled while its own modal box is up) and the
// box: the user clicks the frame's title bar, and the manager raises the
// frame and gives it the focus. Both come back over the frame, the box
// over the dialog, and the box keeps the focus.
TEST_F(XUnderManager, OwnedWindowsComeBackOverTheirOwnerWhenTheManagerRaisesIt) {
  MakeFrame();
  auto makeOwned = [this](HWND owner, const char* title, COLORREF colour, int x, int y, int w, int h) {
    HWND made = CreateWindowExA(0, "TestWindow", title, WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, w, h, owner, 0, 0,
                                nullptr);
    Handlers()[made] = [colour](HWND hwnd, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
      if (m != WM_ERASEBKGND) return false;
      RECT rc;
      GetClientRect(hwnd, &rc);
      HBRUSH brush = CreateSolidBrush(colour);
      FillRect(static_cast<HDC>(wp), &rc, brush);
      DeleteObject(brush);
      *r = 1;
      return true;
    };
    ShowWindow(made, SW_SHOW);
    return made;
  };
  HWND dialog = makeOwned(frame_, "Manager", RGB(0, 0, 200), 150, 100, 300, 200);
  HWND box = makeOwned(dialog, "Question", RGB(200, 0, 0), 170, 120, 120, 80);
  ASSERT_NE(dialog, 0u);
  ASSERT_NE(box, 0u);
  ::Window dxid = Shown(dialog), bxid = Shown(box);
  ASSERT_NE(dxid, 0u);
  ASSERT_NE(bxid, 0u);
  EnableWindow(frame_, FALSE);
  EnableWindow(dialog, FALSE);
  SetActiveWindow(box);
  auto shows = [&](::Window xid, int dx, int dy, uint32_t colour) {
    int x = 0, y = 0;
    ::Window c;
    XTranslateCoordinates(dpy_, xid, DefaultRootWindow(dpy_), 0, 0, &x, &y, &c);
    return ScreenPixel(x + dx, y + dy) == colour;
  };
  auto bothShow = [&] { return shows(bxid, 20, 20, 0xC80000) && shows(dxid, 250, 150, 0x0000C8); };
  ASSERT_TRUE(PumpUntil(bothShow)) << "the owned windows are behind the frame from the start";
  // What the manager does for a click on the frame's title bar.
  ::Window top = xid_, root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  while (XQueryTree(dpy_, top, &root, &parent, &children, &n) && parent != root) {
    if (children != nullptr) XFree(children);
    children = nullptr;
    top = parent;
  }
  if (children != nullptr) XFree(children);
  XRaiseWindow(dpy_, top);
  XSetInputFocus(dpy_, xid_, RevertToParent, CurrentTime);
  XSync(dpy_, False);
  EXPECT_TRUE(PumpUntil(bothShow)) << "the raised frame hides what it owns";
  KeepScreen("x11_managed_owned_windows_over_raised_owner");
  EXPECT_TRUE(PumpUntil([&] {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    return focus == bxid;
  })) << "the box lost the focus to a disabled owner";
  EXPECT_EQ(GetActiveWindow(), box);
  EnableWindow(dialog, TRUE);
  EnableWindow(frame_, TRUE);
  DestroyWindow(box);
  DestroyWindow(dialog);
}

// The mouse wheel (X buttons 4 and 5) scrolls the window under the
// pointer, three lines a step, whichever window has the focus; a window
// without scroll bars hands the wheel to its parent.
TEST_F(XUnderManager, WheelScrollsTheWindowUnderThePointer) {
  MakeFrame();
  HWND list = CreateWindowExA(0, "TestWindow", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 200, 20, 160, 150, frame_, 0,
                              0, nullptr);
  ASSERT_NE(list, 0u);
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMax = 99;
  si.nPage = 10;
  SetScrollInfo(list, SB_VERT, &si, TRUE);
  Handlers()[list] = [](HWND h, UINT m, WPARAM w, LPARAM, LRESULT* r) {
    if (m != WM_VSCROLL) return false;
    int pos = GetScrollPos(h, SB_VERT);
    if (LOWORD(w) == SB_LINEDOWN) SetScrollPos(h, SB_VERT, pos + 1, TRUE);
    if (LOWORD(w) == SB_LINEUP) SetScrollPos(h, SB_VERT, pos - 1, TRUE);
    *r = 0;
    return true;
  };
  // A pane without scroll bars inside it.
  HWND pane = MakeChild(list, 9, 10, 10, 60, 40);
  ASSERT_NE(pane, 0u);
  SetFocus(child_);
  POINT x = XOrigin();
  int bar = GetSystemMetrics(SM_CYMENU);
  POINT over = {100, 100};  // in the list, outside the pane
  MapWindowPoints(list, frame_, &over, 1);
  Click(x.x + over.x, x.y + bar + over.y, 5);
  EXPECT_TRUE(PumpUntil([&] { return GetScrollPos(list, SB_VERT) == 3; })) << GetScrollPos(list, SB_VERT);
  Click(x.x + over.x, x.y + bar + over.y, 5);
  EXPECT_TRUE(PumpUntil([&] { return GetScrollPos(list, SB_VERT) == 6; })) << GetScrollPos(list, SB_VERT);
  POINT in_pane = {20, 20};
  MapWindowPoints(pane, frame_, &in_pane, 1);
  Click(x.x + in_pane.x, x.y + bar + in_pane.y, 4);
  EXPECT_TRUE(PumpUntil([&] { return GetScrollPos(list, SB_VERT) == 3; })) << GetScrollPos(list, SB_VERT);
  EXPECT_EQ(GetFocus(), child_);
}

TEST_F(XUnderManager, AltFThenXEndsTheProgram) {
  MakeFrame();
  // The manager gives the keyboard to the window under the pointer.
  POINT x = XOrigin();
  XTestFakeMotionEvent(dpy_, 0, x.x + 200, x.y + 150, CurrentTime);
  XFlush(dpy_);
  // The keys go out once X says the frame has the keyboard.
  ASSERT_TRUE(PumpUntil([&] {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    return focus == xid_ || focus == PointerRoot;
  }));
  Key(XK_Alt_L, true);
  Key(XK_f, true);
  Key(XK_f, false);
  Key(XK_Alt_L, false);
  Key(XK_x, true);
  Key(XK_x, false);
  XFlush(dpy_);
  // Should the menu stay open, a click beside it closes it after a while,
  // so that the test fails rather than waits for ever.
  std::atomic<bool> ended{false};
  std::string display = server_.Name();
  std::thread watchdog([&ended, display, x] {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ended && std::chrono::steady_clock::now() < deadline) poll(nullptr, 0, 20);
    if (ended) return;
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) return;
    XTestFakeMotionEvent(dpy, 0, x.x + 300, x.y + 250, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XCloseDisplay(dpy);
  });
  bool quit = Quit();
  ended = true;
  watchdog.join();
  EXPECT_TRUE(quit);
  EXPECT_FALSE(IsWindow(frame_));
  ASSERT_FALSE(commands_.empty());
  EXPECT_EQ(commands_.back(), kFileMenuExit);
}

// twm says nothing on the root about itself: a window that starts
// minimised still gets its X window, shown by the manager as an icon, and
// a restore from outside (a task bar maps the window; twm does so when its
// icon is clicked) restores the window in the program.
TEST_F(XUnderManager, MinimisedStartIsAnIconThatTheManagerRestores) {
  HWND top = MakeTop("Starts minimised", WS_OVERLAPPEDWINDOW);
  ShowWindow(top, SW_SHOWMINIMIZED);
  ASSERT_TRUE(IsIconic(top));
  ::Window xid = 0;
  ASSERT_TRUE(PumpUntil([&] { return (xid = VokaDisplayXWindow(top)) != 0; }));
  ASSERT_TRUE(xtest::WaitForManagedState(dpy_, xid, IconicState)) << "X window " << xid;
  Log().clear();
  XMapWindow(dpy_, xid);
  XFlush(dpy_);
  ASSERT_TRUE(xtest::WaitForManagedState(dpy_, xid, NormalState));
  ASSERT_TRUE(PumpUntil([&] {
    XWindowAttributes a;
    return !IsIconic(top) && XGetWindowAttributes(dpy_, xid, &a) && a.map_state == IsViewable;
  }));
  bool restored = false;
  for (const Received& r : Log())
    if (r.hwnd == top && r.msg == WM_SIZE && r.wp == SIZE_RESTORED) restored = true;
  EXPECT_TRUE(restored);
  EXPECT_EQ(xtest::ManagedState(dpy_, xid), NormalState);
}

// The user makes the window an icon in the manager (its title bar's
// button, or a task bar asking it): the program's window is minimised too,
// and opening the icon restores it.
// The waits are for the manager's WM_STATE and then for the program's
// answer to it: a program that reads the manager's events late (a busy
// machine) still ends minimised, its late-read map of the window before
// the icon not taken for a restore.
TEST_F(XUnderManager, IconMadeInTheManagerMinimisesTheWindow) {
  MakeFrame();
  Log().clear();
  XIconifyWindow(dpy_, xid_, DefaultScreen(dpy_));
  XFlush(dpy_);
  ASSERT_TRUE(xtest::WaitForManagedState(dpy_, xid_, IconicState));
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(frame_) != FALSE; }));
  bool minimised = false;
  for (const Received& r : Log())
    if (r.hwnd == frame_ && r.msg == WM_SIZE && r.wp == SIZE_MINIMIZED) minimised = true;
  EXPECT_TRUE(minimised);
  // Both are done with it: the window stays an icon.
  ASSERT_TRUE(xtest::SettledWithManager(dpy_, frame_));
  EXPECT_EQ(xtest::ManagedState(dpy_, xid_), IconicState);
  EXPECT_TRUE(IsIconic(frame_));
  XMapWindow(dpy_, xid_);
  XFlush(dpy_);
  ASSERT_TRUE(xtest::WaitForManagedState(dpy_, xid_, NormalState));
  ASSERT_TRUE(PumpUntil([&] { return !IsIconic(frame_); }));
  EXPECT_TRUE(PumpUntil([&] { return PlatformAgreesWithX(); })) << Geometry();
}

// A program busy while the user makes its window an icon reads the
// manager's events late, the map of the window before the icon among
// them: the window ends minimised, not restored by that old map.
TEST_F(XUnderManager, AnIconMadeWhileTheProgramIsBusyStaysAnIcon) {
  HWND top = MakeTop("Busy", WS_OVERLAPPEDWINDOW);
  ShowWindow(top, SW_SHOW);
  // One round puts the window on X; then the program reads nothing while
  // the manager shows it and the user makes it an icon.
  ::Window xid = VokaDisplayXWindow(top);
  ASSERT_NE(xid, 0u);
  ASSERT_TRUE(xtest::WaitForManagedState(dpy_, xid, NormalState));
  XIconifyWindow(dpy_, xid, DefaultScreen(dpy_));
  XFlush(dpy_);
  ASSERT_TRUE(xtest::WaitForManagedState(dpy_, xid, IconicState));
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(top) != FALSE; }));
  ASSERT_TRUE(xtest::SettledWithManager(dpy_, top));
  EXPECT_TRUE(IsIconic(top));
  EXPECT_EQ(xtest::ManagedState(dpy_, xid), IconicState);
}

// A window shown and activated at once, before the manager has put it on
// the screen, gets the keyboard once it is there.
TEST_F(XUnderManager, WindowActivatedBeforeTheManagerShowsItGetsTheFocus) {
  HWND top = MakeTop("Activated at once", WS_OVERLAPPEDWINDOW);
  ShowWindow(top, SW_SHOW);
  SetActiveWindow(top);
  ::Window xid = Shown(top);
  ASSERT_NE(xid, 0u);
  EXPECT_TRUE(PumpUntil([&] {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    return focus == xid;
  }));
}

// twm names no active window on the root: the foreground window is the
// program window that holds the input focus, not the manager's frame.
TEST_F(XUnderManager, AnotherProgramsFocusedWindowIsTheForegroundWindow) {
  MakeFrame();
  ::Window win = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 300, 300, 100, 50, 0, 0, 0);
  XStoreName(dpy_, win, "FOREIGN PAD");
  XMapWindow(dpy_, win);
  XSync(dpy_, False);
  ASSERT_TRUE(PumpUntil([&] {
    XWindowAttributes a;
    return xtest::ManagedState(dpy_, win) == NormalState && XGetWindowAttributes(dpy_, win, &a) && a.map_state == IsViewable;
  }));
  XSetInputFocus(dpy_, win, RevertToParent, CurrentTime);
  XSync(dpy_, False);
  HWND fg = 0;
  ASSERT_TRUE(PumpUntil([&] { return (fg = GetForegroundWindow()) != frame_ && fg != 0; }));
  char text[64] = {};
  GetWindowTextA(fg, text, sizeof text);
  EXPECT_STREQ(text, "FOREIGN PAD");
  XDestroyWindow(dpy_, win);
  XSync(dpy_, False);
}

}  // namespace
