/*
 * Checks where windows lie and how they relate: client areas, coordinate mapping, show states,
 * stacking order, ownership, focus and capture, along with system metrics and cursors. Each test
 * places windows at known positions, so the expected numbers follow from adding frame, caption,
 * menu and scroll bar sizes. Stacking tests read the order by walking from the top window down and
 * compare the whole list. Creating a window changes what is topmost and active, so the order of
 * the creation calls is part of each setup.
 */
#include "window_test_support.h"

using namespace wintest;

namespace {

class WindowGeometry : public WindowTest {};

TEST_F(WindowGeometry, ClientAreaFollowsTheFixedFrameMetrics) {
  // The expected insets add up from fixed parts. A sizing frame of 4 and a caption of 19 put the
  // client top at 23, and a menu bar of 19 moves it to 42. With the caption but no sizing frame it
  // is 3 + 19 = 22. A client edge of 2 and scroll bars of 16 leave 200 - 2 - 16 = 182 on the right
  // and 82 at the bottom.
  struct Case {
    DWORD style, ex;
    bool menu;
    RECT client;  // within a 200 x 100 window at the origin
  } cases[] = {
      {WS_POPUP, 0, false, {0, 0, 200, 100}},
      {WS_POPUP | WS_BORDER, 0, false, {1, 1, 199, 99}},
      {WS_OVERLAPPEDWINDOW, 0, false, {4, 23, 196, 96}},
      {WS_OVERLAPPEDWINDOW, 0, true, {4, 42, 196, 96}},
      {WS_POPUP | WS_CAPTION, 0, false, {3, 22, 197, 97}},
      {WS_POPUP | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE, false, {2, 2, 182, 82}},
  };
  for (const Case& c : cases) {
    HWND w = CreateWindowExA(c.ex, "TestWindow", "", c.style, 0, 0, 200, 100, 0,
                             c.menu ? static_cast<HMENU>(0x01000001) : 0, 0, nullptr);
    ASSERT_NE(w, 0u);
    RECT r;
    GetClientRect(w, &r);
    POINT p = {0, 0};
    ClientToScreen(w, &p);
    // The window sits at the screen origin, so its client origin in screen coordinates equals the
    // inset. GetClientRect starts at 0, 0 and can only confirm the size.
    EXPECT_EQ(p.x, c.client.left) << c.style;
    EXPECT_EQ(p.y, c.client.top) << c.style;
    EXPECT_EQ(r.right, c.client.right - c.client.left) << c.style;
    EXPECT_EQ(r.bottom, c.client.bottom - c.client.top) << c.style;
    // AdjustWindowRectEx gives the window back from the client (without
    // scroll bars, as documented).
    if (!(c.style & (WS_VSCROLL | WS_HSCROLL))) {
      RECT a = c.client;
      AdjustWindowRectEx(&a, c.style, c.menu, c.ex);
      EXPECT_EQ(a.left, 0);
      EXPECT_EQ(a.top, 0);
      EXPECT_EQ(a.right, 200);
      EXPECT_EQ(a.bottom, 100);
    }
    DestroyWindow(w);
  }
}

TEST_F(WindowGeometry, AMenuBarTakesRoomFromTheClientArea) {
  HWND w = MakeTop("M", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  RECT before, after;
  GetClientRect(w, &before);
  EXPECT_EQ(GetMenu(w), 0u);
  ASSERT_TRUE(SetMenu(w, static_cast<HMENU>(0x01000005)));
  EXPECT_EQ(GetMenu(w), static_cast<HMENU>(0x01000005));
  GetClientRect(w, &after);
  EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
  SetMenu(w, 0);
  GetClientRect(w, &after);
  EXPECT_EQ(after.bottom, before.bottom);
  // A child is refused because its menu slot holds the control id instead.
  EXPECT_FALSE(SetMenu(MakeChild(w, 1), static_cast<HMENU>(0x01000005)));
}

TEST_F(WindowGeometry, MappingThroughNestedChildren) {
  HWND top = MakeTop("T", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300);
  HWND a = MakeChild(top, 1, 10, 20, 200, 200, WS_CHILD | WS_VISIBLE | WS_BORDER);
  HWND b = MakeChild(a, 2, 5, 6, 50, 50);
  POINT p = {1, 2};
  ClientToScreen(b, &p);
  // From the outside in: top's position, a's offset, a's one-pixel border, b's offset, then the
  // point itself, giving 117. The vertical sum is 79.
  EXPECT_EQ(p.x, 100 + 10 + 1 + 5 + 1);
  EXPECT_EQ(p.y, 50 + 20 + 1 + 6 + 2);
  ScreenToClient(b, &p);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 2);
  POINT pts[2] = {{0, 0}, {3, 3}};
  // The shift from b to top is 10 + 1 + 5 = 16 across and 20 + 1 + 6 = 27 down. It is applied to
  // each point and also returned, x in the low word and y in the high word.
  int packed = MapWindowPoints(b, top, pts, 2);
  EXPECT_EQ(pts[0].x, 16);
  EXPECT_EQ(pts[0].y, 27);
  EXPECT_EQ(pts[1].x, 19);
  EXPECT_EQ(LOWORD(packed), 16);
  EXPECT_EQ(HIWORD(packed), 27);
  RECT wr;
  GetWindowRect(b, &wr);
  EXPECT_EQ(wr.left, 116);
  EXPECT_EQ(wr.right - wr.left, 50);
  // b begins at 116, 77 on the screen and a's client area at 111, 71, so the three points fall in
  // b, in a beside b, and in top outside a. The deepest window at the point wins.
  EXPECT_EQ(WindowFromPoint(POINT{120, 80}), b);
  EXPECT_EQ(WindowFromPoint(POINT{112, 72}), a);
  EXPECT_EQ(WindowFromPoint(POINT{105, 55}), top);
  EXPECT_EQ(MapWindowPoints(static_cast<HWND>(0x01000009), 0, pts, 2), 0);
}

TEST_F(WindowGeometry, ShowStatesAndPlacement) {
  HWND w = MakeTop("P", WS_OVERLAPPEDWINDOW, 30, 40, 300, 200);
  EXPECT_FALSE(IsWindowVisible(w));
  // The return value tells whether the window was visible before, so FALSE here is no failure.
  EXPECT_FALSE(ShowWindow(w, SW_SHOWMAXIMIZED));
  EXPECT_TRUE(IsZoomed(w));
  RECT r;
  GetWindowRect(w, &r);
  // A maximized window pushes its 4-pixel frame off the screen on both sides, hence -4 and 8 extra
  // pixels of width.
  EXPECT_EQ(r.left, -4);
  EXPECT_EQ(r.right - r.left, 1280 + 8);
  WINDOWPLACEMENT wp = {};
  ASSERT_TRUE(GetWindowPlacement(w, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  // The normal rectangle still describes the window before it was maximized: left 30, bottom 40 +
  // 200 = 240.
  EXPECT_EQ(wp.rcNormalPosition.left, 30);
  EXPECT_EQ(wp.rcNormalPosition.bottom, 240);
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  ShowWindow(w, SW_RESTORE);  // back to maximized, as it was
  EXPECT_TRUE(IsZoomed(w));
  // The first restore only undid the minimizing; this second one returns to the normal rectangle.
  ShowWindow(w, SW_RESTORE);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.bottom, 240);
  wp.length = sizeof wp;
  wp.showCmd = SW_SHOWNORMAL;
  wp.rcNormalPosition = {5, 6, 105, 206};
  ASSERT_TRUE(SetWindowPlacement(w, &wp));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right, 105);
  // A length that does not match the structure is refused.
  wp.length = 3;
  EXPECT_FALSE(SetWindowPlacement(w, &wp));
}

TEST_F(WindowGeometry, HugeAndNegativeSizesAreHeldInRange) {
  HWND w = MakeTop("H", WS_POPUP | WS_VISIBLE, 0, 0, 2000000000, -5);
  ASSERT_NE(w, 0u);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_LE(r.right - r.left, 16384);
  EXPECT_EQ(r.bottom - r.top, 0);
  // An empty window must still hand out a device context and go through an update.
  MoveWindow(w, 0, 0, 0, 0, TRUE);
  HDC dc = GetDC(w);
  EXPECT_NE(dc, 0u);
  ReleaseDC(w, dc);
  UpdateWindow(w);
}

TEST_F(WindowGeometry, ZOrderAndRelations) {
  HWND a = MakeTop("A");
  HWND b = MakeTop("B");
  EXPECT_EQ(GetTopWindow(0), b);  // the newest is on top
  BringWindowToTop(a);
  EXPECT_EQ(GetTopWindow(0), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  // Children stack the other way round from top-level windows: a new one goes behind its siblings.
  HWND c1 = MakeChild(a, 1), c2 = MakeChild(a, 2);
  EXPECT_EQ(GetWindow(a, GW_CHILD), c1);  // children in creation order
  EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
  EXPECT_EQ(GetParent(c2), a);
  EXPECT_TRUE(IsChild(a, c2));
  EXPECT_FALSE(IsChild(b, c2));
  // SetParent returns the previous parent, which is a.
  EXPECT_EQ(SetParent(c2, b), a);
  EXPECT_TRUE(IsChild(b, c2));
  EXPECT_EQ(FindWindowA("TestWindow", "B"), b);
  EXPECT_EQ(FindWindowA(nullptr, "A"), a);
  std::vector<HWND> seen;
  // The callback has no captures, so the vector travels through the LPARAM; returning TRUE keeps
  // the enumeration going.
  EnumChildWindows(
      b, [](HWND h, LPARAM lp) {
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, std::vector<HWND>{c2});
}

// Owned windows stay above their owner, also when the owner is raised or
// activated after them; a window of its own may still come between.
TEST_F(WindowGeometry, AnOwnerRaisedTakesItsOwnedWindowsAlongAboveIt) {
  HWND frame = MakeTop("Frame");
  HWND other = MakeTop("Other");
  HWND dialog = CreateWindowExA(0, "TestWindow", "Dialog", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, frame, 0, 0, nullptr);
  // Owned by the dialog and not by the frame, which makes a chain of two owners and shows that
  // raising the frame carries indirect ownership along.
  HWND save = CreateWindowExA(0, "TestWindow", "Save", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, dialog, 0, 0, nullptr);
  ASSERT_NE(save, 0u);
  auto order = [] {
    std::vector<HWND> seen;
    for (HWND h = GetTopWindow(0); h != 0; h = GetWindow(h, GW_HWNDNEXT)) seen.push_back(h);
    return seen;
  };
  BringWindowToTop(frame);
  EXPECT_EQ(order(), (std::vector<HWND>{save, dialog, frame, other}));
  // Activating other first sinks the group, so the next activation has real work to do.
  SetActiveWindow(other);
  SetActiveWindow(frame);
  EXPECT_EQ(order(), (std::vector<HWND>{save, dialog, frame, other}));
  BringWindowToTop(dialog);
  EXPECT_EQ(order(), (std::vector<HWND>{save, dialog, frame, other}));
  // The group gives way to an unrelated window as a whole and keeps its inner order.
  BringWindowToTop(other);
  EXPECT_EQ(order(), (std::vector<HWND>{other, save, dialog, frame}));
  // Disabled for a modal dialog or not, the owner keeps them above it.
  EnableWindow(frame, FALSE);
  // The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the stacking
  // changes.
  SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{save, dialog, frame, other}));
  EnableWindow(frame, TRUE);
  DestroyWindow(frame);  // its owned windows go with it
  EXPECT_EQ(order(), std::vector<HWND>{other});
}

// A modeless window (a tool window, an inspector) and a disabled one (a
// splash picture) both stay above the window that owns them: raised with
// it, and put to the bottom they stop just above it.
TEST_F(WindowGeometry, ModelessOwnedWindowsStayAboveTheirOwnerToo) {
  HWND frame = MakeTop("Frame");
  HWND splash = CreateWindowExA(0, "TestWindow", "Splash", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, frame, 0, 0, nullptr);
  HWND tool = CreateWindowExA(0, "TestWindow", "Tool", WS_POPUP | WS_VISIBLE, 70, 10, 50, 50, frame, 0, 0, nullptr);
  HWND other = MakeTop("Other");
  ASSERT_NE(tool, 0u);
  EnableWindow(splash, FALSE);
  auto order = [] {
    std::vector<HWND> seen;
    for (HWND h = GetTopWindow(0); h != 0; h = GetWindow(h, GW_HWNDNEXT)) seen.push_back(h);
    return seen;
  };
  EXPECT_EQ(order(), (std::vector<HWND>{other, tool, splash, frame}));
  SetActiveWindow(frame);
  EXPECT_EQ(order(), (std::vector<HWND>{tool, splash, frame, other}));
  BringWindowToTop(frame);
  EXPECT_EQ(order(), (std::vector<HWND>{tool, splash, frame, other}));
  // The bottom would be under other, but the tool window sinks only past splash and stays above
  // its owner.
  SetWindowPos(tool, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{splash, tool, frame, other}));
  // This asks for the place right behind the frame. The splash window passes below tool and ends
  // just above the frame instead.
  SetWindowPos(splash, frame, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{tool, splash, frame, other}));
  // A click where the tool window covers the frame reaches the tool window.
  EXPECT_EQ(WindowFromPoint(POINT{80, 20}), tool);
}

TEST_F(WindowGeometry, FocusActivationCaptureAndEnabling) {
  HWND a = MakeTop("A");
  HWND b = MakeTop("B");
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  HWND child = MakeChild(a, 3);
  // Creating the windows has already logged activation messages; clearing leaves those caused by
  // SetFocus.
  Log().clear();
  SetFocus(child);  // activates its top-level window
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), child);
  EXPECT_EQ(MessagesOf(b, {WM_ACTIVATE, WM_KILLFOCUS}), (std::vector<UINT>{WM_ACTIVATE, WM_KILLFOCUS}));
  EXPECT_EQ(MessagesOf(child, {WM_SETFOCUS}), std::vector<UINT>{WM_SETFOCUS});
  // EnableWindow reports whether the window was disabled before the call, so disabling gives FALSE
  // and enabling again gives TRUE.
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_EQ(GetFocus(), 0u);  // a disabled window loses the focus
  EXPECT_TRUE(EnableWindow(child, TRUE));
  EXPECT_EQ(SetCapture(child), 0u);
  EXPECT_EQ(GetCapture(), child);
  // Destroying the window that holds the capture must release it.
  DestroyWindow(child);
  EXPECT_EQ(GetCapture(), 0u);
  DestroyWindow(a);
  EXPECT_EQ(GetActiveWindow(), b);  // the next window takes over
}

TEST_F(WindowGeometry, SystemMetricsAndColours) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 19);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(9999), 0);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(-1), 0u);
  EXPECT_EQ(GetDoubleClickTime(), 500u);
  // ShowCursor returns a running display count: hiding lowers it to shown, and showing raises it
  // by one again.
  int shown = ShowCursor(FALSE);
  EXPECT_EQ(ShowCursor(TRUE), shown + 1);
  HCURSOR wait = LoadCursorA(0, IDC_WAIT);
  EXPECT_EQ(VokaCursorId(wait), 32514);
  // Loading a system cursor twice yields the same shared handle.
  EXPECT_EQ(LoadCursorA(0, IDC_WAIT), wait);
  EXPECT_EQ(LoadCursorA(0, MAKEINTRESOURCE(1)), 0u);
  EXPECT_EQ(LoadCursorA(0x01000123, MAKEINTRESOURCE(1)), 0u);  // no such module
  EXPECT_NE(LoadIconA(0, IDI_APPLICATION), 0u);
  EXPECT_EQ(LoadIconA(0, "Nothing"), 0u);
  HCURSOR old = SetCursor(wait);
  EXPECT_EQ(SetCursor(old), wait);
}

}  // namespace
