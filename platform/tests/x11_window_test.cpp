// Windows on a real X server: a frame with a menu bar and MDI children
// appears with its title and geometry, takes clicks and keys sent through
// XTEST, and ends when X asks it to close.
#include "fixtures/dialog_ids.h"
#include "process_test_support.h"
#include "x11_test_support.h"
#include "fixtures/resource_ids.h"

#include <X11/extensions/Xfixes.h>

#include <X11/keysym.h>

#include <cstdio>
#include <memory>
#include <thread>

using namespace wintest;
using namespace xtest;

namespace {

std::string Shell(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(command.c_str(), "r"), pclose);
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p.get()) != nullptr) out += buf;
  return out;
}

int Field(const std::string& text, const std::string& name) {
  size_t at = text.find(name);
  return at == std::string::npos ? -1 : atoi(text.c_str() + at + name.size());
}

class XWindows : public XTest {
 protected:
  HWND frame_ = 0, client_ = 0, child_ = 0;
  void MakeFrame() {
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 100, "&File");
    AppendMenuA(bar, MF_STRING, 101, "&Window");
    frame_ = CreateWindowExA(0, "TestWindow", "Demo frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30,
                             640, 480, 0, bar, 0, nullptr);
    ASSERT_NE(frame_, 0u);
    Handlers()[frame_] = [this](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
      if (m == WM_DESTROY) PostQuitMessage(0);
      *r = DefFrameProcA(h, client_, m, w, l);
      return true;
    };
    CLIENTCREATESTRUCT ccs = {0, 0xFF04};
    RECT rc;
    GetClientRect(frame_, &rc);
    client_ = CreateWindowExA(0, "mdiclient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                              rc.right, rc.bottom, frame_, static_cast<HMENU>(0xCAC), 0, &ccs);
    ASSERT_NE(client_, 0u);
    MDICREATESTRUCTA mcs = {"TestChild", "Picture", 0, 10, 10, 300, 200, 0, 0};
    child_ = static_cast<HWND>(SendMessageA(client_, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    ASSERT_NE(child_, 0u);
    ShowWindow(frame_, SW_SHOW);
  }
};

TEST_F(XWindows, FrameAppearsWithTitleMenuBarAndClientArea) {
  MakeFrame();
  ::Window xid = Shown(frame_);
  ASSERT_NE(xid, 0u);
  char id[32];
  snprintf(id, sizeof id, "0x%lx", xid);
  std::string info = Shell("DISPLAY=" + server_.Name() + " xwininfo -id " + id);
  EXPECT_NE(info.find("\"Demo frame\""), std::string::npos) << info;
  RECT wr, cr;
  GetWindowRect(frame_, &wr);
  GetClientRect(frame_, &cr);
  // The X window holds the menu bar and the client area.
  EXPECT_EQ(Field(info, "Width: "), cr.right);
  EXPECT_EQ(Field(info, "Height: "), cr.bottom + GetSystemMetrics(SM_CYMENU));
  POINT origin = {0, 0};
  ClientToScreen(frame_, &origin);
  EXPECT_EQ(Field(info, "Absolute upper-left X: "), origin.x);
  EXPECT_EQ(Field(info, "Absolute upper-left Y: "), origin.y - GetSystemMetrics(SM_CYMENU));
  // Without a window manager the frame is what the platform says it is.
  EXPECT_EQ(wr.right - wr.left, 640);
}

TEST_F(XWindows, ClickReachesTheChildAtItsPoint) {
  MakeFrame();
  ASSERT_NE(Shown(frame_), 0u);
  POINT p = {37, 21};
  ClientToScreen(child_, &p);
  Log().clear();
  Click(p.x, p.y);
  bool seen = PumpUntil([&] {
    for (const Received& r : Log())
      if (r.hwnd == child_ && r.msg == WM_LBUTTONUP) return true;
    return false;
  });
  ASSERT_TRUE(seen);
  bool down = false;
  for (const Received& r : Log()) {
    if (r.hwnd != child_ || r.msg != WM_LBUTTONDOWN) continue;
    down = true;
    EXPECT_EQ(GET_X_LPARAM(r.lp), 37);
    EXPECT_EQ(GET_Y_LPARAM(r.lp), 21);
  }
  EXPECT_TRUE(down);
}

// A double click is told by the times X gave the presses, not by when the
// program read them: a program busy after the first press (a slow redraw)
// still sees the second one as the double click the person made.
TEST_F(XWindows, DoubleClickReadLateIsStillADoubleClick) {
  MakeFrame();
  ASSERT_NE(Shown(frame_), 0u);
  POINT p = {37, 21};
  ClientToScreen(child_, &p);
  Log().clear();
  auto seen = [&](UINT msg, size_t count) {
    size_t n = 0;
    for (const Received& r : Log())
      if (r.hwnd == child_ && r.msg == msg) ++n;
    return n >= count;
  };
  LONG double_time = -1;
  Handlers()[child_] = [&double_time](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_LBUTTONDBLCLK) double_time = GetMessageTime();
    return false;
  };
  // The two clicks are a double click however long a loaded machine takes
  // between them (the test is about the time the program reads them).
  UINT saved = GetDoubleClickTime();
  SetDoubleClickTime(60000);
  Click(p.x, p.y);
  ASSERT_TRUE(PumpUntil([&] { return seen(WM_LBUTTONUP, 1); }));
  VokaClockAdvance(2 * GetDoubleClickTime());  // busy before reading on
  Click(p.x, p.y);
  ASSERT_TRUE(PumpUntil([&] { return seen(WM_LBUTTONUP, 2); }));
  EXPECT_TRUE(seen(WM_LBUTTONDBLCLK, 1));
  // The message's time is the event's, not the reading's.
  EXPECT_LT(static_cast<DWORD>(double_time), GetTickCount() - GetDoubleClickTime());
  SetDoubleClickTime(saved);
  Handlers().erase(child_);
}

// Without a window manager, a move that another program asks of X (as
// xdotool's windowmove does) moves the platform's window too, so that
// clicks and menus keep to what X shows.
TEST_F(XWindows, MoveFromAnotherProgramIsFollowed) {
  MakeFrame();
  ::Window xid = Shown(frame_);
  ASSERT_NE(xid, 0u);
  XMoveWindow(dpy_, xid, 250, 220);
  XFlush(dpy_);
  int bar = GetSystemMetrics(SM_CYMENU);
  POINT origin = {0, 0};
  EXPECT_TRUE(PumpUntil([&] {
    origin = {0, 0};
    ClientToScreen(frame_, &origin);
    return origin.x == 250 && origin.y - bar == 220;
  })) << origin.x << "," << origin.y;
  // And the platform's own moves still reach X, in order.
  SetWindowPos(frame_, 0, 100, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(frame_, 0, 120, 110, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // X has both moves, and the program has read what X said of them.
  ProgramCaughtUp(frame_);
  ProgramCaughtUp(frame_);
  RECT wr;
  GetWindowRect(frame_, &wr);
  EXPECT_EQ(wr.left, 120);
  EXPECT_EQ(wr.top, 110);
}

TEST_F(XWindows, FocusGoingToAnotherProgramDeactivatesAndComingBackReactivates) {
  MakeFrame();
  std::vector<WPARAM> heard;
  auto frame_handler = Handlers()[frame_];
  Handlers()[frame_] = [&heard, frame_handler](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
    if (m == WM_ACTIVATEAPP) heard.push_back(w);
    return frame_handler(h, m, w, l, r);
  };
  ::Window xid = Shown(frame_);
  ASSERT_NE(xid, 0u);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == frame_; }));
  heard.clear();
  // Another program's window takes the focus.
  ::Window other = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 500, 400, 80, 60, 0, 0, 0);
  XMapWindow(dpy_, other);
  XSync(dpy_, False);
  XSetInputFocus(dpy_, other, RevertToParent, CurrentTime);
  XFlush(dpy_);
  EXPECT_TRUE(PumpUntil([&] { return !heard.empty(); }));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], static_cast<WPARAM>(FALSE));
  EXPECT_EQ(GetActiveWindow(), 0u);
  // And back: the frame is active again.
  heard.clear();
  XSetInputFocus(dpy_, xid, RevertToParent, CurrentTime);
  XFlush(dpy_);
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == frame_; }));
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), static_cast<WPARAM>(TRUE));
  XDestroyWindow(dpy_, other);
  XFlush(dpy_);
}

TEST_F(XWindows, KeysTypedReachTheEditControl) {
  HWND dlg = CreateDialogParamA(0, MAKEINTRESOURCE(IDD_ALL), 0, nullptr, 0);
  ASSERT_NE(dlg, 0u);
  ShowWindow(dlg, SW_SHOW);
  ASSERT_NE(Shown(dlg), 0u);
  HWND edit = GetDlgItem(dlg, IDC_NAME);
  SetFocus(edit);
  Type("H2o");
  char text[64] = {};
  bool typed = PumpUntil([&] {
    GetWindowTextA(edit, text, sizeof text);
    return std::string(text) == "H2o";
  });
  EXPECT_TRUE(typed) << text;
  DestroyWindow(dlg);
}

TEST_F(XWindows, CloseFromXEndsTheProgram) {
  MakeFrame();
  ::Window xid = Shown(frame_);
  ASSERT_NE(xid, 0u);
  // No window manager runs, so the test asks as one would.
  AskToClose(dpy_, xid);
  bool quit = false;
  PumpUntil([&] {
    MSG m;
    if (PeekMessageA(&m, 0, WM_QUIT, WM_QUIT, PM_REMOVE)) quit = true;
    return quit;
  });
  EXPECT_TRUE(quit);
  EXPECT_FALSE(IsWindow(frame_));
  // Its X window went with it.
  EXPECT_TRUE(PumpUntil([&] {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy_, xid, &a) == 0;
  }));
}

}  // namespace

namespace {

TEST_F(XWindows, WheelOverAnOpenComboListScrollsIt) {
  HWND dlg = CreateDialogParamA(0, MAKEINTRESOURCE(IDD_ALL), 0, nullptr, 0);
  ASSERT_NE(dlg, 0u);
  HWND combo = GetDlgItem(dlg, IDC_COMBO);
  for (int i = 0; i < 30; ++i) {
    std::string item = "Item " + std::to_string(i);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
  ShowWindow(dlg, SW_SHOW);
  ASSERT_NE(Shown(dlg), 0u);
  SetFocus(combo);
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_EQ(SendMessageA(combo, CB_GETTOPINDEX, 0, 0), 0);
  RECT r;
  GetWindowRect(combo, &r);
  // Wheel down one step, below the box, where the list hangs.
  XTestFakeMotionEvent(dpy_, 0, r.left + 10, r.bottom + 20, CurrentTime);
  XTestFakeButtonEvent(dpy_, 5, True, CurrentTime);
  XTestFakeButtonEvent(dpy_, 5, False, CurrentTime);
  XFlush(dpy_);
  EXPECT_TRUE(PumpUntil([&] { return SendMessageA(combo, CB_GETTOPINDEX, 0, 0) > 0; }));
  SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
  DestroyWindow(dlg);
}

TEST_F(XWindows, CaptureHoldsThePointerGrabUntilReleased) {
  HWND top = MakeTop("Tracker");
  ASSERT_NE(Shown(top), 0u);
  ::Window probe = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(dpy_, probe);
  XSync(dpy_, False);
  auto others_can_grab = [&] {
    int r = XGrabPointer(dpy_, probe, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (r == GrabSuccess) XUngrabPointer(dpy_, CurrentTime);
    XSync(dpy_, False);
    return r == GrabSuccess;
  };
  SetCapture(top);
  EXPECT_TRUE(PumpUntil([&] { return !others_can_grab(); }));
  ReleaseCapture();
  EXPECT_TRUE(PumpUntil([&] { return others_can_grab(); }));
}

}  // namespace

namespace {

// The title of a top-level X window, by either name property.
bool HasTitle(Display* dpy, ::Window w, const char* title) {
  char* name = nullptr;
  bool yes = XFetchName(dpy, w, &name) && name != nullptr && std::string(name) == title;
  if (name != nullptr) XFree(name);
  return yes;
}

TEST_F(XWindows, MessageBoxWaitsForThePerson) {
  // The person, on a thread and connection of their own: when the box is
  // on the screen, Escape.
  std::string display = server_.Name();
  std::thread person([display] {
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) return;
    auto boxShown = [dpy] {
      ::Window root, parent, *children = nullptr;
      unsigned n = 0;
      bool found = false;
      if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i) {
          XWindowAttributes a;
          found = HasTitle(dpy, children[i], "Question") && XGetWindowAttributes(dpy, children[i], &a) &&
                  a.map_state == IsViewable;
        }
        if (children != nullptr) XFree(children);
      }
      return found;
    };
    // A key pressed before the box has the focus goes elsewhere, so the
    // person presses Escape again until the box is gone.
    if (proctest::WaitFor(boxShown)) {
      KeyCode esc = XKeysymToKeycode(dpy, XK_Escape);
      for (int attempt = 0; attempt < 50 && boxShown(); ++attempt) {
        XTestFakeKeyEvent(dpy, esc, True, CurrentTime);
        XTestFakeKeyEvent(dpy, esc, False, CurrentTime);
        XFlush(dpy);
        proctest::WaitFor([&] { return !boxShown(); }, 200);
      }
    }
    XCloseDisplay(dpy);
  });
  // Headless, nobody answering, the box would take its default (OK).
  int r = MessageBoxA(0, "Save the changes?", "Question", MB_OKCANCEL);
  person.join();
  EXPECT_EQ(r, IDCANCEL);
}

}  // namespace

namespace {

// A program's own cursor shows on X with its picture and hot spot.
TEST_F(XWindows, ProgramCursorShowsItsOwnPicture) {
  HCURSOR own = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDR_CROSS_CURSOR));
  ASSERT_NE(own, static_cast<HCURSOR>(0));
  HWND top = MakeTop("Cursor");
  Handlers()[top] = [own](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_SETCURSOR) return false;
    SetCursor(own);
    *r = TRUE;
    return true;
  };
  ASSERT_NE(Shown(top), 0u);
  POINT p = {20, 20};
  ClientToScreen(top, &p);
  XFixesCursorImage* shown = nullptr;
  bool seen = PumpUntil([&] {
    XTestFakeMotionEvent(dpy_, 0, p.x, p.y, CurrentTime);
    XFlush(dpy_);
    if (shown != nullptr) XFree(shown);
    shown = XFixesGetCursorImage(dpy_);
    return shown != nullptr && shown->width == 32 && shown->xhot == 16;
  });
  ASSERT_TRUE(seen);
  EXPECT_EQ(shown->height, 32);
  EXPECT_EQ(shown->yhot, 15);
  auto pixel = [shown](int x, int y) { return static_cast<uint32_t>(shown->pixels[y * shown->width + x]); };
  EXPECT_EQ(pixel(0, 0), 0xFFFFFFFFu) << "white";
  EXPECT_EQ(pixel(15, 3), 0xFF000000u) << "black";
  EXPECT_EQ(pixel(3, 3) >> 24, 0u) << "transparent";
  XFree(shown);
}

}  // namespace

namespace {

// Bottom-to-top place of an X window among the root's children; -1 when
// it is not there.
int StackPlace(Display* dpy, ::Window xid) {
  ::Window root, parent, *children = nullptr;
  unsigned n = 0;
  int place = -1;
  if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n; ++i)
      if (children[i] == xid) place = static_cast<int>(i);
    if (children != nullptr) XFree(children);
  }
  return place;
}

// Without a window manager nobody but the platform keeps a modal dialog
// above the window that owns it: the manager over the frame it disables,
// the Save box over the manager, on X (and for the clicks the platform
// routes) even when the owner is brought to the top after them.
TEST_F(XWindows, OwnedWindowsStayAboveTheirOwnersWithoutAWindowManager) {
  MakeFrame();
  ::Window frame = Shown(frame_);
  ASSERT_NE(frame, 0u);
  HWND manager = CreateWindowExA(0, "TestWindow", "Manager", WS_POPUP | WS_CAPTION, 60, 60, 300, 200, frame_, 0, 0,
                                 nullptr);
  ASSERT_NE(manager, 0u);
  // The owner comes to the top before its dialog shows, as when it is
  // activated while the dialog is being made.
  EnableWindow(frame_, FALSE);
  SetWindowPos(frame_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ShowWindow(manager, SW_SHOWNOACTIVATE);
  ::Window shownManager = Shown(manager);
  ASSERT_NE(shownManager, 0u);
  HWND save = CreateWindowExA(0, "TestWindow", "Save As", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 200, 120,
                              manager, 0, 0, nullptr);
  ASSERT_NE(save, 0u);
  ::Window shownSave = Shown(save);
  ASSERT_NE(shownSave, 0u);
  EnableWindow(manager, FALSE);
  SetWindowPos(frame_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(manager, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(frame_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  bool stacked = PumpUntil([&] {
    int f = StackPlace(dpy_, frame), m = StackPlace(dpy_, shownManager), s = StackPlace(dpy_, shownSave);
    return f >= 0 && f < m && m < s;
  }, 2000);
  EXPECT_TRUE(stacked) << StackPlace(dpy_, frame) << " " << StackPlace(dpy_, shownManager) << " "
                       << StackPlace(dpy_, shownSave);
  // A click where the three overlap reaches the topmost, as it is shown.
  EXPECT_EQ(WindowFromPoint(POINT{70, 70}), save);
  DestroyWindow(save);
  DestroyWindow(manager);
  EnableWindow(frame_, TRUE);
}

}  // namespace
