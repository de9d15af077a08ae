/*
 * Tests a frame window with an MDI client and its children: creation, numbering, activation,
 * maximizing, tiling, caption buttons and accelerators. MakeFrame has to run first, since the
 * other helpers send their requests to the client it creates. Children are made and queried by
 * messages to that client, while the frame's handler hands its messages to DefFrameProcA together
 * with the client. The results are read from window rectangles, control ids, the active child and
 * the message log.
 */
#include "window_test_support.h"

#include <map>

using namespace wintest;

namespace {

class Mdi : public WindowTest {
 protected:
  HWND frame_ = 0, client_ = 0;
  void MakeFrame() {
    frame_ = MakeTop("Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 640, 480);
    // Capturing this lets the handler read client_ afresh for each message; it is still 0 until
    // the client window has been created.
    Handlers()[frame_] = [this](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
      *r = DefFrameProcA(h, client_, m, w, l);
      return true;
    };
    // The second member is the id of the first child; later children count up from it.
    CLIENTCREATESTRUCT ccs = {0, 0xFF04};
    RECT rc;
    GetClientRect(frame_, &rc);
    client_ = CreateWindowExA(0, "mdiclient", nullptr,
                              WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0, 0,
                              rc.right, rc.bottom, frame_, static_cast<HMENU>(0xCAC), 0, &ccs);
    ASSERT_NE(client_, 0u);
  }
  HWND NewChild(const char* title, DWORD style = 0) {
    // The last value, 77, is the lParam of the create record, which a child can find again in its
    // WM_CREATE parameters.
    MDICREATESTRUCTA mcs = {"TestChild", title, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, style, 77};
    return static_cast<HWND>(SendMessageA(client_, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  }
  // Asks the client for its active child, 0 if there is none. When max is given, the client also
  // stores there whether that child is maximized.
  HWND Active(BOOL* max = nullptr) {
    return static_cast<HWND>(SendMessageA(client_, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(max)));
  }
};

TEST_F(Mdi, ChildrenAreCreatedNumberedAndActivated) {
  MakeFrame();
  // The create parameters reach the child through the MDI create record.
  static LPARAM seen_param;
  // A static keeps its value when the test is repeated in one process, so it is cleared first.
  seen_param = 0;
  ClassHandler() = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
    if (m == WM_CREATE) {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(l);
      // For an MDI child, lpCreateParams points to the MDI create record and not straight to the
      // caller's value.
      seen_param = static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams)->lParam;
    }
    return false;
  };
  HWND a = NewChild("One");
  ASSERT_NE(a, 0u);
  EXPECT_EQ(seen_param, 77);
  ClassHandler() = nullptr;
  EXPECT_EQ(GetDlgCtrlID(a), 0xFF04);
  EXPECT_EQ(Active(), a);
  Log().clear();
  HWND b = NewChild("Two");
  EXPECT_EQ(GetDlgCtrlID(b), 0xFF05);
  EXPECT_EQ(Active(), b);
  // The old child hears of its deactivation first, then the new one.
  std::vector<Received> acts;
  for (const auto& r : Log())
    if (r.msg == WM_MDIACTIVATE) acts.push_back(r);
  ASSERT_EQ(acts.size(), 2u);
  EXPECT_EQ(acts[0].hwnd, a);
  // In the child's WM_MDIACTIVATE, wParam names the window losing activation and lParam the one
  // gaining it.
  EXPECT_EQ(static_cast<HWND>(acts[0].lp), b);
  EXPECT_EQ(acts[1].hwnd, b);
  EXPECT_EQ(static_cast<HWND>(acts[1].wp), a);
  EXPECT_EQ(GetFocus(), b);
  // Window-list commands of the frame activate by id.
  SendMessageA(frame_, WM_COMMAND, 0xFF04, 0);
  EXPECT_EQ(Active(), a);
  SendMessageA(client_, WM_MDINEXT, 0, 0);
  EXPECT_EQ(Active(), b);
}

TEST_F(Mdi, MaximizedStatePassesOnAndDestroyRenumbers) {
  MakeFrame();
  HWND a = NewChild("One");
  HWND b = NewChild("Two");
  SendMessageA(client_, WM_MDIMAXIMIZE, static_cast<WPARAM>(b), 0);
  BOOL max = FALSE;
  EXPECT_EQ(Active(&max), b);
  EXPECT_TRUE(max);
  RECT cr, br;
  GetClientRect(client_, &cr);
  GetClientRect(b, &br);
  EXPECT_EQ(br.right, cr.right);  // fills the client
  HWND c = NewChild("Three");  // made maximized, like the active one
  EXPECT_TRUE(IsZoomed(c));
  EXPECT_FALSE(IsZoomed(b));
  SendMessageA(client_, WM_MDIDESTROY, static_cast<WPARAM>(a), 0);
  EXPECT_FALSE(IsWindow(a));
  // Destroying the first child closes the gap: b moves from 0xFF05 to 0xFF04 and c from 0xFF06 to
  // 0xFF05.
  EXPECT_EQ(GetDlgCtrlID(b), 0xFF04);
  EXPECT_EQ(GetDlgCtrlID(c), 0xFF05);
  SendMessageA(c, WM_CLOSE, 0, 0);  // the child default procedure asks the client
  EXPECT_FALSE(IsWindow(c));
  EXPECT_EQ(Active(&max), b);
  // The maximized state moves back to b when the maximized child closes.
  EXPECT_TRUE(max);
  SendMessageA(client_, WM_MDIDESTROY, static_cast<WPARAM>(b), 0);
  EXPECT_EQ(Active(), 0u);
}

TEST_F(Mdi, TileAndCascadeArrangeTheChildren) {
  MakeFrame();
  HWND a = NewChild("One");
  HWND b = NewChild("Two");
  RECT cr;
  GetClientRect(client_, &cr);
  SendMessageA(client_, WM_MDITILE, MDITILE_VERTICAL, 0);
  RECT ra, rb;
  GetWindowRect(a, &ra);
  GetWindowRect(b, &rb);
  // Widths that add up to the client's, with one right edge meeting the other left edge, mean
  // neither gap nor overlap.
  EXPECT_EQ(ra.right - ra.left + rb.right - rb.left, cr.right);
  EXPECT_EQ(ra.bottom - ra.top, cr.bottom);
  EXPECT_EQ(ra.right, rb.left);
  SendMessageA(client_, WM_MDITILE, MDITILE_HORIZONTAL, 0);
  GetWindowRect(a, &ra);
  GetWindowRect(b, &rb);
  EXPECT_EQ(ra.right - ra.left, cr.right);
  EXPECT_EQ(ra.bottom, rb.top);
  SendMessageA(client_, WM_MDICASCADE, 0, 0);
  GetWindowRect(a, &ra);
  GetWindowRect(b, &rb);
  EXPECT_EQ(rb.left - ra.left, GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME));
  ShowWindow(a, SW_MINIMIZE);
  SendMessageA(client_, WM_MDIICONARRANGE, 0, 0);
  GetWindowRect(a, &ra);
  POINT origin = {0, 0};
  ClientToScreen(client_, &origin);
  // The child's rectangle is in screen coordinates, so the client's origin is taken off before
  // comparing: the icon rests on the bottom edge.
  EXPECT_EQ(ra.bottom - origin.y, cr.bottom);
}

// A child's caption buttons, found along the caption by their hit-test
// codes: each shows its picture (ink of the button text colour) and a
// click on it does what the window menu's command does.
TEST_F(Mdi, CaptionButtonsShowPicturesAndAct) {
  constexpr LRESULT kHitClose = 20;
  MakeFrame();
  NewChild("One");
  HWND b = NewChild("Two");
  RECT wr;
  GetWindowRect(b, &wr);
  const int y = wr.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  std::map<LRESULT, int> right;  // the rightmost screen x of each code on the caption
  // Scanning from right to left and keeping only the first hit gives the rightmost x of each code.
  for (int x = wr.right - 1; x > wr.left; --x) {
    LRESULT hit = SendMessageA(b, WM_NCHITTEST, 0, MAKELPARAM(x, y));
    if (!right.count(hit)) right[hit] = x;
  }
  ASSERT_TRUE(right.count(kHitClose) && right.count(HTMAXBUTTON) && right.count(HTMINBUTTON));
  EXPECT_GT(right[kHitClose], right[HTMAXBUTTON]);
  EXPECT_GT(right[HTMAXBUTTON], right[HTMINBUTTON]);
  UpdateWindow(frame_);
  HDC dc = GetWindowDC(b);
  // Counts pixels in the button text colour in a 13 by 13 box that ends at the button's right
  // edge. The window DC starts at the window's corner, so screen positions are shifted by wr.
  auto ink = [&](int x) {
    int n = 0;
    for (int dx = -12; dx <= 0; ++dx)
      for (int dy = -6; dy <= 6; ++dy)
        n += GetPixel(dc, x + dx - wr.left, y + dy - wr.top) == GetSysColor(COLOR_BTNTEXT);
    return n;
  };
  for (LRESULT code : {kHitClose, static_cast<LRESULT>(HTMAXBUTTON), static_cast<LRESULT>(HTMINBUTTON)})
    EXPECT_GT(ink(right[code]), 2) << code;
  ReleaseDC(b, dc);
  auto click = [&](int x) {
    // Four pixels in from the right edge lands inside the button. The point is converted because
    // the click is addressed to the client window, not to the child.
    POINT p = {x - 4, y};
    ScreenToClient(client_, &p);
    VokaAgentClick(client_, p.x, p.y, VOKA_BUTTON_LEFT);
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  };
  click(right[HTMAXBUTTON]);
  EXPECT_TRUE(IsZoomed(b));
  // Back at its old place, the child has its close button where the scan found it.
  ShowWindow(b, SW_RESTORE);
  click(right[kHitClose]);
  EXPECT_FALSE(IsWindow(b));
}

TEST_F(Mdi, SystemAcceleratorsReachTheActiveChild) {
  MakeFrame();
  HWND a = NewChild("One");
  HWND b = NewChild("Two");
  MSG key = {b, WM_KEYDOWN, VK_F4, 0, 0, {0, 0}};
  EXPECT_FALSE(TranslateMDISysAccel(client_, &key));  // no Ctrl
  VokaAgentKey(VK_CONTROL, true);
  VokaAgentKey(VK_F4, true);
  VokaAgentKey(VK_F4, false);
  VokaAgentKey(VK_CONTROL, false);
  MSG m;
  int taken = 0;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    // The accelerator check comes before translation and dispatch, and a message it takes goes no
    // further. Of the four key events only the F4 press with Ctrl down counts, hence one.
    if (TranslateMDISysAccel(client_, &m)) {
      ++taken;
      continue;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  EXPECT_EQ(taken, 1);
  EXPECT_FALSE(IsWindow(b));
  EXPECT_EQ(Active(), a);
}

}  // namespace
