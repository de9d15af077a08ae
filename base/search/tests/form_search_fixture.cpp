/*
 * Starts the program on a freshly made NCI database, plants a query structure in a form box and
 * reads back what a search left behind. A test calls StartOnNci first, since the other helpers
 * work on the window it returns or on the open database. The query goes straight into the box's
 * data without any drawing, and the test then runs the search command itself. Results come from
 * two places: the query text from the window's form, the hits from the database cursor.
 */
#include "base/search/tests/form_search_fixture.h"

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/shell/form_window_events.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/forms/current_object.h"
#include "base/shell/menu_states.h"
#include "base/shell/form_window_stack.h"
#include "devtools/basedriver/sample_database.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <cstdint>
#include <cstdlib>

// The start files go before the database on the command line, separated by a space. Null comes
// back unless the start succeeds with exactly one window, so tests check it before going on.
QELWindowRecord* FormSearchTest::StartOnNci(const std::string& startFiles) {
  std::string path = Doc("nci.db");
  std::string error;
  EXPECT_EQ(MakeNciTestDatabase(path, VOKA_SOURCE_ROOT "/testdata/molecules/nci-200.sdf", &error), 1) << error;
  if (Start(startFiles.empty() ? path : startFiles + " " + path) != 1 || Windows().size() != 1) return nullptr;
  return Windows()[0];
}

// The mode is changed between push and pop, and the record that was pushed is the one popped.
void FormSearchTest::SetMode(QELWindowRecord* window, int32_t mode) {
  FormWindowRecord* record = PushFormWindow(window);
  SetFormWindowModeAndButtons(window, record, mode);
  PopFormWindow(record);
}

// Reads a copy of the window's record; the handle in it is still the form the window uses, so
// callers must not free it.
QELGlobalHandle FormSearchTest::FormOf(QELWindowRecord* window) {
  FormWindowRecord record{};
  Read(window, &record);
  return record.form;
}

void FormSearchTest::PutQueryIntoMolBox(QELWindowRecord* window, QELGlobalHandle sketch) {
  PutQueryIntoBox(window, kNciMolBox, kNciMolField, sketch);
}

// Sets query mode first, then replaces the box's data set 1, the one that holds the query. The
// field check catches a form whose boxes are in another order than the test expects.
void FormSearchTest::PutQueryIntoBox(QELWindowRecord* window, int32_t index, int32_t field, QELGlobalHandle sketch) {
  SetMode(window, kModeQuery);
  FormWindowRecord* record = PushFormWindow(window);
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  FormObject* box = FormObjAt(form, index);
  ASSERT_TRUE(LockFormObj(box));
  ASSERT_EQ(box->box->display.field, field);
  ResetFormObjDataSet(box, 1);
  // The handle itself is stored, not a copy of the sketch, so the caller must not go on to free
  // it.
  box->box->sets[1].entry.data = sketch;
  UnlockFormObj(box);
  form->current = index;
  QELGlobalUnlock(record->form);
  PopFormWindow(record);
}

// The text is copied into the string while its memory is locked; a form without query text gives
// an empty string.
std::string FormSearchTest::QueryTextOf(QELWindowRecord* window) {
  QELGlobalHandle handle = FormOf(window);
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  std::string text;
  if (form->queryText) {
    text = static_cast<const char*>(QELGlobalLock(form->queryText));
    QELGlobalUnlock(form->queryText);
  }
  QELGlobalUnlock(handle);
  return text;
}

// Walks the hit list from 1 to the total, as cursor positions start at 1. Being a set, the result
// ignores list order and would hide a repeated ID.
std::set<int32_t> FormSearchTest::HitIds() {
  std::set<int32_t> ids;
  DSSetCursorContext(0);
  int32_t total = DSGetCursorTot(1);
  for (int32_t i = 1; i <= total; ++i) {
    DSSetCursorContext(0);
    DSSetCursorIndex(i);
    // Field 1 is the ID. The returned text belongs to this loop, which unlocks and then frees it;
    // a record without text is skipped.
    QELGlobalHandle text = DSGetFormattedField(1, "%g", 0);
    if (text) {
      ids.insert(std::atoi(static_cast<const char*>(QELGlobalLock(text))));
      QELGlobalUnlock(text);
      qelGlobalFree(text);
    }
  }
  DSSetCursorContext(0);
  return ids;
}
