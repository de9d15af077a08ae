// Pushing and popping form windows: the locked-form count, the database
// stack, the ruler and status line stacks and the PL form stack move
// together, and a pop undoes exactly what its push did.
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
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/tests/base_program.h"
#include "vokalib/ds/ds_session.h"

#include <cstdint>

namespace {

// Compares the program's stack depths, locked-form count and current database before and after
// form windows are pushed and popped. Now takes a snapshot of them all, and a test that ends
// balanced expects the last snapshot to equal the first. Between the two, PushFormWindow holds a
// window for the host, while PLGetFormWindow either borrows the record already held or pushes the
// window itself. Each of these has its own release, and nested ones are undone in reverse order.
struct Depths {
  int32_t locked, plStack, overflow, rulers, status, database;
  bool operator==(const Depths&) const = default;
};

Depths Now() {
  return {GetLockedFormCount(), GetPLFormStackDepthForTest(), GetPLFormStackOverflowForTest(),
          GetRulerStackDepthForTest(),  GetStatusLineDepthForTest(),  DSGetCurDBID()};
}

// GoogleTest finds this by its name and argument type, and prints the depths with it when two
// snapshots differ.
void PrintTo(const Depths& d, std::ostream* os) {
  *os << "{locked " << d.locked << ", pl " << d.plStack << "+" << d.overflow << ", rulers "
      << d.rulers << ", status " << d.status << ", db " << d.database << "}";
}

class FormWindowStack : public BaseProgramTest {
 protected:
  void SetUp() override {
    BaseProgramTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so the tests may use window_
    // without checking it.
    ASSERT_EQ(Start(Database("a.db")), 1);
    ASSERT_EQ(Windows().size(), 1u);
    window_ = Windows()[0];
  }
  QELWindowRecord* window_ = nullptr;
};

TEST_F(FormWindowStack, ABorrowedEntryIsTheSameRecordAndReleasesWithoutUnlocking) {
  Depths before = Now();
  FormWindowRecord* held = PushFormWindow(window_);
  ASSERT_NE(held, nullptr);
  int32_t locked = GetLockedFormCount();
  EXPECT_EQ(locked, before.locked + 1);
  FormWindowRecord* lent = PLGetFormWindow(window_);
  EXPECT_EQ(lent, held);
  EXPECT_EQ(GetLockedFormCount(), locked) << "no second lock";
  // The host's push put one entry on the PL stack and the loan a second, although the form is
  // locked once.
  EXPECT_EQ(GetPLFormStackDepthForTest(), before.plStack + 2);
  PLReleaseFormWindow(lent);
  EXPECT_EQ(GetLockedFormCount(), locked) << "the host's lock stays";
  EXPECT_EQ(GetPLFormStackDepthForTest(), before.plStack + 1);
  EXPECT_EQ(GetRulerStackDepthForTest(), before.rulers + 1) << "only the PL entry was popped";
  // The host's record is still usable.
  EXPECT_STREQ(held->formName, "Sample");
  PopFormWindow(held);
  EXPECT_EQ(Now(), before);
}

TEST_F(FormWindowStack, AWindowNotHeldIsPushedForPLAndReleasedWholly) {
  Depths before = Now();
  FormWindowRecord* record = PLGetFormWindow(window_);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(GetLockedFormCount(), before.locked + 1);
  EXPECT_GE(DSGetCurDBID(), 0) << "its database is current";
  PLReleaseFormWindow(record);
  EXPECT_EQ(Now(), before);
}

TEST_F(FormWindowStack, OneHundredAndTwoNestedPushesAndPopsLeaveEverythingAsBefore) {
  Depths before = Now();
  FormWindowRecord* held = PushFormWindow(window_);
  ASSERT_NE(held, nullptr);
  std::vector<FormWindowRecord*> lent;
  // The host's push and 101 loans make 102 entries. Starting from an empty stack, 101 of them fill
  // it and the last is only counted.
  for (int i = 0; i < 101; ++i) lent.push_back(PLGetFormWindow(window_));
  EXPECT_EQ(GetPLFormStackDepthForTest(), kPLFormStackSize);
  EXPECT_EQ(GetPLFormStackOverflowForTest(), 1) << "the push onto the full stack is counted";
  // Even the loan that found the stack full gives the caller the same usable record.
  for (FormWindowRecord* r : lent) EXPECT_EQ(r, held);
  // Releasing the counted push takes back only the count.
  PLReleaseFormWindow(lent.back());
  lent.pop_back();
  EXPECT_EQ(GetPLFormStackDepthForTest(), kPLFormStackSize);
  EXPECT_EQ(GetPLFormStackOverflowForTest(), 0);
  while (!lent.empty()) {
    PLReleaseFormWindow(lent.back());
    lent.pop_back();
  }
  EXPECT_EQ(GetPLFormStackDepthForTest(), before.plStack + 1);
  EXPECT_EQ(GetLockedFormCount(), before.locked + 1) << "the host still holds its record";
  PopFormWindow(held);
  EXPECT_EQ(Now(), before);
  // An answer of 0 means there was nothing to take off, so no push left its database behind.
  EXPECT_EQ(DSPopDB(), 0) << "no database left pushed";
}

TEST_F(FormWindowStack, APopLeavesTheOuterDatabaseWhenThePushCouldNotMakeItsOwnCurrent) {
  FormWindowRecord* record = PushFormWindow(window_);
  ASSERT_NE(record, nullptr);
  int32_t own = record->databaseId;
  PopFormWindow(record);
  // A second database is current outside; the window's database id names
  // a session that no longer exists.
  int32_t outer = DSOpen(Database("b.db").c_str());
  ASSERT_GE(outer, 0);
  ASSERT_EQ(DSPushDB(outer), 1);
  record = PushFormWindow(window_);
  ASSERT_NE(record, nullptr);
  // The id changes while the window is held, after its push made the real database current. The
  // pop must therefore go by what the push did and not by the id it finds now.
  record->databaseId = 999;
  PopFormWindow(record);
  EXPECT_EQ(DSGetCurDBID(), outer) << "the pop did not take the outer database off";
  // This is the reverse case: the push meets id 999 and can't make it current, then the id is
  // valid again by the time of the pop. Popping a database here would take off the outer one, and
  // the DSPopDB below would no longer answer 1.
  record = PushFormWindow(window_);
  record->databaseId = own;
  PopFormWindow(record);
  EXPECT_EQ(DSPopDB(), 1);
  DSClose(outer);
}

TEST_F(FormWindowStack, TheMasterWindowHasNoRecordAndPopsOnlyTheDrawingTarget) {
  Depths before = Now();
  // Null is a proper argument here and the null result still needs its pop, which must leave the
  // counts as they were.
  EXPECT_EQ(PushFormWindow(nullptr), nullptr);
  PopFormWindow(nullptr);
  EXPECT_EQ(Now(), before);
}

}  // namespace
