// The drawing program on a real X server with a reparenting window
// manager (twm) framing its window, as at a desktop: a palette button
// clicked where X shows it picks its tool, the atom tool's label editor
// opens at a click and Enter makes the atom, a drag in the sketch window
// draws a bond, the File menu drops under its title before and after the
// manager moves and resizes the frame, and Alt+F, X ends the program.
// Screenshots (xwd and PNG) are kept in VOKA_PNG_DIR for a person.
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "draw/tests/draw_program.h"
#include "sketch/chem/records/atom_label_editor.h"
#include "platform/display.h"
#include "platform/tests/xvfb_server.h"
#include "sketch/tools/palette.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>
#include <thread>

namespace {

constexpr int32_t kSingleBondTool = 1014;
constexpr int32_t kAtomTool = 1013;

class DrawOnX : public DrawProgramTest {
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
    frame_ = QELGetFrameHandle();
    ASSERT_NE(frame_, 0u);
    xid_ = xtest::WaitShown(dpy_, frame_);
    ASSERT_NE(xid_, 0u);
    ASSERT_TRUE(xtest::PumpUntil([&] { return Framed() && PlatformAgreesWithX(); })) << Where();
  }
  void TearDown() override {
    wm_.Stop();
    DrawProgramTest::TearDown();
    if (started_x_) xtest::LeaveOwnXServer(&server_, dpy_);
    dpy_ = nullptr;
  }

  bool Framed() {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    bool framed = XQueryTree(dpy_, xid_, &root, &parent, &children, &n) && parent != root;
    if (children != nullptr) XFree(children);
    return framed;
  }
  // The keyboard goes to the frame: X's focus is its window or one inside
  // it, or follows the pointer, which is in it.
  bool KeyboardIsInTheFrame() {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    if (focus == PointerRoot) return true;
    for (int depth = 0; focus != 0 && depth < 16; ++depth) {
      if (focus == xid_) return true;
      ::Window root = 0, parent = 0, *children = nullptr;
      unsigned n = 0;
      if (!XQueryTree(dpy_, focus, &root, &parent, &children, &n)) return false;
      if (children != nullptr) XFree(children);
      if (focus == root) return false;
      focus = parent;
    }
    return false;
  }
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
  // The platform's frame (menu bar and client area) is where X shows it.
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
  std::string Where() {
    POINT o = {0, 0};
    ClientToScreen(frame_, &o);
    POINT x = XOrigin();
    return "platform client at " + std::to_string(o.x) + "," + std::to_string(o.y) + "; X window at " +
           std::to_string(x.x) + "," + std::to_string(x.y);
  }
  void Click(int x, int y) {
    XTestFakeMotionEvent(dpy_, 0, x, y, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XFlush(dpy_);
  }
  void Key(KeySym sym, bool down) {
    XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), down ? True : False, CurrentTime);
  }
  int32_t ToolOf(QELWindowRecord* w) {
    PushSketchWindow(w);
    int32_t tool = GetCurrentTool();
    PopSketchWindow();
    return tool;
  }
  HWND ButtonOfTool(QELWindowRecord* w, int32_t tool) {
    HWND button = 0;
    PushSketchWindow(w);
    if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
      if (auto* t = static_cast<PaletteTable*>(QELGlobalLock(d->paletteButtons))) {
        for (const PaletteButton& b : t->buttons)
          if (b.buttonTool == tool) button = b.buttonWindow;
        QELGlobalUnlock(d->paletteButtons);
      }
      UnlockSketchWindowData();
    }
    PopSketchWindow();
    return button;
  }

  // The File menu clicked where X shows its title: where its drop-down
  // appeared on X (a mapped override-redirect window), closed by a second
// click on the title.
  bool FileMenuDropsAt(RECT* menu) {
    RECT title;
    if (!GetMenuItemRect(frame_, GetMenu(frame_), 0, &title)) return false;
    POINT o = {0, 0};
    ClientToScreen(frame_, &o);
    POINT x = XOrigin();
    int bar = GetSystemMetrics(SM_CYMENU);
    POINT at = {x.x + (title.left - o.x) + 8, x.y + bar / 2};
    std::string display = server_.Name();
    std::atomic<bool> shown{false}, closed{false};
    std::thread person([&, display] {
      Display* dpy = XOpenDisplay(display.c_str());
      if (dpy == nullptr) {
        closed = true;
        return;
      }
      XTestFakeMotionEvent(dpy, 0, at.x, at.y, CurrentTime);
      XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
      XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
      XFlush(dpy);
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < deadline && !shown) {
        if (xtest::FindDroppedWindow(dpy, menu, 40)) shown = true;
        else poll(nullptr, 0, 20);
      }
      // A second click on the title closes the menu.
      XTestFakeMotionEvent(dpy, 0, at.x, at.y, CurrentTime);
      XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
      XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
      XFlush(dpy);
      RECT ignored;
      deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < deadline && xtest::FindDroppedWindow(dpy, &ignored, 40))
        poll(nullptr, 0, 20);
      XCloseDisplay(dpy);
      closed = true;
    });
    xtest::PumpUntil([&] { return closed.load(); }, 30000);
    person.join();
    if (shown) KeepScreen("vokadraw_on_twm_menu");
    return shown && menu->top == x.y + bar && std::abs(menu->left - (x.x + (title.left - o.x))) <= 2;
  }
  void KeepScreen(const std::string& name) {
    const char* keep = std::getenv("VOKA_PNG_DIR");
    xtest::KeepScreen(dpy_, server_.Name(), keep != nullptr && *keep ? keep : home_.path(), name, 1000, 800);
  }

  xtest::XServer server_;
  xtest::WindowManager wm_;
  bool started_x_ = false;
  Display* dpy_ = nullptr;
  HWND frame_ = 0;
  ::Window xid_ = 0;
};

TEST_F(DrawOnX, PaletteBondAndMenuWorkInAManagedFrameBeforeAndAfterItMoves) {
  ASSERT_FALSE(Windows().empty());
  QELWindowRecord* w = Windows()[0];
  HWND button = ButtonOfTool(w, kSingleBondTool);
  ASSERT_NE(button, 0u);
  ASSERT_NE(ToolOf(w), kSingleBondTool);

  // The single-bond button, clicked at its middle where X shows it.
  RECT b;
  GetWindowRect(button, &b);
  Click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  EXPECT_TRUE(xtest::PumpUntil([&] { return ToolOf(w) == kSingleBondTool; })) << ToolOf(w);

  // A drag in the sketch window draws a bond from the press to the release.
  RECT c;
  GetClientRect(w->window, &c);
  POINT from = {c.right / 2 - 40, c.bottom / 2};
  ClientToScreen(w->window, &from);
  int items = ItemsOf(w);
  XTestFakeMotionEvent(dpy_, 0, from.x, from.y, CurrentTime);
  XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
  for (int step = 1; step <= 8; ++step) XTestFakeMotionEvent(dpy_, 0, from.x + 10 * step, from.y, CurrentTime);
  XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
  XFlush(dpy_);
  EXPECT_TRUE(xtest::PumpUntil([&] { return ItemsOf(w) > items; })) << ItemsOf(w);
  xtest::PumpUntil([] { return false; }, 300);
  KeepScreen("vokadraw_on_twm_bond");

  RECT menu{};
  EXPECT_TRUE(FileMenuDropsAt(&menu)) << menu.left << "," << menu.top << " " << Where();

  // The manager moves and resizes the frame (the requests of every client
  // go through it); the platform follows, and the menu drops at the new
  // place.
  XMoveWindow(dpy_, xid_, 150, 120);
  XFlush(dpy_);
  ASSERT_TRUE(xtest::PumpUntil([&] { return XOrigin().y >= 120 && PlatformAgreesWithX(); })) << Where();
  SIZE before = XSize();
  XResizeWindow(dpy_, xid_, static_cast<unsigned>(before.cx - 60), static_cast<unsigned>(before.cy - 50));
  XFlush(dpy_);
  ASSERT_TRUE(xtest::PumpUntil([&] { return XSize().cx == before.cx - 60 && PlatformAgreesWithX(); })) << Where();
  xtest::PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(FileMenuDropsAt(&menu)) << menu.left << "," << menu.top << " " << Where();
  KeepScreen("vokadraw_on_twm_moved");
}

// What X shows of the frame's window now, as pixels: the part on the
// screen (X refuses to read a window past the screen's edge, and a frame
// grown by an earlier test's move may reach beyond it).
std::vector<uint32_t> Shown(Display* dpy, ::Window xid) {
  XWindowAttributes a = {};
  if (!XGetWindowAttributes(dpy, xid, &a) || a.width <= 0 || a.height <= 0) return {};
  int rx = 0, ry = 0;
  ::Window child = 0;
  if (!XTranslateCoordinates(dpy, xid, DefaultRootWindow(dpy), 0, 0, &rx, &ry, &child)) return {};
  const int sw = DisplayWidth(dpy, DefaultScreen(dpy)), sh = DisplayHeight(dpy, DefaultScreen(dpy));
  const int x0 = rx < 0 ? -rx : 0, y0 = ry < 0 ? -ry : 0;
  const int w = std::min(a.width, sw - rx) - x0, h = std::min(a.height, sh - ry) - y0;
  if (w <= 0 || h <= 0) return {};
  XImage* img = XGetImage(dpy, xid, x0, y0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (img == nullptr) return {};
  std::vector<uint32_t> px;
  px.reserve(static_cast<size_t>(w) * static_cast<size_t>(h) + 1);
  px.push_back(static_cast<uint32_t>(w));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px.push_back(static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF);
  XDestroyImage(img);
  return px;
}

// The program runs its own loop (GetMessage) while a person, on a
// connection of their own, does something to the frame and then waits,
// touching nothing. What X shows after that wait must already be the
// program's picture: when the program is woken once more (here by a
// posted message, at a desktop by the next key or mouse move), nothing may
// be left to repaint.
class RepaintOnX : public DrawOnX {
 protected:
  // act runs on the person's connection; the answer is whether the
  // picture stayed the same when the program was woken afterwards.
  bool PaintedWithoutAnotherEvent(const std::function<void(Display*)>& act, const std::string& picture) {
    std::string display = server_.Name();
    ::Window xid = xid_;
    std::atomic<bool> done{false};
    bool same = false;
    size_t differing = 0;
    std::thread person([&] {
      Display* dpy = XOpenDisplay(display.c_str());
      if (dpy != nullptr) {
        act(dpy);
        XSync(dpy, False);
        // Until X has shown the same picture for a while.
        std::vector<uint32_t> before = Shown(dpy, xid);
        for (int calm = 0, round = 0; calm < 15 && round < 100; ++round) {
          poll(nullptr, 0, 100);
          std::vector<uint32_t> now = Shown(dpy, xid);
          calm = now == before ? calm + 1 : 0;
          before = now;
        }
        // The program is woken; whatever it still had to paint shows now.
        PostThreadMessageA(0, WM_NULL, 0, 0);
        poll(nullptr, 0, 1500);
        std::vector<uint32_t> after = Shown(dpy, xid);
        same = !before.empty() && before == after;
        for (size_t k = 0; k < std::min(before.size(), after.size()); ++k) differing += before[k] != after[k];
        XCloseDisplay(dpy);
      }
      done = true;
      PostThreadMessageA(0, WM_NULL, 0, 0);
    });
    MSG m;
    while (!done && GetMessageA(&m, 0, 0, 0)) QELLoopMessage(&m);
    person.join();
    xtest::PumpUntil([] { return false; }, 200);
    KeepScreen(picture);
    if (!same) ADD_FAILURE() << differing << " pixels changed when the program was woken";
    return same;
  }
};

// A frame the window manager grows is painted in its new part at once.
TEST_F(RepaintOnX, AGrownFrameIsPaintedWithoutAnotherEvent) {
  SIZE s = XSize();
  ::Window xid = xid_;
  EXPECT_TRUE(PaintedWithoutAnotherEvent(
      [&](Display* dpy) {
        XResizeWindow(dpy, xid, static_cast<unsigned>(s.cx + 140), static_cast<unsigned>(s.cy + 90));
      },
      "vokadraw_on_twm_grown"));
  EXPECT_EQ(XSize().cx, s.cx + 140);
}

// A window laid over the frame and taken away again: the part it covered
// is shown again at once.
TEST_F(RepaintOnX, AnUncoveredPartIsShownWithoutAnotherEvent) {
  POINT o = XOrigin();
  SIZE s = XSize();
  EXPECT_TRUE(PaintedWithoutAnotherEvent(
      [&](Display* dpy) {
        XSetWindowAttributes attr = {};
        attr.override_redirect = True;
        attr.background_pixel = BlackPixel(dpy, DefaultScreen(dpy));
        ::Window cover = XCreateWindow(dpy, DefaultRootWindow(dpy), o.x + 20, o.y + 20,
                                       static_cast<unsigned>(s.cx / 2), static_cast<unsigned>(s.cy / 2), 0,
                                       CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &attr);
        XMapRaised(dpy, cover);
        XSync(dpy, False);
        poll(nullptr, 0, 300);
        XDestroyWindow(dpy, cover);
      },
      "vokadraw_on_twm_uncovered"));
}

// The atom tool ("C" on the palette) at a desktop: a click on the empty
// canvas opens the label editor there, what is typed shows in it, and
// Enter makes the atom (no Font dialog takes the key).
TEST_F(DrawOnX, TheAtomToolsEditorOpensAtTheClickAndEnterMakesTheAtom) {
  QELWindowRecord* w = Windows()[0];
  HWND button = ButtonOfTool(w, kAtomTool);
  ASSERT_NE(button, 0u);
  RECT b;
  GetWindowRect(button, &b);
  Click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  ASSERT_TRUE(xtest::PumpUntil([&] { return ToolOf(w) == kAtomTool; })) << ToolOf(w);
  RECT c;
  GetClientRect(w->window, &c);
  POINT at = {c.right / 2 - 100, c.bottom / 2 + 60};
  ClientToScreen(w->window, &at);
  int items = ItemsOf(w);
  Click(at.x, at.y);
  ASSERT_TRUE(xtest::PumpUntil([] { return IsAtomLabelEditorOpen() != 0; }));
  HWND editor = 0;
  for (HWND child = GetWindow(w->window, GW_CHILD); child != 0; child = GetWindow(child, GW_HWNDNEXT)) {
    char cls[32] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (std::strcmp(cls, "ComboBox") == 0) editor = child;
  }
  ASSERT_NE(editor, 0u);
  EXPECT_TRUE(IsWindowVisible(editor));
  RECT e;
  GetWindowRect(editor, &e);
  EXPECT_LE(std::abs(e.left - at.x), 30) << "the editor stands at the click";
  EXPECT_LE(std::abs((e.top + e.bottom) / 2 - at.y), 20);
  Key(XK_Shift_L, true);
  Key(XK_n, true);
  Key(XK_n, false);
  Key(XK_Shift_L, false);
  XFlush(dpy_);
  char typed[16] = {};
  EXPECT_TRUE(xtest::PumpUntil([&] {
    GetAtomLabelEditorText(typed, sizeof typed);
    return std::strcmp(typed, "N") == 0;
  })) << typed;
  Key(XK_Return, true);
  Key(XK_Return, false);
  XFlush(dpy_);
  EXPECT_TRUE(xtest::PumpUntil([&] { return IsAtomLabelEditorOpen() == 0 && ItemsOf(w) > items; }));
  xtest::PumpUntil([] { return false; }, 300);
  EXPECT_EQ(FindWindowA("#32770", "Font"), HWND(0)) << "Enter opened the Font dialog";
  KeepScreen("vokadraw_on_twm_atom_label");
}

TEST_F(DrawOnX, AltFThenXEndsTheProgram) {
  POINT x = XOrigin();
  SIZE s = XSize();
  // The manager gives the keyboard to the window under the pointer. The
  // keys go out once X says it has: after a fixed pause, a manager slow
  // under load had not yet, and the keys went elsewhere.
  XTestFakeMotionEvent(dpy_, 0, x.x + s.cx / 2, x.y + s.cy / 2, CurrentTime);
  XFlush(dpy_);
  ASSERT_TRUE(xtest::PumpUntil([&] { return KeyboardIsInTheFrame(); }, 20000));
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
  std::thread watchdog([&ended, display, x, s] {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!ended && std::chrono::steady_clock::now() < deadline) poll(nullptr, 0, 20);
    if (ended) return;
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) return;
    XTestFakeMotionEvent(dpy, 0, x.x + s.cx - 20, x.y + s.cy - 20, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XCloseDisplay(dpy);
  });
  bool gone = xtest::PumpUntil([&] { return !IsWindow(frame_); }, 20000);
  ended = true;
  watchdog.join();
  EXPECT_TRUE(gone);
}

}  // namespace
