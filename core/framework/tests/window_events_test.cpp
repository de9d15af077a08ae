// Window records and the events that the framework's window procedures
// hand to callbacks.
#include "core/framework/tests/framework_fixture.h"

#include "core/framework/input_and_timers.h"
#include "core/menus/menu_table.h"
#include "core/shell/shell_services.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// A failed ASSERT in SetUp makes the test runner skip the test body, so the tests below can use
// the frame and the MDI client without checking that the framework started.
class WindowEventsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
  }
};

TEST_F(WindowEventsTest, CreateWindowMakesAnMdiChildInAFreeEntry) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  // The table entry is part of the contract: the first child of a fresh framework lands in entry
  // 1, and QELFindWindowRecord below answers with that same index, not with a pointer.
  EXPECT_EQ(child->index, 1);
  EXPECT_EQ(child->flags & kQELMDIChild, kQELMDIChild);
  EXPECT_EQ(GetParent(child->window), qelFramework().mdi_client);
  char cls[32] = {};
  GetClassNameA(child->window, cls, sizeof cls);
  EXPECT_STREQ(cls, "VLTR_CHILD");
  EXPECT_EQ(CountEvents(QELM_CREATED, child), 1);
  EXPECT_EQ(qelFramework().open_children, 1);
  EXPECT_EQ(QELFindWindowRecord(child->window), 1);
  EXPECT_EQ(QELGetActiveWindow(), child);
}

TEST_F(WindowEventsTest, UntitledWindowsAreNumberedPastTitledOnes) {
  // The count runs for the life of the process; earlier tests moved it on.
  const int32_t first = qelUntitledCounter();
  // The titled window is made between two untitled ones to show that it uses up no number. With a
  // counter of 4 the titles are "Untitled 4", "named" and "Untitled 5".
  QELWindowRecord* a = NewChild();
  QELWindowRecord* b = NewChild(RecordingCallback, "named");
  QELWindowRecord* c = NewChild();
  ASSERT_TRUE(a && b && c);
  char title[32];
  QELGetWindowTitle(a, title, sizeof title);
  EXPECT_EQ(std::string(title), "Untitled " + std::to_string(first));
  QELGetWindowTitle(b, title, sizeof title);
  EXPECT_STREQ(title, "named");
  QELGetWindowTitle(c, title, sizeof title);
  EXPECT_EQ(std::string(title), "Untitled " + std::to_string(first + 1));
}

TEST_F(WindowEventsTest, NineWindowsFillTheTableAndClosingOneFreesItsEntry) {
  std::vector<QELWindowRecord*> records;
  for (int i = 0; i < 9; ++i) {
    QELWindowRecord* r = NewChild();
    ASSERT_NE(r, nullptr) << i;
    records.push_back(r);
  }
  // Popups share the table with MDI children, so with nine children open both kinds of creation
  // give a null record.
  EXPECT_EQ(NewChild(), nullptr);
  EXPECT_EQ(QELCreateWindow("popup", nullptr, 0, RecordingCallback), nullptr);
  QELDestroyWindow(records[4]);
  // The record pointer may still be read after the destroy because a record is a reusable table
  // entry. A cleared window handle marks it as free.
  EXPECT_EQ(records[4]->window, 0u);
  QELWindowRecord* again = NewChild();
  ASSERT_NE(again, nullptr);
  // Entry 4 of the vector was the one free place, so the new window has to come back at the same
  // address. A pointer kept past a destroy can therefore come to mean another window.
  EXPECT_EQ(again, records[4]);
}

// In an MDI child the left and middle buttons are turned into QELM_MOUSEDOWN, while the right
// button keeps its own message code. Popups follow a different rule, tested next.
TEST_F(WindowEventsTest, PressesBecomeMouseDownExceptTheRightButtonInAChild) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  struct Case {
    int button;
    uint32_t expected;
  };
  for (Case c : {Case{VOKA_BUTTON_LEFT, QELM_MOUSEDOWN}, Case{VOKA_BUTTON_MIDDLE, QELM_MOUSEDOWN},
                 Case{VOKA_BUTTON_RIGHT, WM_RBUTTONDOWN}}) {
    RecordedEvents().clear();
    ASSERT_TRUE(VokaAgentMouseDown(child->window, 20, 30, c.button));
    // The press is pumped through before the release is injected, so the window has finished with
    // the press when the release arrives.
    PumpMessages();
    VokaAgentMouseUp(child->window, 20, 30, c.button);
    PumpMessages();
    ASSERT_FALSE(RecordedEvents().empty());
    bool seen = false;
    // Other events may be recorded around the press, so the loop searches for the expected code
    // instead of relying on a position in the list.
    for (const RecordedEvent& e : RecordedEvents()) {
      if (e.message == c.expected) {
        seen = true;
        EXPECT_EQ(GET_X_LPARAM(e.lparam), 20);
        EXPECT_EQ(GET_Y_LPARAM(e.lparam), 30);
      }
    }
    EXPECT_TRUE(seen) << c.button;
    if (c.button == VOKA_BUTTON_RIGHT) {
      EXPECT_EQ(CountEvents(QELM_MOUSEDOWN), 0);
    }
  }
  // After three presses and their releases the framework must hold no button as down. A release
  // that failed to clear this state would affect the handling of later mouse messages.
  EXPECT_EQ(qelFramework().mouse_down, 0);
}

TEST_F(WindowEventsTest, EveryPressInAPopupIsMouseDown) {
  RECT r{100, 100, 299, 249};
  QELWindowRecord* popup = QELCreateWindow("popup", &r, 0, RecordingCallback);
  ASSERT_NE(popup, nullptr);
  // The right button is in this list on purpose: unlike in a child, it must also arrive as
  // QELM_MOUSEDOWN, and once per press.
  for (int button : {VOKA_BUTTON_LEFT, VOKA_BUTTON_RIGHT, VOKA_BUTTON_MIDDLE}) {
    RecordedEvents().clear();
    ASSERT_TRUE(VokaAgentMouseDown(popup->window, 10, 10, button));
    PumpMessages();
    EXPECT_EQ(CountEvents(QELM_MOUSEDOWN, popup), 1) << button;
    VokaAgentMouseUp(popup->window, 10, 10, button);
    PumpMessages();
  }
  RECT client{};
  GetClientRect(popup->window, &client);
  EXPECT_GT(client.right, 0);
}

TEST_F(WindowEventsTest, ReleaseOutsideThePressedButtonGivesNoEvent) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  // A press on a push button of the window's list started tracking.
  QELButtonTracking& t = qelFramework().window_tracking;
  // The tracking state is written by hand, as if a press had hit button 42 in the rectangle from
  // 10 to 29. The release at (60, 60) then lies outside it and the one at (15, 15) inside.
  t.tracking = 1;
  t.button_list = 1;
  t.hit_index = 0;
  t.hit_id = 42;
  t.hit_kind = 102;
  t.rect = RECT{10, 10, 29, 29};
  SetCapture(child->window);
  RecordedEvents().clear();
  ASSERT_TRUE(VokaAgentMouseUp(child->window, 60, 60, VOKA_BUTTON_LEFT));
  PumpMessages();
  EXPECT_EQ(CountEvents(QELM_MOUSEUP), 0);
  EXPECT_EQ(CountEvents(QELM_BUTTON), 0);
  // A release outside still ends the tracking and gives up the capture. Otherwise the window would
  // go on receiving mouse input meant for others.
  EXPECT_EQ(t.tracking, 0);
  EXPECT_EQ(GetCapture(), 0u);

  // Inside the rectangle the same release is the button's click.
  t.tracking = 1;
  // Just the tracking flag and the capture are set again. The rectangle and the hit fields are
  // those from above, so this part relies on the first release leaving them in place.
  SetCapture(child->window);
  VokaAgentMouseUp(child->window, 15, 15, VOKA_BUTTON_LEFT);
  PumpMessages();
  EXPECT_EQ(CountEvents(QELM_BUTTON, child), 1);
  EXPECT_EQ(CountEvents(QELM_MOUSEUP), 0);
}

TEST_F(WindowEventsTest, ReleaseDuringAPressIsKeptForTheTrackingLoop) {
  // The lambda captures nothing, so it can serve as a plain callback pointer. It records just what
  // the test pushes itself, which is why exactly two entries are expected at the end.
  QELWindowRecord* child = NewChild([](QELEvent* event) -> int32_t {
    if (event->message == QELM_MOUSEDOWN) {
      // A tracking loop: the release arrives while the press is handled.
      VokaAgentMouseUp(event->record->window, 25, 35, VOKA_BUTTON_LEFT);
      MSG msg;
      while (PeekMessageA(&msg, 0, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE)) DispatchMessageA(&msg);
      POINT p{};
      // A braced list is evaluated from left to right, so QELGetMouseMessage fills p before
      // MAKELPARAM reads it. Moving the position ahead of the call would record (0, 0).
      RecordedEvents().push_back({event->record, QELGetMouseMessage(&p), 0, MAKELPARAM(p.x, p.y)});
      // The kept release is handed out once; the second call finds nothing and has to answer
      // QELM_NOMOUSE.
      RecordedEvents().push_back({event->record, QELGetMouseMessage(&p), 0, 0});
    }
    return QELDefaultWindowProc(event);
  });
  ASSERT_NE(child, nullptr);
  VokaAgentMouseDown(child->window, 20, 30, VOKA_BUTTON_LEFT);
  PumpMessages();
  ASSERT_EQ(RecordedEvents().size(), 2u);
  EXPECT_EQ(RecordedEvents()[0].message, QELM_MOUSEUP);
  EXPECT_EQ(GET_X_LPARAM(RecordedEvents()[0].lparam), 25);
  EXPECT_EQ(GET_Y_LPARAM(RecordedEvents()[0].lparam), 35);
  EXPECT_EQ(RecordedEvents()[1].message, QELM_NOMOUSE);
}

TEST_F(WindowEventsTest, ClosingTheFrameWhenEveryChildAgreesEndsTheLoop) {
  QELWindowRecord* a = NewChild(AgreeingCallback);
  QELWindowRecord* b = NewChild(AgreeingCallback);
  ASSERT_TRUE(a && b);
  // The handles are copied first because closing clears the window field of the records, and
  // IsWindow needs the old values.
  HWND wa = a->window, wb = b->window;
  QELSetMenuMessageProc(RecordingCallback);
  // The close is posted, not sent, so that it is handled inside QELMainLoop and the test shows
  // that the loop itself ends with 0.
  PostMessageA(QELGetFrameHandle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(QELMainLoop(), 0);
  EXPECT_FALSE(IsWindow(wa));
  EXPECT_FALSE(IsWindow(wb));
  EXPECT_EQ(QELGetFrameHandle(), 0u);
  EXPECT_EQ(CountEvents(QELM_CLOSE), 2);
  EXPECT_EQ(CountEvents(WM_QUIT), 1);
  EXPECT_EQ(QELMasterWindow()->window, 0u);
}

TEST_F(WindowEventsTest, ARefusingChildKeepsEverythingOpen) {
  // Creation order matters: b is made last and is therefore on top, so its refusal comes before a
  // is asked. In the reverse order a would already be closed.
  QELWindowRecord* a = NewChild(AgreeingCallback);
  QELWindowRecord* b = NewChild(RefusingCallback);
  ASSERT_TRUE(a && b);
  QELSetMenuMessageProc(RecordingCallback);
  EXPECT_EQ(SendMessageA(QELGetFrameHandle(), WM_CLOSE, 0, 0), 0);
  // The refusing child is on top and is asked first; nothing else is asked.
  EXPECT_TRUE(IsWindow(b->window));
  EXPECT_TRUE(IsWindow(a->window));
  EXPECT_EQ(CountEvents(QELM_CLOSE), 1);
  EXPECT_EQ(CountEvents(WM_QUIT), 0);
  EXPECT_TRUE(IsWindow(QELGetFrameHandle()));
}

TEST_F(WindowEventsTest, ClosingTheFrameDuringAModalDialogOnlyActivatesIt) {
  RECT r{50, 50, 249, 199};
  QELWindowRecord* dialog = QELCreateWindow("dialog", &r, 0, RecordingCallback);
  ASSERT_NE(dialog, nullptr);
  // The flag is set by hand on an ordinary popup. The close handling goes by this flag, so no real
  // modal loop has to run.
  dialog->flags |= kQELModalDialog;
  // The frame is made active first; otherwise the dialog could be the active window already and
  // the last check would prove nothing.
  SetActiveWindow(QELGetFrameHandle());
  EXPECT_EQ(SendMessageA(QELGetFrameHandle(), WM_CLOSE, 0, 0), 0);
  EXPECT_TRUE(IsWindow(QELGetFrameHandle()));
  EXPECT_EQ(GetActiveWindow(), dialog->window);
}

TEST_F(WindowEventsTest, CommandsCarryTheActiveChildsRecord) {
  QELSetMenuMessageProc(RecordingCallback);
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 600, 0);
  // This is an ASSERT because back() on an empty list is undefined. With no child open the command
  // carries the master record, and with one open the child's.
  ASSERT_EQ(CountEvents(WM_COMMAND), 1);
  EXPECT_EQ(RecordedEvents().back().record, QELMasterWindow());
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  RecordedEvents().clear();
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 600, 0);
  ASSERT_EQ(CountEvents(WM_COMMAND), 1);
  EXPECT_EQ(RecordedEvents().back().record, child);
  // The Window menu's commands are the frame's own.
  RecordedEvents().clear();
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 0xFF01, 0);
  EXPECT_EQ(CountEvents(WM_COMMAND), 0);
}

// The Window menu's commands reach the client: Tile lays four children
// two by two, Cascade steps them; a maximized child's system command
// (Restore) still goes to the frame's default procedure.
TEST_F(WindowEventsTest, WindowMenuCommandsArrangeTheChildren) {
  std::vector<QELWindowRecord*> kids;
  for (int i = 0; i < 4; ++i) kids.push_back(NewChild());
  HWND client = qelFramework().mdi_client;
  RECT area;
  GetClientRect(client, &area);
  // Window rectangles are in screen units, while the expected places are in the MDI client's
  // units. Only the corner is converted and the size is added back: a left edge at 110 over a
  // client starting at 100 gives 10.
  auto place = [&](QELWindowRecord* r) {
    RECT wr;
    GetWindowRect(r->window, &wr);
    POINT tl = {wr.left, wr.top};
    ScreenToClient(client, &tl);
    return RECT{tl.x, tl.y, tl.x + wr.right - wr.left, tl.y + wr.bottom - wr.top};
  };
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 0xFF00, 0);
  for (size_t i = 0; i < kids.size(); ++i) {
    SCOPED_TRACE(i);
    RECT r = place(kids[i]);
    // Children fill the rows from the left: number 3 gets column 1 and row 1. Multiplying before
    // dividing makes neighbours share an edge even for odd sizes; a width of 641 gives 320 both as
    // the right of column 0 and as the left of column 1.
    int col = static_cast<int>(i % 2), row = static_cast<int>(i / 2);
    EXPECT_EQ(r.left, area.right * col / 2);
    EXPECT_EQ(r.top, area.bottom * row / 2);
    EXPECT_EQ(r.right, area.right * (col + 1) / 2);
    EXPECT_EQ(r.bottom, area.bottom * (row + 1) / 2);
  }
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 0xFF01, 0);
  RECT first = place(kids[0]), last = place(kids[3]);
  // Cascaded children take three quarters of the client's width, rounded down: 800 gives 600.
  EXPECT_EQ(first.right - first.left, area.right * 3 / 4);
  EXPECT_GT(last.top, first.top);  // the active child, made last, is stepped last, on top

  // The child has to be maximized before SC_RESTORE is sent, or the restore would have no visible
  // effect to check.
  ShowWindow(kids[3]->window, SW_SHOWMAXIMIZED);
  ASSERT_TRUE(IsZoomed(kids[3]->window));
  RecordedEvents().clear();
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(kids[3]->window));
  EXPECT_EQ(CountEvents(WM_COMMAND), 0);

  // Arrange Icons lines the minimized children up along the bottom.
  ShowWindow(kids[0]->window, SW_MINIMIZE);
  ShowWindow(kids[1]->window, SW_MINIMIZE);
  // One icon is moved away from the bottom first, so that the arranging has real work to do.
  SetWindowPos(kids[0]->window, 0, 200, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 0xFF03, 0);
  RECT a = place(kids[0]), b = place(kids[1]);
  EXPECT_EQ(a.bottom, area.bottom);
  EXPECT_EQ(b.bottom, area.bottom);
  // Which icon comes first is left open: one of them has to stand at the left edge and the other
  // somewhere else.
  EXPECT_EQ(std::min(a.left, b.left), 0);
  EXPECT_NE(a.left, b.left);
}

// Close All asks every child and leaves the frame open; a child that
// refuses keeps itself and what was not asked yet.
TEST_F(WindowEventsTest, CloseAllFromTheWindowMenuClosesTheChildrenOnly) {
  QELSetMenuMessageProc(RecordingCallback);
  QELWindowRecord* a = NewChild(AgreeingCallback);
  QELWindowRecord* b = NewChild(AgreeingCallback);
  ASSERT_TRUE(a && b);
  HWND wa = a->window, wb = b->window;
  // Events from creating the windows are dropped, so the counts below cover the Close All command
  // alone.
  RecordedEvents().clear();
  EXPECT_EQ(SendMessageA(QELGetFrameHandle(), WM_COMMAND, 0xFF02, 0), 0);
  EXPECT_FALSE(IsWindow(wa));
  EXPECT_FALSE(IsWindow(wb));
  EXPECT_TRUE(IsWindow(QELGetFrameHandle()));
  // The command is handled by the frame itself: it is not passed to the menu procedure, and no
  // quit follows although no child is left.
  EXPECT_EQ(CountEvents(WM_COMMAND), 0);
  EXPECT_EQ(CountEvents(WM_QUIT), 0);

  QELWindowRecord* kept = NewChild(RefusingCallback);
  ASSERT_NE(kept, nullptr);
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 0xFF02, 0);
  EXPECT_TRUE(IsWindow(kept->window));
}

// The Help menu's commands arrive from the system menu as well: those
// five are handed on as commands, their neighbours are not.
TEST_F(WindowEventsTest, HelpMenuSystemCommandsBecomeCommands) {
  QELSetMenuMessageProc(RecordingCallback);
  struct Case {
    WPARAM command;
    int commands;
  } cases[] = {{256, 0}, {257, 1}, {261, 1}, {262, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    RecordedEvents().clear();
    SendMessageA(QELGetFrameHandle(), WM_SYSCOMMAND, c.command, 0);
    EXPECT_EQ(CountEvents(WM_COMMAND), c.commands);
    if (c.commands != 0) {
      // The command has to be the first event recorded, ahead of the system command that it came
      // from, and it carries the same number.
      EXPECT_EQ(RecordedEvents().front().message, static_cast<uint32_t>(WM_COMMAND));
      EXPECT_EQ(RecordedEvents().front().wparam, c.command);
    }
    // The system command itself is reported once in each case, whether or not it was also handed
    // on as a command.
    EXPECT_EQ(CountEvents(WM_SYSCOMMAND), 1);
  }
}

// The menu that drops second on the menu bar is announced to the active
// child, or to the frame while no child is open; other menus are not.
TEST_F(WindowEventsTest, TheSecondMenuIsAnnouncedToTheActiveWindow) {
  QELSetMenuMessageProc(RecordingCallback);
  HWND frame = QELGetFrameHandle();
  HMENU bar = CreateMenu();
  // Menu positions count from zero and are shifted by the bar's offset: with an offset of 0 the
  // second menu is at 1, with an offset of 1 at 2.
  const int32_t second = qelMenuBarOffset() + 1;
  struct Case {
    bool child;
    int32_t index;
    int announced;
  } cases[] = {{false, second, 1}, {false, second - 1, 0}, {true, second, 1}, {true, second + 1, 0}};
  QELWindowRecord* child = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.child << " " << c.index);
    // The child is made when the first row needs it and then stays open, so the rows without a
    // child have to come first in the table.
    if (c.child && child == nullptr) child = NewChild();
    RecordedEvents().clear();
    // The low word of lparam is the menu's position; the zero high word says that it is not the
    // window's system menu.
    SendMessageA(frame, WM_INITMENUPOPUP, static_cast<WPARAM>(bar), MAKELPARAM(c.index, 0));
    EXPECT_EQ(CountEvents(QELM_MENUINIT), c.announced);
    if (c.announced != 0) {
      EXPECT_EQ(CountEvents(QELM_MENUINIT, c.child ? child : QELMasterWindow()), 1);
    }
    EXPECT_EQ(CountEvents(WM_INITMENUPOPUP), 1);
  }
  DestroyMenu(bar);
}

// Disabling the frame (a modal dialog opens) disables the open modeless
// dialogs with it, and enabling it enables them again.
TEST_F(WindowEventsTest, ModelessDialogsFollowTheFramesEnabling) {
  RECT r{50, 50, 249, 199};
  QELWindowRecord* modeless = QELCreateWindow("modeless", &r, 0, RecordingCallback);
  QELWindowRecord* other = QELCreateWindow("other", &r, 0, RecordingCallback);
  ASSERT_TRUE(modeless && other);
  // One popup of two gets the flag. The other stays enabled throughout and shows that the
  // framework goes by the flag, not by the kind of window.
  modeless->flags |= kQELModelessDialog;
  HWND frame = QELGetFrameHandle();
  EnableWindow(frame, FALSE);
  EXPECT_FALSE(IsWindowEnabled(modeless->window));
  EXPECT_TRUE(IsWindowEnabled(other->window));
  EnableWindow(frame, TRUE);
  EXPECT_TRUE(IsWindowEnabled(modeless->window));
  // The flag put on by hand is taken off again, so the window is destroyed as the plain popup that
  // it was created as.
  modeless->flags &= ~kQELModelessDialog;
  QELDestroyWindow(modeless);
  QELDestroyWindow(other);
}

// A framework popup hears the close request and decides itself: the
// framework closes nothing.
TEST_F(WindowEventsTest, APopupIsNotClosedByTheFramework) {
  RECT r{50, 50, 249, 199};
  QELWindowRecord* popup = QELCreateWindow("popup", &r, 0, RecordingCallback);
  ASSERT_NE(popup, nullptr);
  RecordedEvents().clear();
  // The answer 1 and the surviving window belong together: the request went to the callback as
  // QELM_CLOSE, and the callback did not destroy the window.
  EXPECT_EQ(SendMessageA(popup->window, WM_CLOSE, 0, 0), 1);
  EXPECT_TRUE(IsWindow(popup->window));
  EXPECT_EQ(CountEvents(QELM_CLOSE, popup), 1);
  EXPECT_EQ(CountEvents(WM_CLOSE), 0);
  QELDestroyWindow(popup);
}

TEST_F(WindowEventsTest, ActivationIsReportedToTheChildren) {
  QELWindowRecord* a = NewChild();
  QELWindowRecord* b = NewChild();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(qelFramework().active_child, b->window);
  // Creating b has already moved the activation once; those events are cleared so that one per
  // window can be expected below.
  RecordedEvents().clear();
  QELMakeWindowActive(a);
  EXPECT_EQ(qelFramework().active_child, a->window);
  ASSERT_EQ(CountEvents(QELM_ACTIVATE, b), 1);
  ASSERT_EQ(CountEvents(QELM_ACTIVATE, a), 1);
  for (const RecordedEvent& e : RecordedEvents()) {
    if (e.message == QELM_ACTIVATE) {
      // Both windows hear the same message, and wparam tells the sides apart: 1 for the child that
      // becomes active, 0 for the one that loses it.
      EXPECT_EQ(e.wparam, e.record == a ? 1u : 0u);
    }
  }
}

TEST_F(WindowEventsTest, ClosingTheLastMaximizedChildMaximizesTheNext) {
  QELWindowRecord* a = NewChild(AgreeingCallback);
  ASSERT_NE(a, nullptr);
  ShowWindow(a->window, SW_MAXIMIZE);
  // The maximized state has to outlive its window: no child is left after this close, yet the next
  // one made opens maximized.
  SendMessageA(a->window, WM_CLOSE, 0, 0);
  EXPECT_EQ(qelFramework().open_children, 0);
  QELWindowRecord* b = NewChild();
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(IsZoomed(b->window));
}

TEST_F(WindowEventsTest, MessagesToADestroyedWindowAreIgnored) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  HWND gone = child->window;
  QELDestroyWindow(child);
  EXPECT_EQ(QELFindWindowRecord(gone), -1);
  // Messages to the old handle and to the emptied record both give 0, and a second destroy or a
  // null record does nothing. Callers may hold stale values after a window has gone.
  EXPECT_EQ(SendMessageA(gone, QELM_CLOSE, 0, 0), 0);
  EXPECT_EQ(QELSendMessage(child, WM_COMMAND, 1, 0), 0);
  QELDestroyWindow(child);
  QELDestroyWindow(nullptr);
  EXPECT_EQ(QELGetWindowData(child, 0), 0);
}

}  // namespace

namespace {

// It fails on commands alone; other messages take the default path, so that the frame can start
// and be destroyed normally.
int32_t ThrowingMaster(QELEvent* event) {
  if (event->message == WM_COMMAND) throw std::runtime_error("callback failed");
  return QELDefaultWindowProc(event);
}

// The services are plain function pointers without a context argument, so the lambdas in SetUp can
// reach their values only through globals. SetUp resets both before each test.
int g_objects = 0;
int g_automation = 0;

class FrameRulesTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    g_objects = 0;
    g_automation = 0;
    QELShellServices services{};
    services.automation_object_count = [] { return static_cast<int32_t>(g_objects); };
    services.is_automation_active = [] { return g_automation; };
    // The services are in place before Start, so the framework starts with them already set.
    QELSetShellServices(&services);
    ASSERT_EQ(Start(), kQELInitOk);
  }
  void TearDown() override {
    // The services are removed before the base class tears down, so the framework is not asking
    // this test's counters while it closes.
    QELSetShellServices(nullptr);
    FrameworkTest::TearDown();
  }
};

TEST_F(FrameRulesTest, AFailingCallbackEndsTheFrameWithAMessage) {
  QELSetMenuMessageProc(ThrowingMaster);
  testing::internal::CaptureStderr();
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 600, 0);
  // The exception must not travel out through SendMessageA: the call returns, the message is found
  // on stderr, and the frame is already gone.
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Fatal error"), std::string::npos);
  EXPECT_EQ(QELMasterWindow()->window, 0u);
}

TEST_F(FrameRulesTest, LiveAutomationObjectsKeepTheFrameOpen) {
  g_objects = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(SendMessageA(QELGetFrameHandle(), WM_CLOSE, 0, 0), 0);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("OLE Automation"), std::string::npos);
  EXPECT_TRUE(IsWindow(QELGetFrameHandle()));
  // The count goes back to 0 because a live object would keep refusing to let the frame close.
  g_objects = 0;
}

TEST_F(FrameRulesTest, AnAutomationServerTreatsTheMasterAsActive) {
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(QELGetActiveWindow(), child);
  // The flag is looked up at the time of the call: the answer changes from the child to the master
  // record although no window was activated.
  g_automation = 1;
  EXPECT_EQ(QELGetActiveWindow(), QELMasterWindow());
}

TEST_F(FrameRulesTest, DeleteKeyInAChildIsTheDeleteCommand) {
  QELSetMenuMessageProc(RecordingCallback);
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  RecordedEvents().clear();
  SendMessageA(child->window, WM_KEYDOWN, VK_DELETE, 0);
  ASSERT_EQ(CountEvents(WM_COMMAND), 1);
  // The command is the first event recorded and the key itself follows, so a callback sees the
  // delete command before the plain key. It carries the child's record, not the master's.
  EXPECT_EQ(RecordedEvents()[0].wparam, 774u);
  EXPECT_EQ(RecordedEvents()[0].record, child);
  EXPECT_EQ(CountEvents(WM_KEYDOWN, child), 1);
  SendMessageA(child->window, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(QELInterruptPending(), 1);
  // Esc leaves an interrupt mark and the next ordinary key takes it away, so an old Esc does not
  // linger once the user types on.
  SendMessageA(child->window, WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(QELInterruptPending(), 0);
}

}  // namespace
