// The drawing program at an X desktop under a reparenting window manager
// (twm), driven through XTEST and the program's own loop: a template page
// chosen from the Templates menu shows over the frame and stays there when
// the user clicks in the drawing; a structure copied with Ctrl+C while
// "Copy Mol/Rxnfile to the Clipboard" is on reaches another X program as
// text at once, in place of text copied before. The waits are for the
// events that say the manager and the program are done, never for a time.
#include "core/clipboard/data_formats.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/memory/global_handle.h"
#include "core/textedit/clipboard_text.h"
#include "draw/draw_settings.h"
#include "draw/file_commands.h"
#include "draw/tests/draw_program.h"
#include "platform/clipboard_promise.h"
#include "platform/display.h"
#include "platform/tests/xvfb_server.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/tools/template_pages.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstring>
#include <string>

namespace {

constexpr UINT kAttachDataCommand = 1293;  // Object > Attach Data to Objects...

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
  // The pointer goes into the window (twm gives the keyboard to the window
  // under it) and the keys are typed there once X says it has the focus.
  void PointInto(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    ::Window top = VokaDisplayXWindow(GetAncestor(window, GA_ROOT));
    ASSERT_NE(top, 0u);
    XTestFakeMotionEvent(dpy_, 0, (r.left + r.right) / 2, (r.top + r.bottom) / 2, CurrentTime);
    XFlush(dpy_);
    ASSERT_TRUE(LoopUntil([&] { return KeyboardIsIn(top); }));
  }
  bool KeyboardIsIn(::Window xid) {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    if (focus == PointerRoot) return true;
    for (int depth = 0; focus != 0 && depth < 16; ++depth) {
      if (focus == xid) return true;
      ::Window root = 0, parent = 0, *children = nullptr;
      unsigned n = 0;
      if (!XQueryTree(dpy_, focus, &root, &parent, &children, &n)) return false;
      if (children != nullptr) XFree(children);
      if (focus == root) return false;
      focus = parent;
    }
    return false;
  }
  void CtrlKey(KeySym key) {
    KeyCode ctrl = XKeysymToKeycode(dpy_, XK_Control_L), k = XKeysymToKeycode(dpy_, key);
    XTestFakeKeyEvent(dpy_, ctrl, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, k, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, k, False, CurrentTime);
    XTestFakeKeyEvent(dpy_, ctrl, False, CurrentTime);
    XFlush(dpy_);
  }
  void Press(KeySym key) {
    KeyCode k = XKeysymToKeycode(dpy_, key);
    XTestFakeKeyEvent(dpy_, k, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, k, False, CurrentTime);
    XFlush(dpy_);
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

  // What another X program gets when it asks for CLIPBOARD as the target:
  // the text, or false when the owner refused. The program answers in its
  // loop meanwhile.
  bool AskClipboard(Atom target, std::string* text, Atom* type) {
    ::Window win = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 10, 10, 0, 0, 0);
    Atom prop = XInternAtom(dpy_, "VOKA_TEST_PASTE", False);
    XConvertSelection(dpy_, XInternAtom(dpy_, "CLIPBOARD", False), target, prop, win, CurrentTime);
    XFlush(dpy_);
    XEvent ev;
    bool answered = LoopUntil([&] { return XCheckTypedWindowEvent(dpy_, win, SelectionNotify, &ev) != 0; });
    bool ok = answered && ev.xselection.property == prop;
    if (ok) {
      int format = 0;
      unsigned long n = 0, after = 0;
      unsigned char* data = nullptr;
      ok = XGetWindowProperty(dpy_, win, prop, 0, 1 << 20, True, AnyPropertyType, type, &format, &n, &after,
                              &data) == Success;
      if (data != nullptr) text->assign(reinterpret_cast<char*>(data), n);
      if (data != nullptr) XFree(data);
    }
    XDestroyWindow(dpy_, win);
    return ok;
  }
  ::Window ClipboardOwner() {
    XSync(dpy_, False);
    return XGetSelectionOwner(dpy_, XInternAtom(dpy_, "CLIPBOARD", False));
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

// Ctrl+A, Ctrl+C on a molecule with "Copy Mol/Rxnfile to the Clipboard"
// on: before the program is left, another X program finds the copy as a
// molfile in each text target, not the text copied before it; a copy
// without a text form (the setting off) leaves the old text offered to
// nobody.
TEST_F(DesktopWindowsOnX, ACopiedStructureReachesAnotherXProgramAsTextAtOnce) {
  QELWindowRecord* w = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
  ASSERT_NE(w, nullptr);
  QELMakeWindowActive(w);
  GetDrawProgramSettings()->general.ctfileToClip = 1;
  // Text copied first, as the text tool's editor copies it.
  const char typed[] = "a typed note";
  QELGlobalHandle block = qelGlobalAlloc(static_cast<int32_t>(sizeof typed));
  ASSERT_NE(block, 0u);
  std::memcpy(QELGlobalLock(block), typed, sizeof typed);
  QELGlobalUnlock(block);
  ASSERT_TRUE(QELCopyTextToClipboard(block));
  qelGlobalFree(block);
  Atom utf8 = XInternAtom(dpy_, "UTF8_STRING", False);
  std::string text;
  Atom type = None;
  ASSERT_TRUE(AskClipboard(utf8, &text, &type));
  ASSERT_EQ(text, typed);

  PointInto(w->window);
  CtrlKey(XK_a);
  CtrlKey(XK_c);
  ASSERT_TRUE(LoopUntil([&] { return ClipSketchPending() != 0; }));
  EXPECT_NE(ClipboardOwner(), static_cast<::Window>(None)) << "nobody offers the copy";
  for (Atom target : {utf8, static_cast<Atom>(XA_STRING), XInternAtom(dpy_, "TEXT", False)}) {
    text.clear();
    ASSERT_TRUE(AskClipboard(target, &text, &type)) << XGetAtomName(dpy_, target);
    EXPECT_EQ(text.find(typed), std::string::npos) << "the old text is offered";
    EXPECT_NE(text.find("M  END"), std::string::npos) << text.substr(0, 80);
    EXPECT_NE(text.find("V2000"), std::string::npos) << text.substr(0, 80);
  }
  std::string targets;
  ASSERT_TRUE(AskClipboard(XInternAtom(dpy_, "TARGETS", False), &targets, &type));
  EXPECT_EQ(targets.size(), 4u) << "four atoms: TARGETS, UTF8_STRING, STRING and TEXT";
  EXPECT_EQ(GetActiveWindow(), frame_) << "the program was left before the copy was taken";

  // The same copy with the setting off has no text form: the molfile
  // offered before is not offered any more.
  GetDrawProgramSettings()->general.ctfileToClip = 0;
  CtrlKey(XK_c);
  ASSERT_TRUE(LoopUntil([&] { return ClipSketchPending() != 0; }));
  text.clear();
  EXPECT_FALSE(AskClipboard(utf8, &text, &type)) << text.substr(0, 80);
  EXPECT_EQ(ClipboardOwner(), static_cast<::Window>(None));
}

// Object > Attach Data to Objects: the user goes into the dialog, drops
// its query list and clicks an operator, then clicks "Show instructions:".
// The dialog keeps the keyboard, as an X program's tool dialog does: the
// Tab typed next goes on from the check box to Done, and Enter presses it.
TEST_F(DesktopWindowsOnX, TheAttachDataDialogKeepsTheKeysAfterClicksInItsControls) {
  PostMessageA(frame_, WM_COMMAND, kAttachDataCommand, 0);
  HWND dialog = 0;
  ::Window dialog_xid = 0;
  ASSERT_TRUE(LoopUntil([&] {
    dialog = GetAttachDataDialog() != nullptr ? GetAttachDataDialog()->window : 0;
    dialog_xid = dialog != 0 ? VokaDisplayXWindow(dialog) : 0;
    return dialog_xid != 0;
  }));
  ASSERT_TRUE(xtest::SettledWithManager(dpy_, frame_));
  PointInto(dialog);
  // Right after the program handled the click, and once the program and
  // the manager have answered each other.
  auto keeps_the_keys = [&](const char* after) {
    EXPECT_EQ(GetActiveWindow(), dialog) << after << " gave the activation away";
    ASSERT_TRUE(xtest::SettledWithManager(dpy_, frame_));
    EXPECT_EQ(GetActiveWindow(), dialog) << after << " gave the activation away";
    EXPECT_TRUE(KeyboardIsIn(dialog_xid)) << after << " took the keyboard out of the dialog";
  };
  HWND query = GetDlgItem(dialog, kAttachQueryList);
  ASSERT_NE(query, HWND(0));
  RECT qr;
  GetWindowRect(query, &qr);
  Click((qr.left + qr.right) / 2, (qr.top + qr.bottom) / 2);
  ASSERT_TRUE(LoopUntil([&] { return SendMessageA(query, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
  // The list drops under the field, a row per operator: the second is ">".
  int row = static_cast<int>(SendMessageA(query, CB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(row, 0);
  Click((qr.left + qr.right) / 2, qr.bottom + 1 + row + row / 2);
  ASSERT_TRUE(LoopUntil([&] {
    SgroupAttributes record{};
    GetAttachRecord(&record);
    return record.data.queryOp == 1 && SendMessageA(query, CB_GETDROPPEDSTATE, 0, 0) == 0;
  }));
  keeps_the_keys("the choice of an operator");

  HWND box = GetDlgItem(dialog, kAttachInstructionsBox);
  ASSERT_NE(box, HWND(0));
  UINT shown = IsDlgButtonChecked(dialog, kAttachInstructionsBox);
  RECT br;
  GetWindowRect(box, &br);
  Click(br.left + 6, (br.top + br.bottom) / 2);
  ASSERT_TRUE(LoopUntil([&] { return IsDlgButtonChecked(dialog, kAttachInstructionsBox) != shown; }));
  keeps_the_keys("the click on the check box");
  ASSERT_EQ(GetFocus(), box);

  Press(XK_Tab);
  HWND done = GetDlgItem(dialog, IDOK);
  ASSERT_TRUE(LoopUntil([&] { return GetFocus() == done; }, 20000)) << "the Tab did not reach Done";
  EXPECT_EQ(GetActiveWindow(), dialog);
  Press(XK_Return);
  ASSERT_TRUE(LoopUntil([&] { return GetAttachDataDialog() == nullptr; }, 20000)) << "Enter did not press Done";
}

}  // namespace
