/*
 * Exercises window painting from invalidation to finished pixels: update rectangles, WM_PAINT
 * delivery, device contexts, default colours and PNG pictures of windows. Tests record what
 * arrives through per-window handlers and the shared message log, or write a PNG into a folder of
 * their own and read single pixels back. Nothing paints until messages are pumped, so a test
 * drains the first paint and clears the log before counting later ones. The exit picture needs a
 * process that really ends, so a second test body serves as the peer that is spawned for it.
 */
#include "process_test_support.h"
#include "window_test_support.h"

#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace wintest;

namespace {

class WindowPaint : public WindowTest {
 protected:
  std::string dir_;
  void SetUp() override {
    WindowTest::SetUp();
    char tmpl[] = "/tmp/voka-paint-XXXXXX";
    // mkdtemp replaces the X's in place, so the template has to be a writable array and not a
    // string literal.
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    WindowTest::TearDown();
    std::string cmd = "rm -rf '" + dir_ + "'";
    (void)!system(cmd.c_str());
  }
  // Pixel of a PNG as 0xRRGGBB; -1 when it cannot be read.
  static long Pixel(const std::string& path, int x, int y, int* w = nullptr, int* h = nullptr) {
    // Cairo returns a surface object even when loading fails, so failure shows only in the status
    // and the object must be destroyed on both paths.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      return -1;
    }
    // The sizes are written only on success, which is why callers preset them to 0.
    if (w) *w = cairo_image_surface_get_width(s);
    if (h) *h = cairo_image_surface_get_height(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // Rows are stride bytes apart and pixels 4 bytes: in a picture 120 wide with a stride of 480,
    // (5, 5) lies at 5 * 480 + 20 = 2420. There is no range check, so x and y must lie inside the
    // picture.
    uint32_t v = *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s) + x * 4);
    cairo_surface_destroy(s);
    // Masking off the top byte keeps results within 0 to 0xFFFFFF, so a colour cannot be mistaken
    // for the -1 of a failed read.
    return static_cast<long>(v & 0xFFFFFF);
  }
};

TEST_F(WindowPaint, InvalidationMakesOnePaintWithTheUnionRectangle) {
  HWND w = MakeTop("P", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
  Pump();
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
  // The union takes the outermost edges: left min(10, 50) = 10, top min(10, 5) = 5, right max(20,
  // 60) = 60, bottom max(20, 15) = 20.
  RECT a = {10, 10, 20, 20}, b = {50, 5, 60, 15};
  InvalidateRect(w, &a, FALSE);
  // Only this call asks for erasing; one such request is enough for the combined paint to erase.
  InvalidateRect(w, &b, TRUE);
  RECT seen = {};
  // Starts as TRUE so that the later check proves BeginPaint cleared it.
  BOOL erase_needed = TRUE;
  int paints = 0;
  Handlers()[w] = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_PAINT) return false;
    ++paints;
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without it WM_PAINT would keep coming back and
    // the count would not stay at 1.
    BeginPaint(h, &ps);
    seen = ps.rcPaint;
    erase_needed = ps.fErase;
    EndPaint(h, &ps);
    *r = 0;
    return true;
  };
  Log().clear();
  Pump();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(seen.left, 10);
  EXPECT_EQ(seen.top, 5);
  EXPECT_EQ(seen.right, 60);
  EXPECT_EQ(seen.bottom, 20);
  EXPECT_FALSE(erase_needed);  // the class brush erased it
  EXPECT_EQ(MessagesOf(w, {WM_ERASEBKGND}).size(), 1u);
  RECT huge = {-100000, -100000, 100000, 100000};
  InvalidateRect(w, &huge, FALSE);
  RECT u;
  GetUpdateRect(w, &u, FALSE);
  EXPECT_EQ(u.right, 200);  // held to the client area
  ValidateRect(w, nullptr);
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
}

TEST_F(WindowPaint, HiddenWindowsPaintWhenShown) {
  HWND w = MakeTop("H", WS_POPUP, 0, 0, 50, 50);
  InvalidateRect(w, nullptr, TRUE);
  Pump();
  EXPECT_TRUE(MessagesOf(w, {WM_PAINT}).empty());
  ShowWindow(w, SW_SHOW);
  Pump();
  // The log is not cleared in this test, so one entry covers both the hidden and the shown phase.
  EXPECT_EQ(MessagesOf(w, {WM_PAINT}).size(), 1u);
}

TEST_F(WindowPaint, PngHasTheWindowSizeAndItsChildrenComposed) {
  HWND top = MakeTop("Picture", WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 120, 80);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordingProc;
  // A class brush may be given as a system colour index plus one, because 0 means no brush.
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_HIGHLIGHT + 1);
  wc.lpszClassName = "BlueChild";
  RegisterClassA(&wc);
  HWND child = CreateWindowExA(0, "BlueChild", "", WS_CHILD | WS_VISIBLE, 30, 20, 40, 30, top,
                               static_cast<HMENU>(1), 0, nullptr);
  ASSERT_NE(child, 0u);
  std::string path = dir_ + "/top.png";
  // The test pumps no messages after creating the child, so the picture must show the child's
  // background without the test's help.
  ASSERT_TRUE(VokaWriteWindowPng(top, path.c_str()));
  int w = 0, h = 0;
  EXPECT_EQ(Pixel(path, 0, 0, &w, &h), 0x000000);  // the border
  EXPECT_EQ(w, 120);
  EXPECT_EQ(h, 80);
  EXPECT_EQ(Pixel(path, 5, 5), 0xFFFFFF);      // the window colour
  // The 1 is the border, (30, 20) the child's place in the client area and 2 a step inside it,
  // giving picture pixel (33, 23).
  EXPECT_EQ(Pixel(path, 1 + 30 + 2, 1 + 20 + 2), 0x000080);  // the child, erased in blue
  EXPECT_FALSE(VokaWriteWindowPng(static_cast<HWND>(0x01000033), path.c_str()));
  EXPECT_FALSE(VokaWriteWindowPng(top, (dir_ + "/no/such/folder.png").c_str()));
  // A link in the way is not followed.
  std::string link = dir_ + "/link.png";
  // The link dangles: its target does not exist, so finding the target afterwards would mean the
  // writer had gone through the link.
  ASSERT_EQ(symlink((dir_ + "/target.png").c_str(), link.c_str()), 0);
  EXPECT_FALSE(VokaWriteWindowPng(top, link.c_str()));
  struct stat st;
  EXPECT_NE(stat((dir_ + "/target.png").c_str(), &st), 0);
  // The child goes first because a class cannot be unregistered while a window of it exists.
  DestroyWindow(child);
  UnregisterClassA("BlueChild", 0);
}

TEST_F(WindowPaint, ScreenPictureShowsTopLevelWindowsOverTheDesktop) {
  MakeTop("S", WS_POPUP | WS_VISIBLE, 100, 100, 10, 10);
  std::string path = dir_ + "/screen.png";
  // Handle 0 asks for the whole screen instead of one window.
  ASSERT_TRUE(VokaWriteWindowPng(0, path.c_str()));
  int w = 0, h = 0;
  EXPECT_EQ(Pixel(path, 0, 0, &w, &h), 0x008080);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 1024);
  EXPECT_EQ(Pixel(path, 105, 105), 0xFFFFFF);
}

TEST_F(WindowPaint, DeviceContextsOfWindows) {
  HWND w = MakeTop("D", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  HDC dc = GetDC(w);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(WindowFromDC(dc), w);
  EXPECT_EQ(ReleaseDC(w, dc), 1);
  EXPECT_EQ(ReleaseDC(w, dc), 0);  // already released
  HDC screen = GetDC(0);
  EXPECT_NE(screen, 0u);
  EXPECT_EQ(WindowFromDC(screen), 0u);
  ReleaseDC(0, screen);
  HDC frame = GetWindowDC(w);
  EXPECT_NE(frame, 0u);
  DestroyWindow(w);  // a DC left behind dies with its window
  EXPECT_EQ(ReleaseDC(0, frame), 0);
  EXPECT_EQ(GetDC(w), 0u);
}

TEST_F(WindowPaint, DefaultControlColoursAreSystemBrushes) {
  HWND w = MakeTop("Colours");
  HDC dc = GetDC(w);
  EXPECT_EQ(static_cast<HBRUSH>(DefWindowProcA(w, WM_CTLCOLOREDIT, dc, 0)), GetSysColorBrush(COLOR_WINDOW));
  EXPECT_EQ(static_cast<HBRUSH>(DefWindowProcA(w, WM_CTLCOLORDLG, dc, 0)), GetSysColorBrush(COLOR_BTNFACE));
  // The second message set this background colour on the DC, besides returning the brush.
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_BTNFACE));
  ReleaseDC(w, dc);
}

// Paints a child of the demo: a frame line, a hatched rectangle, an
// ellipse and a diagonal.
void PaintDemoChild(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT rc;
  GetClientRect(h, &rc);
  // This colour is 0x0000A0, which the demo test looks for on the rectangle's left edge at x = 10.
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 160));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 0, 0));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, hatch);
  Rectangle(dc, 10, 10, rc.right / 2, rc.bottom - 10);
  Ellipse(dc, rc.right / 2 + 5, 10, rc.right - 10, rc.bottom / 2);
  MoveToEx(dc, rc.right / 2 + 5, rc.bottom - 10, nullptr);
  LineTo(dc, rc.right - 10, rc.bottom / 2 + 10);
  // The old objects go back first, since a pen or brush must not be deleted while selected into a
  // DC.
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(pen);
  DeleteObject(hatch);
  EndPaint(h, &ps);
}

TEST_F(WindowPaint, DemoFrameWithTwoMdiChildren) {
  VokaTestAgentEnable(true);
  HWND frame = MakeTop("Demo Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 480, 360);
  // Static so that the handler below can use it without a capture; it is still 0 for messages that
  // reach the frame before the client exists.
  static HWND client;
  Handlers()[frame] = [](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) {
    *r = DefFrameProcA(h, client, m, wp, lp);
    return true;
  };
  ClassHandler() = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    // Windows without the MDI child style are declined, so only the two documents get the demo
    // drawing.
    if (m != WM_PAINT || !(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_MDICHILD)) return false;
    PaintDemoChild(h);
    *r = 0;
    return true;
  };
  CLIENTCREATESTRUCT ccs = {0, 0xFF04};
  RECT rc;
  GetClientRect(frame, &rc);
  client = CreateWindowExA(WS_EX_CLIENTEDGE, "MDIClient", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE,
                           0, 0, rc.right, rc.bottom, frame, static_cast<HMENU>(0xCAC), 0, &ccs);
  ASSERT_NE(client, 0u);
  for (const char* title : {"First", "Second"}) {
    MDICREATESTRUCTA mcs = {"TestChild", title, 0, CW_USEDEFAULT, CW_USEDEFAULT, 200, 150, 0, 0};
    ASSERT_NE(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)), 0);
  }
  SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0);
  // The agent lists the children and clicks into the first, which comes
  // to the front as the active one.
  std::vector<VokaWindowInfo> kids = VokaAgentListWindows(client);
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(kids[0].text, "Second");  // active, so on top
  HWND first = kids[1].hwnd;
  // The step is only queued here and runs inside the message loop below, which ends once the
  // script is used up, without a quit message.
  VokaAgentAddStep([first]() { VokaAgentClick(first, 20, 20, VOKA_BUTTON_LEFT); }, "click the first");
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
  EXPECT_EQ(static_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), first);
  // The list is fetched again because kids is a snapshot from before the click.
  EXPECT_EQ(VokaAgentListWindows(client)[0].text, "First");
  std::string path = dir_ + "/demo-frame.png";
  ASSERT_TRUE(VokaWriteWindowPng(frame, path.c_str()));
  int w = 0, h = 0;
  // Active caption of the frame, right of its title "Demo Frame".
  EXPECT_EQ(Pixel(path, 300, 10, &w, &h), 0x000080);
  // The title itself is drawn in the caption text colour (white).
  int light = 0;
  // Scans 74 by 14 pixels and counts exact white only; the low threshold of 20 avoids tying the
  // test to the precise glyph shapes.
  for (int x = 6; x < 80; ++x)
    for (int y = 4; y < 18; ++y)
      if (Pixel(path, x, y) == 0xFFFFFF) ++light;
  EXPECT_GT(light, 20);
  EXPECT_EQ(w, 480);
  EXPECT_EQ(h, 360);
  // The rectangle's blue frame inside the first child.
  VokaWindowInfo info;
  // The client rectangle is in screen coordinates, which match picture coordinates here because
  // the frame sits at (0, 0).
  ASSERT_TRUE(VokaAgentWindowInfo(first, &info));
  EXPECT_EQ(Pixel(path, info.client.left + 10, info.client.top + 20), 0x0000A0);
  // A copy beside the test's settings root, for a person to look at.
  if (const char* home = getenv("VOKA_HOME")) {
    std::string keep = std::string(home) + "/pictures";
    // mkdir makes one level at a time, so the parent comes first; results are ignored because the
    // folders may already exist and the copy is optional.
    mkdir(home, 0755);
    mkdir(keep.c_str(), 0755);
    VokaWriteWindowPng(frame, (keep + "/demo-frame.png").c_str());
  }
}

TEST(WindowPngHelper, Peer) {
  // In an ordinary run the role differs and this body is skipped.
  if (proctest::Role() != "png-exit") GTEST_SKIP() << "runs only as a peer process";
  HWND w = CreateWindowExA(0, "MDIClient", "Exit Picture", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, 0, 0,
                           0, nullptr);
  // A hidden window (a tool tip waiting to be shown) gives no picture.
  CreateWindowExA(0, "MDIClient", "Hidden", WS_POPUP, 0, 0, 64, 48, 0, 0, 0, nullptr);
  MSG m;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);  // paints it
  // Leaves with the window still open, so that there is something to picture at exit; the code
  // tells the parent whether the window was created.
  exit(w != 0 ? 0 : 2);
}

TEST_F(WindowPaint, PicturesAreWrittenAtExitWhenAsked) {
  std::string out = dir_ + "/exit";
  // The peer inherits the variable at spawn, and it is unset right afterwards so that this process
  // does not act on it too.
  setenv("VOKA_PNG_ON_EXIT", out.c_str(), 1);
  pid_t pid = proctest::Spawn("WindowPngHelper.Peer", "png-exit", dir_);
  unsetenv("VOKA_PNG_ON_EXIT");
  // Waiting for the peer to end comes before reading, as the files are written only at its exit.
  ASSERT_EQ(proctest::Reap(pid), 0);
  int w = 0, h = 0;
  // The space in the title became an underscore in the file name.
  EXPECT_EQ(Pixel(out + "/Exit_Picture.png", 1, 1, &w, &h), 0x808080);  // the workspace colour
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
  EXPECT_FALSE(std::filesystem::exists(out + "/Hidden.png"));
}

}  // namespace

TEST_F(WindowPaint, RedrawOffDropsInvalidationUntilTheCallerInvalidatesAgain) {
  HWND w = MakeTop("R", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
  HWND child = MakeChild(w, 5, 10, 10, 50, 40);
  HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE, 80, 10, 100, 80, w,
                              static_cast<HMENU>(6), 0, nullptr);
  ASSERT_NE(list, 0u);
  Pump();
  Log().clear();
  // A plain window: its own and its children's invalidation is dropped.
  EXPECT_EQ(SendMessageA(w, WM_SETREDRAW, FALSE, 0), 0);
  InvalidateRect(w, nullptr, TRUE);
  InvalidateRect(child, nullptr, TRUE);
  // The item is stored although its repaint is dropped: the next add returns index 1 and the final
  // count is 2.
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
  EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
  EXPECT_FALSE(GetUpdateRect(list, nullptr, FALSE));
  UpdateWindow(w);
  Pump();
  EXPECT_TRUE(MessagesOf(w, {WM_PAINT}).empty());
  EXPECT_TRUE(MessagesOf(child, {WM_PAINT}).empty());
  // Switched on again nothing paints by itself; the caller invalidates.
  SendMessageA(w, WM_SETREDRAW, TRUE, 0);
  Pump();
  EXPECT_TRUE(MessagesOf(w, {WM_PAINT}).empty());
  // The log still reaches back to before redraw was switched off, so the single WM_PAINT below
  // comes from this call alone.
  InvalidateRect(w, nullptr, TRUE);
  Pump();
  EXPECT_EQ(MessagesOf(w, {WM_PAINT}).size(), 1u);
  // A control with redraw off keeps its items but does not repaint; the
  // rest of the window goes on painting.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  EXPECT_EQ(SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two")), 1);
  EXPECT_FALSE(GetUpdateRect(list, nullptr, FALSE));
  InvalidateRect(child, nullptr, TRUE);
  // Checked before any pump, while the update region is still pending.
  EXPECT_TRUE(GetUpdateRect(child, nullptr, FALSE));
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  EXPECT_TRUE(GetUpdateRect(list, nullptr, FALSE));
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
}
