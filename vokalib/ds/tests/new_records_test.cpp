// A new record exists only once its update is committed: an abort, a close
// and a killed program leave no empty record behind. Run on both engines.
#include "ds_fixture.h"

#include "vokalib/ds/ds_lists.h"

#include <csignal>
#include <sys/wait.h>

#ifndef VOKA_DS_ON_POSTGRES
#include <sqlite3.h>
#endif

namespace {

using NewRecords = DsTest;

// The ID values of every record, in record order.
std::vector<std::string> AllIds() {
  std::vector<std::string> ids;
  if (DSFindAll() != 1) return {"<search failed>"};
  int32_t total = DSGetRootTot(0);
  for (int32_t i = 1; i <= total; ++i) {
    DSSetCursorContext(0);
    DSSetCursorIndex(i);
    ids.push_back(DsTest::Text(DSGetFormattedField(1, nullptr, 0)));
  }
  return ids;
}

TEST_F(NewRecords, AnAbortedOrUnsavedNewRecordLeavesNothing) {
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  AddRecord(1, 1);

  // A new record with an entry of its own, then the update is aborted.
  ASSERT_EQ(DSSetCursorContext(0), 1);
  ASSERT_EQ(DSNewEntry(), 1);
  int32_t id = 2;
  ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
  ASSERT_EQ(DSSetCursorContext(2), 1);
  ASSERT_EQ(DSNewEntry(), 1);
  ASSERT_EQ(DSPutField(3, "x", -1), 1);
  EXPECT_EQ(DSInUpdate(), 1);
#ifndef VOKA_DS_ON_POSTGRES
  // Another program sees only committed records meanwhile.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT count(*) FROM g0", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 1);
  sqlite3_finalize(count);
  sqlite3_close(other);
#endif
  DSAbortUpdate();
  EXPECT_EQ(DSInUpdate(), 0);
  EXPECT_EQ(DSGetRootTot(0), 1);
  EXPECT_EQ(AllIds(), (std::vector<std::string>{"1"}));

  // A new record never flushed goes with the close.
  ASSERT_EQ(DSSetCursorContext(0), 1);
  ASSERT_EQ(DSNewEntry(), 1);
  RestartDS();
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  EXPECT_EQ(AllIds(), (std::vector<std::string>{"1"}));

  // A flush commits the new record with its entries and values at once.
  AddRecord(3, 2);
  RestartDS();
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  EXPECT_EQ(AllIds(), (std::vector<std::string>{"1", "3"}));
  DSSetCursorIndex(2);
  ASSERT_EQ(DSSetCursorContext(2), 1);
  EXPECT_EQ(DSGetCursorTot(1), 2);
  DSSetCursorContext(0);
}

TEST_F(NewRecords, AProgramKilledBeforeItsFlushLeavesNoEmptyRecord) {
  std::string path = CreateSample();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    if (DSOpen(path.c_str()) <= 0) _exit(2);
    int32_t a = 100;
    DSSetCursorContext(0);
    if (DSNewEntry() != 1 || DSPutField(1, &a, 4) != 1 || DSFlushPendingUpdates(nullptr) != 1) _exit(3);
    int32_t b = 200;
    DSSetCursorContext(0);
    if (DSNewEntry() != 1 || DSPutField(1, &b, 4) != 1) _exit(4);
    DSSetCursorContext(2);
    if (DSNewEntry() != 1 || DSPutField(3, "lost", -1) != 1) _exit(5);
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(6);
    for (;;) pause();
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child ended with " << WEXITSTATUS(status);
  close(ready[0]);

  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  EXPECT_EQ(AllIds(), (std::vector<std::string>{"100"}));
  DSSetCursorIndex(1);
  ASSERT_EQ(DSSetCursorContext(2), 1);
  EXPECT_EQ(DSGetCursorTot(1), 0);
  DSSetCursorContext(0);
}

}  // namespace
