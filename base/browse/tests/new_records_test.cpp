// A new entry under parents that have none yet makes each missing parent
// first, from the outermost down.
#include "base/browse/new_records.h"
#include "base/forms/tests/forms_fixture.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <string>

namespace {

constexpr int32_t kFieldA = 2;
constexpr int32_t kFieldB = 4;

class NewEntries : public FormsTest {};

std::string Error() {
  char text[256] = {};
  int32_t major = 0, minor = 0;
  DSGetErrorText(text, sizeof text, &major, &minor);
  return text;
}

int32_t EntriesAt(int32_t context) {
  DSSetCursorContext(context);
  return DSGetCursorTot(1);
}

TEST_F(NewEntries, AMissingParentIsMadeBeforeItsEntry) {
  OpenTreeDatabase();
  QELGlobalHandle handle = NewForm();
  FormRecord* form = Lock(handle);
  ASSERT_EQ(EntriesAt(0), 0);
  // A lies in the root: an empty database gets a root record and an A
  // entry in it.
  ASSERT_EQ(CreateEntry(form, kFieldA), 1) << Error();
  ASSERT_EQ(DSEndUpdate(0), 1);
  EXPECT_EQ(EntriesAt(0), 1);
  DSSetCursorIndex(1);
  EXPECT_EQ(EntriesAt(kFieldA), 1);

  // B lies in A, which has an entry now: it is not made again.
  DSSetCursorIndex(1);
  for (int32_t n = 1; n <= 2; ++n) {
    ASSERT_EQ(CreateEntry(form, kFieldB), 1) << Error();
    ASSERT_EQ(DSEndUpdate(0), 1);
    EXPECT_EQ(EntriesAt(0), 1);
    DSSetCursorIndex(1);
    EXPECT_EQ(EntriesAt(kFieldA), 1);
    DSSetCursorIndex(1);
    EXPECT_EQ(EntriesAt(kFieldB), n);
  }
  QELGlobalUnlock(handle);
}

TEST_F(NewEntries, AnEntryTwoLevelsBelowMissingRecordsMakesBothParents) {
  OpenTreeDatabase();
  QELGlobalHandle handle = NewForm();
  FormRecord* form = Lock(handle);
  ASSERT_EQ(EntriesAt(0), 0);
  // Neither a root record nor an A entry: B's parent cannot even be
  // counted, and both are made, from the outermost down.
  ASSERT_EQ(CreateEntry(form, kFieldB), 1) << Error();
  ASSERT_EQ(DSEndUpdate(0), 1);
  EXPECT_EQ(EntriesAt(0), 1);
  DSSetCursorIndex(1);
  EXPECT_EQ(EntriesAt(kFieldA), 1);
  DSSetCursorIndex(1);
  EXPECT_EQ(EntriesAt(kFieldB), 1);
  QELGlobalUnlock(handle);
}

}  // namespace
