#include "ds_fixture.h"

#include "vokalib/ds/ds_fields.h"
#include "vokalib/store/sqlite/sqlite_connection.h"

#include <vector>

namespace {

struct ProgressLog {
  std::vector<int32_t> values;
  int32_t stopAt = -1;  // the report that answers "stop", or -1
};

ProgressLog* g_log = nullptr;

int32_t Record(int32_t code, int32_t value, int32_t) {
  if (code != 6) return 0;
  g_log->values.push_back(value);
  return value == g_log->stopAt ? 0 : 1;
}

using StatusProgress = DsTest;

// 250 new records hold 250 pending IDs; a flush reports every hundred.
TEST_F(StatusProgress, FlushReportsProgressAndStopsWhenTheUserInterrupts) {
  std::string path = CreateSample();
  int32_t db = DSOpen(path.c_str());
  ASSERT_GT(db, 0);
  for (int32_t id = 1; id <= 250; ++id) {
    ASSERT_EQ(DSNewEntry(), 1);
    ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
  }
  struct Case {
    const char* what;
    int32_t stopAt;
    int32_t flushed;
    std::vector<int32_t> reports;
  };
  const Case cases[] = {
      {"stopped at the second report", 200, 0, {100, 200}},
      {"let run to the end", -1, 1, {100, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgressLog log;
    log.stopAt = c.stopAt;
    g_log = &log;
    DSSetStatusCallback(Record);
    EXPECT_EQ(DSFlushPendingUpdates(nullptr), c.flushed);
    DSSetStatusCallback(nullptr);
    EXPECT_EQ(log.values, c.reports);
    EXPECT_EQ(DSInUpdate() != 0, c.flushed == 0);  // a stop keeps the changes
    if (!c.flushed) {
      EXPECT_FALSE(ErrorText().empty());
    }
  }
  g_log = nullptr;
  // The IDs are in the file, not only in this session's memory.
  ASSERT_EQ(DSClose(db), 1);
  ASSERT_GT(DSOpen(path.c_str()), 0);
  EXPECT_EQ(DSIDCheck(1, "250"), 0);
  EXPECT_EQ(DSIDCheck(1, "251"), 1);
}

}  // namespace

namespace {

std::vector<int32_t>* g_full = nullptr;

int32_t RecordFull(int32_t code, int32_t value, int32_t) {
  if (code == 13) g_full->push_back(value);
  return code == 13 ? 0 : 1;
}

using FullDatabase = DsTest;

// A database that cannot grow (as on a full disk) tells the user with
// code 13 at 100 %, keeps the changes pending and loses nothing written
// before; once there is room the same changes go in.
TEST_F(FullDatabase, FullDiskIsReportedAndTheChangesAreKept) {
  std::string path = CreateSample();
  int32_t db = DSOpen(path.c_str());
  ASSERT_GT(db, 0);
  AddRecord(1, 2);
  AddRecord(2, 1);
  ASSERT_EQ(DSClose(db), 1);

  // Reopened on a connection that may not grow the file any further.
  SqliteSetPageLimit(1);
  db = DSOpen(path.c_str());
  SqliteSetPageLimit(0);
  ASSERT_GT(db, 0);
  std::vector<int32_t> reports;
  g_full = &reports;
  DSSetStatusCallback(RecordFull);
  int32_t added = 0;
  for (int32_t id = 3; id <= 400; ++id) {
    if (DSNewEntry() != 1) break;
    ++added;
    if (DSPutField(1, &id, sizeof id) != 1) break;
  }
  int32_t flushed = DSFlushPendingUpdates(nullptr);
  DSSetStatusCallback(nullptr);
  g_full = nullptr;
  EXPECT_EQ(flushed, 0);
  EXPECT_EQ(DSInUpdate(), 1) << "the changes stay pending";
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front(), 100);
  EXPECT_NE(ErrorText().find("full"), std::string::npos) << ErrorText();
  ASSERT_EQ(DSClose(db), 1);

  // What was written before the disk filled is all there, and readable;
  // the IDs of the failed flush are not.
  db = DSOpen(path.c_str());
  ASSERT_GT(db, 0);
  EXPECT_EQ(DSIDCheck(1, "2"), 0);
  EXPECT_EQ(DSIDCheck(1, "3"), 1);
  ASSERT_EQ(DSSetCursorContext(2), 1);
  EXPECT_EQ(DSGetCursorTot(2), 2);
}

}  // namespace
