// Window operations: titles, the window list, data slots, sizes and the
// table of libraries loaded by name.
#include "core/framework/tests/framework_fixture.h"

#include "core/drawing/drawing_layer.h"
#include "core/framework/test_agent_module.h"

#include "platform/controls.h"

#include <cstring>

namespace {

class WindowOpsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
  }
};

TEST_F(WindowOpsTest, TitlesLoseOneTrailingDot) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  struct Case {
    const char* given;
    const char* shown;
  };
  // One dot is taken off and no more: "name.." keeps its first dot, and a lone "." leaves an empty
  // title.
  for (Case c : {Case{"name.", "name"}, Case{"name..", "name."}, Case{"name", "name"},
                 Case{".", ""}}) {
    QELSetWindowTitle(child, c.given);
    char title[32] = {};
    QELGetWindowTitle(child, title, sizeof title);
    EXPECT_STREQ(title, c.shown) << c.given;
  }
}

TEST_F(WindowOpsTest, NextWindowWalksTheUsedEntries) {
  EXPECT_EQ(QELGetNextWindow(nullptr), QELMasterWindow());
  QELWindowRecord* a = NewChild();
  QELWindowRecord* b = NewChild();
  QELWindowRecord* c = NewChild();
  ASSERT_TRUE(a && b && c);
  // Removing the middle window leaves a hole in the table, so the walk from a has to step over the
  // free entry to reach c.
  QELDestroyWindow(b);
  EXPECT_EQ(QELGetNextWindow(QELMasterWindow()), a);
  EXPECT_EQ(QELGetNextWindow(a), c);
  EXPECT_EQ(QELGetNextWindow(c), nullptr);
  // A null argument starts the search, and a null result ends it. Without a flagged record the
  // first call already ends.
  EXPECT_EQ(qelNextModelessDialog(nullptr), nullptr);
  c->flags |= kQELModelessDialog;
  EXPECT_EQ(qelNextModelessDialog(nullptr), c);
  EXPECT_EQ(qelNextModelessDialog(c), nullptr);
}

TEST_F(WindowOpsTest, DataSlotsStartClearAndKeepValues) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  for (int32_t slot = 0; slot < 5; ++slot) EXPECT_EQ(QELGetWindowData(child, slot), 0);
  // Slots 4 and 0 are the two ends of the valid range, and the negative value shows that the sign
  // is kept.
  QELSetWindowData(child, -77, 4);
  QELSetWindowData(child, 5, 0);
  EXPECT_EQ(QELGetWindowData(child, 4), -77);
  EXPECT_EQ(QELGetWindowData(child, 0), 5);
  // Slots outside 0 to 4 are not there.
  QELSetWindowData(child, 9, 5);
  // A write to slot 5 is dropped and a read outside the range gives 0. The caller cannot tell this
  // from a slot that holds 0.
  EXPECT_EQ(QELGetWindowData(child, 5), 0);
  EXPECT_EQ(QELGetWindowData(child, -1), 0);
}

TEST_F(WindowOpsTest, PopupWithDefaultRightGetsTheSystemsDefaultSize) {
  RECT r{10, 20, CW_USEDEFAULT, 119};
  QELWindowRecord* popup = QELCreateWindow("p", &r, 0, RecordingCallback);
  ASSERT_NE(popup, nullptr);
  // The system's default size is not a fixed number, so it is measured on a plain window of the
  // same class and style. The style is read from the popup so that both get the same borders.
  HWND plain = CreateWindowExA(0, "VLTR_NON_ALIGNED", "q", GetWindowLongA(popup->window, GWL_STYLE),
                               10, 20, CW_USEDEFAULT, 99, 0, 0, GetModuleHandleA(nullptr), nullptr);
  RECT w{}, expected{};
  GetWindowRect(popup->window, &w);
  GetWindowRect(plain, &expected);
  EXPECT_EQ(w.left, 10);
  EXPECT_EQ(w.top, 20);
  EXPECT_EQ(w.right - w.left, expected.right - expected.left);
  EXPECT_EQ(w.bottom - w.top, expected.bottom - expected.top);
  EXPECT_EQ(CountEvents(QELM_CREATED, popup), 1);
  // This window was made without the framework and has no record, so the test has to destroy it
  // itself.
  DestroyWindow(plain);
}

TEST_F(WindowOpsTest, PopupTakesItsRectangleInclusively) {
  RECT r{10, 20, 209, 119};
  QELWindowRecord* popup = QELCreateWindow("p", &r, kQELSizingBorder, RecordingCallback);
  ASSERT_NE(popup, nullptr);
  RECT w{};
  GetWindowRect(popup->window, &w);
  EXPECT_EQ(w.left, 10);
  // Both edges belong to the rectangle: 209 - 10 + 1 gives 200 and 119 - 20 + 1 gives 100. The
  // size is that of the whole window, border included.
  EXPECT_EQ(w.right - w.left, 200);
  EXPECT_EQ(w.bottom - w.top, 100);
}

TEST_F(WindowOpsTest, ScrollFlagsFollowTheBar) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  // Both flags are cleared first, so that the checks see what QELSetScrollFlag adds and not what
  // creation left there.
  child->flags &= ~(kQELVScroll | kQELHScroll);
  QELSetScrollFlag(child, 1);
  EXPECT_EQ(child->flags & kQELVScroll, kQELVScroll);
  QELSetScrollFlag(child, 0);
  EXPECT_EQ(child->flags & kQELHScroll, kQELHScroll);
  // A nonzero argument means the vertical bar and 0 the horizontal one, while QELHasScrollFlag
  // takes the bar from the event's message. Hence one event of each kind.
  QELEvent v{child, WM_VSCROLL, 0, 0};
  QELEvent h{child, WM_HSCROLL, 0, 0};
  QELClearScrollFlag(child, 1);
  EXPECT_EQ(QELHasScrollFlag(&v), 0u);
  EXPECT_NE(QELHasScrollFlag(&h), 0u);
}

TEST_F(WindowOpsTest, CloseAllStopsAtTheFirstRefusal) {
  QELWindowRecord* bottom = NewChild(AgreeingCallback);
  QELWindowRecord* middle = NewChild(RefusingCallback);
  QELWindowRecord* top = NewChild(AgreeingCallback);
  ASSERT_TRUE(bottom && middle && top);
  HWND top_window = top->window;
  // The children are asked from the top down: top agrees and closes, middle refuses, and bottom is
  // not asked. A refusal does not bring back what has already closed.
  EXPECT_EQ(QELCloseAllWindows(), 0);
  EXPECT_FALSE(IsWindow(top_window));
  EXPECT_TRUE(IsWindow(middle->window));
  EXPECT_TRUE(IsWindow(bottom->window));
  EXPECT_EQ(CountEvents(QELM_CLOSE, bottom), 0);
}

TEST_F(WindowOpsTest, SameLibraryInAnotherCaseIsLoadedOnce) {
  qelRegisterTestAgentModule();
  HINSTANCE a = QELLoadResourceModule("assist.dll");
  ASSERT_NE(a, 0u);
  EXPECT_EQ(QELLoadResourceModule("ASSIST.DLL"), a);
  QELFreeResourceModule("Assist.dll");
  // Two loads and a single free leave nothing loaded. The second load therefore found the existing
  // entry despite the different case, and added no reference that would need a free of its own.
  EXPECT_EQ(GetModuleHandleA("assist.dll"), 0u);
  EXPECT_EQ(QELLoadResourceModule("no-such-library.dll"), 0u);
  EXPECT_EQ(QELLoadResourceModule(nullptr), 0u);
}

TEST_F(WindowOpsTest, DefaultChildSizeIsInsetByAFifteenth) {
  RECT work{};
  QELWorkSize(QELMasterWindow(), &work);
  RECT r{};
  QELGetDefaultChildWindowSize(&r);
  // The division drops the remainder: a work area 640 wide gives an inset of 42 on both sides. The
  // inset is added to the area's own edges because they need not start at 0.
  int32_t dx = (work.right - work.left) / 15;
  int32_t dy = (work.bottom - work.top) / 15;
  EXPECT_EQ(r.left, work.left + dx);
  EXPECT_EQ(r.right, work.right - dx);
  EXPECT_EQ(r.top, work.top + dy);
  EXPECT_EQ(r.bottom, work.bottom - dy);
}

TEST_F(WindowOpsTest, HugeOrZeroSizesAreRefusedOrClamped) {
  RECT huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  // Either outcome is accepted here; the call just has to return. The width of this rectangle does
  // not fit in 32 bits, so subtracting its edges directly would overflow.
  QELWindowRecord* popup = QELCreateWindow("p", &huge, 0, RecordingCallback);
  if (popup != nullptr) QELDestroyWindow(popup);
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(QELSetWindowSize2(child, &huge, 1), 0);
  // A rectangle whose edges coincide is accepted, unlike the huge one above, which is refused with
  // 0 and not clamped.
  RECT zero{5, 5, 5, 5};
  EXPECT_EQ(QELSetWindowSize2(child, &zero, 1), 1);
  EXPECT_EQ(QELSetWindowSize2(nullptr, &zero, 1), 0);
}

}  // namespace

namespace {

TEST(MenuTreeTest, DestroysSubmenusDeepestFirstAndTheMenu) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU recent = CreatePopupMenu();
  AppendMenuA(recent, MF_STRING, 11, "one");
  AppendMenuA(file, MF_POPUP, static_cast<UINT_PTR>(recent), "Recent");
  AppendMenuA(file, MF_STRING, 10, "Open");
  AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(file), "File");
  AppendMenuA(bar, MF_STRING, 20, "Help");
  // The tree is three menus deep, bar, File and Recent, and one call on the bar must make all
  // three handles invalid. Callers must not keep or destroy submenu handles afterwards.
  qelDestroyMenuTree(bar);
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_FALSE(IsMenu(file));
  EXPECT_FALSE(IsMenu(recent));
  // There is nothing to check after this call: a null menu just has to be accepted.
  qelDestroyMenuTree(0);
}

}  // namespace

namespace {

class TooltipTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
  }
};

TEST_F(TooltipTest, ToolsAreAddedToTheWindowsTipControl) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  RECT r{0, 0, 19, 19};
  // Without a control every tool is taken as added.
  EXPECT_EQ(QELAddToolTipRect(child, 5, &r, 0), 1);
  // The tool offered before the control existed was reported as added but not stored. The count
  // further down is therefore 2, not 3, and such tools have to be added again once the control is
  // there.
  ASSERT_EQ(QELInitTooltips(child), 1);
  ASSERT_NE(child->tooltip, 0u);
  EXPECT_EQ(QELAddToolTipRect(child, 5, &r, 0xFFFF), 1);  // offset -1
  EXPECT_EQ(QELAddToolTipWindow(child, QELGetFrameHandle(), &r, 1), 1);
  EXPECT_EQ(SendMessageA(child->tooltip, TTM_GETTOOLCOUNT, 0, 0), 2);
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  info.hwnd = child->window;
  // The offset is a signed 16-bit value added to the identifier: 0xFFFF is -1, so tool 5 is
  // registered as 4 and has to be looked up under that number.
  info.uId = 4;
  EXPECT_NE(SendMessageA(child->tooltip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)),
            0);
}

TEST_F(TooltipTest, TreeNotificationsBecomeCommands) {
  QELSetMenuMessageProc(RecordingCallback);
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  // A button serves as the sender, since the translation is tested through the header and the
  // window's style. The style bit 0x2 matters: it is removed at the end.
  HWND tree = CreateWindowExA(0, "button", "", WS_CHILD | 0x2, 0, 0, 10, 10, child->window,
                              static_cast<HMENU>(77), GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(tree, 0u);
  NMHDR header{tree, 77, static_cast<UINT>(-402)};
  QELEvent event{child, WM_NOTIFY, 77, reinterpret_cast<LPARAM>(&header)};
  RecordedEvents().clear();
  EXPECT_EQ(qelTranslateTreeNotify(&event), 1);
  ASSERT_EQ(CountEvents(WM_COMMAND, child), 1);
  // Code -402 became the first command and -3 becomes the second, while -5 is left untranslated
  // and gives 0.
  header.code = static_cast<UINT>(-3);
  EXPECT_EQ(qelTranslateTreeNotify(&event), 1);
  header.code = static_cast<UINT>(-5);
  EXPECT_EQ(qelTranslateTreeNotify(&event), 0);
  int commands = 0;
  for (const RecordedEvent& e : RecordedEvents()) {
    if (e.message == WM_COMMAND) {
      EXPECT_EQ(LOWORD(e.wparam), 77);
      // The low word is the control's identifier and the high word the kind of notice. The two
      // commands have to be 65536 + 77 and 131072 + 77, in that order.
      EXPECT_EQ(HIWORD(e.wparam), ++commands);
    }
  }
  // With the style bit gone, the same -402 that was translated at the start is no longer taken.
  SetWindowLongA(tree, GWL_STYLE, WS_CHILD);
  header.code = static_cast<UINT>(-402);
  EXPECT_EQ(qelTranslateTreeNotify(&event), 0);
}

}  // namespace

namespace {

class PushButtonTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
  }
};

TEST_F(PushButtonTest, ButtonIsAsWideAsItsTextAndAligned) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  // The width comes from the length of the text, not from its pixels: "Untitled %d" has 11
  // characters, and 3 more are allowed as margin, so it is the width of 14.
  int32_t width = QELSysXSize(static_cast<int32_t>(std::strlen("Untitled %d")) + 3);
  RECT left{10, 10, 500, 29};
  ASSERT_EQ(QELAddPushButton(child, 14, 301, &left, 0, 0), 1);
  // The rectangle is both input and output: the limit of 500 is replaced by the button's real
  // right edge, so a caller can place the next control beside it.
  EXPECT_EQ(left.right, 10 + width);
  HWND button = GetDlgItem(child->window, 301);
  ASSERT_NE(button, 0u);
  char text[48] = {};
  GetWindowTextA(button, text, sizeof text);
  EXPECT_STREQ(text, "Untitled %d");
  RECT r{};
  GetWindowRect(button, &r);
  // Top and bottom both count: 29 - 10 + 1 gives 20.
  EXPECT_EQ(r.bottom - r.top, 20);
  RECT right{10, 40, 500, 59};
  ASSERT_EQ(QELAddPushButton(child, 14, 302, &right, 1, 0), 1);
  // With alignment 1 the right edge stays at 500 and the left one moves. The focus stays with the
  // child after both buttons.
  EXPECT_EQ(right.left, 500 - width);
  EXPECT_EQ(GetFocus(), child->window);
  RECT missing{0, 0, 10, 10};
  // No text is found under number 9999, so no button is made and the answer is 0.
  EXPECT_EQ(QELAddPushButton(child, 9999, 303, &missing, 0, 0), 0);
}

TEST_F(PushButtonTest, RememberedWindowIsActivatedLater) {
  QELWindowRecord* a = NewChild();
  QELWindowRecord* b = NewChild();
  ASSERT_TRUE(a && b);
  // For WM_ACTIVATE, lparam names the other window of the change, so the event belongs to b but
  // the window remembered is a.
  QELEvent event{b, WM_ACTIVATE, 0, static_cast<LPARAM>(a->window)};
  qelRememberEventWindow(&event);
  // Remembering changes nothing yet: b stays active until the second call carries out the
  // activation.
  EXPECT_EQ(qelFramework().active_child, b->window);
  qelActivateRememberedWindow();
  EXPECT_EQ(qelFramework().active_child, a->window);
}

// A maximized child hides its caption above the MDI client and shows its
// whole client area from one pixel below the client's top, whether it
// was maximized by the Window menu's user or made maximized.
TEST_F(WindowOpsTest, AMaximizedChildShowsItsClientAreaFromTheTop) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  HWND client = qelFramework().mdi_client;
  SendMessageA(client, WM_MDIMAXIMIZE, static_cast<WPARAM>(child->window), 0);
  ASSERT_TRUE(IsZoomed(child->window));
  POINT mdi = {0, 0};
  ClientToScreen(client, &mdi);
  POINT own = {0, 0};
  ClientToScreen(child->window, &own);
  // Both origins are converted to screen units before they are compared. With the MDI client's top
  // at 60, the child's client area has to start at 61, its caption hidden above.
  EXPECT_EQ(own.y, mdi.y + 1);
  // It reaches down to the MDI client's bottom (scroll bars included).
  RECT area{};
  GetClientRect(client, &area);
  RECT outer{};
  GetWindowRect(child->window, &outer);
  EXPECT_GE(outer.bottom, mdi.y + area.bottom);
  // A second child opens maximized like the first, at the same place.
  QELWindowRecord* next = NewChild();
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(IsZoomed(next->window));
  POINT next_own = {0, 0};
  ClientToScreen(next->window, &next_own);
  EXPECT_EQ(next_own.y, mdi.y + 1);
  // The frame made smaller: the maximized child follows, placed the same.
  RECT frame{};
  GetWindowRect(QELGetFrameHandle(), &frame);
  MoveWindow(QELGetFrameHandle(), frame.left, frame.top, frame.right - frame.left - 100,
             frame.bottom - frame.top - 80, TRUE);
  // ClientToScreen converts the point in place, so the old result has to be cleared before it is
  // used again.
  mdi = {0, 0};
  ClientToScreen(client, &mdi);
  GetClientRect(client, &area);
  next_own = {0, 0};
  ClientToScreen(next->window, &next_own);
  EXPECT_EQ(next_own.y, mdi.y + 1);
  GetWindowRect(next->window, &outer);
  EXPECT_GE(outer.bottom, mdi.y + area.bottom);
  // The upper limit proves that the child was resized: the frame lost 80 in height, so a child
  // left at its old size would reach about 80 past the client's bottom, well over the 20 allowed
  // for borders.
  EXPECT_LT(outer.bottom, mdi.y + area.bottom + 20);
}

}  // namespace
