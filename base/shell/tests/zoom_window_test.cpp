// The zoom window of a box: its text lines, its clicks and what the menus
// do while it is the active window.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "core/memory/mem_convert.h"
#include "base/shell/menu_states.h"
#include "base/shell/tests/base_program.h"
#include "base/shell/zoom_window.h"
#include "base/triggers/object_triggers.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "pl/host/trigger_state.h"
#include "platform/test_agent.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The window tests go through OpenWithText, which edits the sample's first box in place and opens
// the zoom window on it. The two indexing tests call IndexZoomTextLines directly, since the line
// index is kept in a state that exists without a window.
class ZoomWindow : public BaseProgramTest {
 protected:
  // Opens the sample and gives its first box a text with the trigger "T";
  // the box's id.
  int32_t OpenWithText(const char* text) {
    EXPECT_EQ(Start(Database("a.db")), 1);
    window_ = Windows().empty() ? nullptr : Windows()[0];
    if (window_ == nullptr) return -1;
    FormWindowRecord* record = PushFormWindow(window_);
    auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
    int32_t id = -1;
    for (int32_t i = 0; i < form->count; ++i) {
      FormObject* box = FormObjAt(form, i);
      if (box->kind != kObjBox) continue;
      LockFormObj(box);
      auto* data = static_cast<BoxRecord*>(QELGlobalLock(box->data));
      // Any class but 3 makes OpenZoomWindow take its text branch instead of the sketch branch.
      data->display.displayClass = 1;
      std::strcpy(data->trigger, "T");
      DataEntry& entry = data->sets[0].entry;
      // The old handle is freed before it is overwritten, and stringIndex is cleared so that the
      // entry holds just the new handle.
      if (entry.data != 0) qelGlobalFree(entry.data);
      entry.stringIndex = 0;
      entry.data = qelStrToGlobalHandle(text);
      QELGlobalUnlock(box->data);
      UnlockFormObj(box);
      // Set 0 is the one whose entry was just filled.
      OpenZoomWindow(box, 0);
      id = box->id;
      break;
    }
    QELGlobalUnlock(record->form);
    PopFormWindow(record);
    Pump();
    return id;
  }
  QELWindowRecord* window_ = nullptr;
};

TEST_F(ZoomWindow, EveryKindOfLineBreakEndsOneLine) {
  struct Case {
    const char* text;
    std::vector<int32_t> starts;
  };
  // In the first case the breaks sit at offsets 1-2, 4, 6 and 8-9, so lines start at 0, 3, 5, 7
  // and 10; the closing LF CR counts once.
  const Case cases[] = {
      {"a\r\nb\nc\rd\n\re", {0, 3, 5, 7, 10}},
      {"one", {0}},
      {"", {0}},
      {"a\n\nb", {0, 2, 3}},    // an empty line between two breaks
      {"a\r\rb", {0, 2, 3}},    // two CRs are two breaks
      {"a\1b", {0, 2}},         // the soft break of word wrap
      {"x\r\n", {0, 3}},        // a break at the end leaves an empty last line
  };
  for (const Case& c : cases) {
    int32_t n = IndexZoomTextLines(c.text);
    // The count must match before the loop below, which uses n to index the expected starts.
    ASSERT_EQ(n, static_cast<int32_t>(c.starts.size())) << c.text;
    const int32_t* starts = GetZoomLineStartsForTest();
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(starts[i], c.starts[static_cast<size_t>(i)]) << c.text << " " << i;
  }
}

TEST_F(ZoomWindow, AtMost15000LinesAreIndexed) {
  std::string text;
  // Uncapped, 15010 breaks would give 15011 lines, the last one empty.
  for (int32_t i = 0; i < 15010; ++i) text += "x\n";
  EXPECT_EQ(IndexZoomTextLines(text.c_str()), kZoomMaxLines);
}

TEST_F(ZoomWindow, ADoubleClickFiresTheBoxTriggerWithEvent20AndNoCell) {
  int32_t id = OpenWithText("first\nsecond");
  ASSERT_GT(id, 0);
  QELWindowRecord* zoom = GetZoomWindowForTest();
  ASSERT_NE(zoom, nullptr);
  // Row and column start at 5 so that the -1 values read below can only come from the double
  // click.
  SetTriggerRowColumn(5, 5);
  ASSERT_TRUE(VokaAgentDoubleClick(zoom->window, 20, 20, 0));
  Pump();
  EXPECT_EQ(pl::PLGetTriggerEvent(), 20);
  int32_t row = 0, column = 0;
  GetTriggerRowColumn(&row, &column);
  EXPECT_EQ(row, -1);
  EXPECT_EQ(column, -1);
  EXPECT_EQ(RefObjectId(GetTriggerObjectRef()), id);
}

TEST_F(ZoomWindow, WhileActiveTheFormMenusRestAndCloseClosesOnlyIt) {
  ASSERT_GT(OpenWithText("a text\r\nof two lines"), 0);
  QELWindowRecord* zoom = GetZoomWindowForTest();
  ASSERT_NE(zoom, nullptr);
  ASSERT_EQ(IsZoomWindowActive(), 1) << QELGetActiveWindow() << " " << zoom;
  // WM_INITMENU lets the frame set its menus for the active window before their text and state are
  // read.
  HWND frame = QELGetFrameHandle();
  SendMessageA(frame, WM_INITMENU, static_cast<WPARAM>(GetMenu(frame)), 0);
  char text[81] = "";
  QELGetMenuString(515, text);
  EXPECT_STREQ(text, "Close");
  EXPECT_FALSE(QELIsMenuItemDisabled(515));
  for (int32_t menu : {768, 1280, 1536, 1792, 2048}) EXPECT_TRUE(QELIsMenuItemDisabled(menu)) << menu;
  SendMessageA(frame, WM_COMMAND, 515, 0);
  Pump();
  EXPECT_EQ(GetZoomWindowForTest(), nullptr);
  // The form window must still be there: Close went to the zoom window alone.
  EXPECT_EQ(Windows().size(), 1u);
}

TEST_F(ZoomWindow, ClosingTheFormWindowClosesTheZoomWindow) {
  ASSERT_GT(OpenWithText("text"), 0);
  ASSERT_NE(GetZoomWindowForTest(), nullptr);
  // No CloseZoomWindow call is made here, so closing the form window has to do it.
  ASSERT_EQ(CloseFormWindow(window_), 1);
  EXPECT_EQ(GetZoomWindowForTest(), nullptr);
}

}  // namespace
