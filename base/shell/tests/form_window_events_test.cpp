// The form window's buttons, queries, keys and scrolling, and the frame's
// menu commands as the user gives them.
#include "base/forms/form_record.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/shell/form_window_events.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/menu_commands.h"
#include "base/shell/tests/base_program.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

// Drives one form window on the sample database with the messages that a user's clicks, keys and
// menu choices cause, then checks the answers, the window's record and the menu texts. A test
// calls OpenSample first, since the other helpers act on the window it leaves in window_. Mode
// presses and menu commands are sent and then pumped, so that posted messages are handled before
// the test looks. Record gives a copy for reading; a test that changes the form or asks about its
// database pushes the window and pops it afterwards.
class FormWindowEvents : public BaseProgramTest {
 protected:
  // Failures here are only recorded, as a function that returns a value can't use ASSERT; a null
  // return tells the caller to stop.
  QELWindowRecord* OpenSample() {
    EXPECT_EQ(Start(Database("a.db")), 1);
    window_ = Windows().empty() ? nullptr : Windows()[0];
    return window_;
  }
  LRESULT Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return QELSendMessage(window_, message, wparam, lparam);
  }
  // Mode buttons have the ids 100 to 103, so mode 2 sends button 102.
  void PressMode(int32_t mode) {
    Send(QELM_BUTTON, static_cast<WPARAM>(100 + mode));
    Pump();
  }
  FormWindowRecord Record() {
    FormWindowRecord r{};
    Read(window_, &r);
    return r;
  }
  void Command(int32_t id) {
    SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
    Pump();
  }
  // Pumps as the program's main loop does, accelerators included.
  void PumpWithAccelerators() {
    HACCEL keys = LoadAcceleratorsA(QELGetInstance(), "VOKA/BASE");
    MSG msg;
    // The bound of 1000 messages keeps the test from hanging when handling one message keeps
    // posting another.
    for (int i = 0; i < 1000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
      if (msg.message == WM_QUIT) {
        quit_ = true;
        break;
      }
      // A key taken as an accelerator has already become a command and must not reach the window
      // as well.
      if (keys != 0 && TranslateAcceleratorA(QELGetFrameHandle(), keys, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  QELWindowRecord* window_ = nullptr;
  bool quit_ = false;
};

TEST_F(FormWindowEvents, Query1211AnswersWhetherTheCurrentButtonListHoldsTheButton) {
  ASSERT_NE(OpenSample(), nullptr);
  struct Case {
    int32_t mode;
    int32_t id;
    int32_t answer;
  };
  const Case cases[] = {
      // Forms: five tools, no transfer button (its id would be 155).
      {0, 100, 1}, {0, 103, 1}, {0, 150, 1}, {0, 154, 1}, {0, 155, 0}, {0, 157, 0}, {0, 999, 0},
      // Query: the browse pointer has no button; previous, next and the
      // transfer button (149 + 4 tools).
      {1, 150, 0}, {1, 151, 1}, {1, 152, 1}, {1, 153, 1}, {1, 154, 0},
      // Browse: first, previous, go to, next, last, transfer.
      {2, 151, 1}, {2, 155, 1}, {2, 156, 1}, {2, 157, 0},
  };
  for (const Case& c : cases) {
    // The answer depends on the current mode, so each row presses its mode first. Tool ids run on
    // from 150: Browse has seven tools counting the pointer, so its last is 149 + 7 = 156, and 157
    // answers 0.
    PressMode(c.mode);
    EXPECT_EQ(Send(1211, static_cast<WPARAM>(c.id)), c.answer) << "mode " << c.mode << " button " << c.id;
  }
}

TEST_F(FormWindowEvents, ToolButtonsChooseTheToolAndTheQueriesAnswerIt) {
  ASSERT_NE(OpenSample(), nullptr);
  PressMode(0);
  // 1209 answers the mode and 1208 the current tool's index, both 0 on entering Forms mode.
  EXPECT_EQ(Send(1209), 0);
  EXPECT_EQ(Send(1208), 0);
  // Tool buttons start at 150, so 152 chooses index 2.
  Send(QELM_BUTTON, 152);
  EXPECT_EQ(Send(1208), 2);
  EXPECT_EQ(Record().currentTool, 2);
  // The tool code's index in the first mode that has it.
  EXPECT_EQ(Send(1210, 2), 1);
  EXPECT_EQ(Send(1210, 13), 1);
  // A code found in no mode gives -1, which can't be confused with index 0.
  EXPECT_EQ(Send(1210, 12), -1);
  // A mode change puts the first tool back.
  PressMode(2);
  EXPECT_EQ(Send(1209), 2);
  EXPECT_EQ(Send(1208), 0);
}

TEST_F(FormWindowEvents, TheModeButtonsSwitchTheModeOfWindowAndForm) {
  ASSERT_NE(OpenSample(), nullptr);
  for (int32_t mode : {0, 3, 2, 1}) {
    PressMode(mode);
    FormWindowRecord r = Record();
    EXPECT_EQ(r.mode, mode);
    EXPECT_EQ(GetFormMode(r.form), mode);
  }
}

TEST_F(FormWindowEvents, ScrollingAcrossStopsPastThePagesRightEdge) {
  ASSERT_NE(OpenSample(), nullptr);
  Send(WM_HSCROLL, SB_BOTTOM);
  // The furthest position is the paper width plus one, times 72, less the visible width: width 10
  // with 500 visible would give 11 * 72 - 500 = 292 before rounding.
  FormWindowRecord* r = PushFormWindow(window_);
  ASSERT_NE(r, nullptr);
  // The position is rounded to the window's pixels.
  int32_t maximum = RoundYToPixel((r->paperWidth + 1) * 72 - r->visibleWidth);
  int32_t position = r->scrollX;
  PopFormWindow(r);
  EXPECT_EQ(position, maximum);
  // A window wider than the page would make the maximum zero or less; this proves there was
  // something to scroll.
  EXPECT_GT(position, 0);
  Send(WM_HSCROLL, SB_TOP);
  EXPECT_EQ(Record().scrollX, 0);
}

TEST_F(FormWindowEvents, CtrlXCutsAndNeverEndsTheProgram) {
  ASSERT_NE(OpenSample(), nullptr);
  PressMode(0);
  int32_t before = 0;
  {
    FormWindowRecord* record = PushFormWindow(window_);
    auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
    before = form->count;
    FormObjAt(form, 0)->flags |= kObjSelected;
    QELGlobalUnlock(record->form);
    PopFormWindow(record);
  }
  ASSERT_GT(before, 0);
  VokaTestAgentEnable(true);
  SetFocus(window_->window);
  VokaAgentKey(VK_CONTROL, true);
  // Ctrl must still be down when X arrives, or the accelerator table sees a plain X.
  VokaAgentKey('X', true);
  VokaAgentKey('X', false);
  VokaAgentKey(VK_CONTROL, false);
  PumpWithAccelerators();
  EXPECT_FALSE(quit_);
  EXPECT_EQ(Windows().size(), 1u);
  FormWindowRecord r = Record();
  auto* form = static_cast<FormRecord*>(QELGlobalLock(r.form));
  EXPECT_EQ(form->count, before - 1);
  QELGlobalUnlock(r.form);
  EXPECT_NE(GetFormClipboardCopy(), 0u);
  EXPECT_STREQ(r.undoLabel, "&Undo Cut\tCtrl+Z");
}

TEST_F(FormWindowEvents, ACancelledFontDialogLeavesNothingToUndo) {
  ASSERT_NE(OpenSample(), nullptr);
  PressMode(0);
  {
    FormWindowRecord* record = PushFormWindow(window_);
    auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
    FormObjAt(form, 0)->flags |= kObjSelected;
    QELGlobalUnlock(record->form);
    PopFormWindow(record);
  }
  Command(1288);  // Bring to Front leaves an undo copy
  char text[81] = "";
  QELGetMenuString(769, text);
  EXPECT_STREQ(text, "&Undo Bring to Front\tCtrl+Z");
  VokaTestAgentEnable(true);
  bool shown = false;
  // The answer is set up before the command, because the dialog opens and must be closed while
  // Command is still running.
  VokaAgentWhenWindow(nullptr, "Font", [&shown](HWND dialog) {
    shown = true;
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  Command(1283);
  EXPECT_TRUE(shown);
  QELGetMenuString(769, text);
  // After the cancel the earlier undo copy of Bring to Front is gone as well, from the label and
  // from the record.
  EXPECT_STREQ(text, "Can't Undo\tCtrl+Z");
  EXPECT_EQ(Record().undoForm, 0u);
}

TEST_F(FormWindowEvents, PrintDuringAnUpdateAnsweredNoLeavesTheUpdateAndPrintsNothing) {
  ASSERT_NE(OpenSample(), nullptr);
  PressMode(3);
  // The field calls work on the current database, which the push makes the window's own.
  FormWindowRecord* record = PushFormWindow(window_);
  ASSERT_NE(record, nullptr);
  int32_t field = DSGetFieldNumber("SOURCE");
  ASSERT_GE(field, 0);
  ASSERT_EQ(DSPutField(field, "changed", 7), 1);
  ASSERT_EQ(DSInUpdate(), 1);
  PopFormWindow(record);
  std::string said;
  AnswerBox(IDNO, &said);
  Command(528);
  EXPECT_EQ(said, "Update the database?");
  record = PushFormWindow(window_);
  EXPECT_EQ(DSInUpdate(), 1);
  PopFormWindow(record);
  // A missing folder counts as nothing printed; testing exists first matters, since is_empty
  // throws on a path that isn't there.
  EXPECT_FALSE(std::filesystem::exists(home_.path() + "/print") &&
               !std::filesystem::is_empty(home_.path() + "/print"));
  // Yes writes the update before printing.
  AnswerBox(IDYES);
  Command(528);
  record = PushFormWindow(window_);
  EXPECT_EQ(DSInUpdate(), 0);
  PopFormWindow(record);
}

TEST_F(FormWindowEvents, KeysDoNothingInFormsMode) {
  ASSERT_NE(OpenSample(), nullptr);
  PressMode(0);
  FormWindowRecord before = Record();
  Send(WM_KEYDOWN, VK_NEXT);
  Send(WM_KEYDOWN, VK_HOME);
  FormWindowRecord after = Record();
  EXPECT_EQ(after.mode, 0);
  EXPECT_EQ(after.currentTool, before.currentTool);
}

}  // namespace
