// Two programs on one file: a child process started from the test itself,
// synchronised through pipes (never by sleeping).
#include "ds_fixture.h"

#include "vokalib/ds/ds_fields.h"

#include <sqlite3.h>

#include <csignal>
#include <cstring>
#include <sys/wait.h>

namespace {

using TwoProcesses = DsTest;

// Blocks until the other process writes. Read returns 0 once no write end is open, so a child that
// dies early fails the assertion instead of hanging the test, provided the caller has closed its
// own write end. A failure here ends the helper, not the test that called it.
void WaitForByte(int fd) {
  char byte = 0;
  ASSERT_EQ(read(fd, &byte, 1), 1);
}

TEST_F(TwoProcesses, AKilledProgramLosesOnlyWhatItHadNotCommitted) {
  std::string path = CreateSample();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    // The child opens the file for itself, since a SQLite connection must not be carried across a
    // fork. It leaves through _exit with a different code for each failed step, so the parent's
    // copy of the test framework does not run its exit handlers twice.
    if (DSOpen(path.c_str()) <= 0) _exit(2);
    int32_t a = 100;
    DSSetCursorContext(0);
    if (DSNewEntry() != 1 || DSPutField(1, &a, 4) != 1 || DSFlushPendingUpdates(nullptr) != 1) _exit(3);
    int32_t b = 200;
    if (DSPutField(1, &b, 4) != 1) _exit(4);  // B stays pending
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(5);
    // Waiting here keeps the change to 200 pending until the kill. Returning would run the rest of
    // the test in the child as well.
    for (;;) pause();
  }
  close(ready[1]);
  WaitForByte(ready[0]);
  // SIGKILL cannot be caught, so no close or flush gets a chance to run. The waitpid after it
  // makes sure the process and its file locks are gone before the file is opened again.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  close(ready[0]);

  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  // One record with ID 100 is expected: the first flush was committed, while 200 was a pending
  // change to that same record and not a second one.
  EXPECT_EQ(DSGetRootTot(0), 1);
  DSSetCursorContext(0);
  EXPECT_EQ(Text(DSGetFormattedField(1, nullptr, 0)), "100");
  DSEnd();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(db);
}

TEST_F(TwoProcesses, WaitingForAnotherProgramsLockStopsWhenTheCallbackSaysSo) {
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  AddRecord(1, 0);
  // The first pipe tells the parent that the lock is held, the second tells the child to let go,
  // so neither side depends on timing.
  int locked[2];
  int release[2];
  ASSERT_EQ(pipe(locked), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(locked[0]);
    close(release[1]);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(2);
    // BEGIN IMMEDIATE takes the write lock at once, before any change is made, so the parent's
    // flush is sure to find it held.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
    char byte = 1;
    if (write(locked[1], &byte, 1) != 1) _exit(4);
    if (read(release[0], &byte, 1) != 1) _exit(5);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    _exit(0);
  }
  close(locked[1]);
  close(release[0]);
  WaitForByte(locked[0]);
  // A lambda without captures can reach a static but not a local. The separate reset matters when
  // the test is run more than once in a process, since a static is initialised once.
  static int32_t polls;
  polls = 0;
  // Code 30 arrives while a flush waits for the lock, and here a nonzero answer means stop. The
  // answers are 0, 0 and 1, so the flush gives up at the third poll.
  DSSetStatusCallback([](int32_t code, int32_t, int32_t) -> int32_t {
    if (code != 30) return 0;
    return ++polls >= 3 ? 1 : 0;
  });
  int32_t two = 2;
  DSSetCursorContext(0);
  ASSERT_EQ(DSPutField(1, &two, 4), 1);
  EXPECT_EQ(DSFlushPendingUpdates(nullptr), 0);
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(DSInUpdate(), 1);  // kept for another try
  char byte = 1;
  ASSERT_EQ(write(release[1], &byte, 1), 1);
  int status = 0;
  // The child must have rolled back before the second flush. The counter is already at 3, so one
  // more poll would stop that flush at once.
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(DSFlushPendingUpdates(nullptr), 1);
  EXPECT_EQ(Text(DSGetFormattedField(1, nullptr, 0)), "2");
  DSSetStatusCallback(nullptr);
}

// Two programs change the same entry: the one that marked it first and
// saves last is refused with its change kept, and saves after marking
// again; the other program's value is what it sees meanwhile.
TEST_F(TwoProcesses, AChangeSavedByAnotherProgramRefusesTheStaleOne) {
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0);
  AddRecord(1, 1);
  // Ending the session before the fork keeps the child from inheriting an open database; each
  // process starts its own with DSInit.
  DSEnd();
  int marked[2], saved[2];
  ASSERT_EQ(pipe(marked), 0);
  ASSERT_EQ(pipe(saved), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(marked[0]);
    close(saved[1]);
    DSInit(10, nullptr);
    if (DSOpen(path.c_str()) <= 0) _exit(2);
    DSSetCursorContext(2);
    // Marking notes the entry's state that the later flush is checked against. It returns 0 when
    // the entry is unchanged since it was read and 1 when another program has changed it.
    if (DSMarkParentForUpdate(2) != 0) _exit(3);
    if (DSPutField(3, "from the child", -1) != 1) _exit(4);
    char byte = 1;
    if (write(marked[1], &byte, 1) != 1) _exit(5);
    // The parent sends this byte after its own flush, so the child's mark is certain to be stale
    // when it saves.
    if (read(saved[0], &byte, 1) != 1) _exit(6);
    int32_t record = 0;
    if (DSFlushPendingUpdates(&record) != 0) _exit(7);  // must be refused
    char text[260];
    int32_t major = 0, minor = 0;
    DSGetErrorText(text, sizeof text, &major, &minor);
    if (major != kDSErrConflict) _exit(8);
    if (DSInUpdate() != 1) _exit(9);                // the change is kept
    // Marking again accepts the stored state as the new starting point, and that is why the next
    // flush passes with the same pending text.
    if (DSMarkParentForUpdate(2) != 1) _exit(10);   // and it was changed meanwhile
    if (DSFlushPendingUpdates(nullptr) != 1) _exit(11);
    DSEnd();
    _exit(0);
  }
  close(marked[1]);
  close(saved[0]);
  WaitForByte(marked[0]);
  DSInit(10, nullptr);
  ASSERT_GT(DSOpen(path.c_str()), 0);
  DSSetCursorContext(2);
  // The child has marked and changed the entry but committed nothing, so there is nothing to
  // notice yet and the parent may save first.
  ASSERT_EQ(DSMarkParentForUpdate(2), 0);
  ASSERT_EQ(DSPutField(3, "from the parent", -1), 1);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  char byte = 1;
  ASSERT_EQ(write(saved[1], &byte, 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  close(marked[0]);
  close(saved[1]);
  DSEnd();
  // A fresh session reads the entry from the file, so the child's text cannot come from something
  // this session still held.
  DSInit(10, nullptr);
  ASSERT_GT(DSOpen(path.c_str()), 0);
  DSSetCursorContext(2);
  EXPECT_EQ(Text(DSGetFormattedField(3, nullptr, 0)), "from the child");
}

// Another program adds a field after this one read the definition: this
// one's edit is refused as a conflict and it then holds the stored
// definition, so the edit made again keeps both fields; a later change is
// taken on request.
TEST_F(TwoProcesses, ADefinitionEditOnAStaleDefinitionTakesTheStoredOne) {
  std::string path = CreateSample();
  DSEnd();
  // The other programs start before this one opens the file, each adding
  // its field when told to.
  struct Other {
    pid_t pid = -1;
    int go[2] = {-1, -1};
  } others[2];
  const char* names[2] = {"THEIRS", "LATER"};
  for (int k = 0; k < 2; ++k) {
    Other& o = others[k];
    ASSERT_EQ(pipe(o.go), 0);
    o.pid = fork();
    ASSERT_GE(o.pid, 0);
    if (o.pid == 0) {
      // Child k inherits the write ends opened so far: the second child has its own and the first
      // child's. Left open, they would keep a read from ending if the parent died, and the
      // children would wait for ever.
      for (int j = 0; j <= k; ++j) close(others[j].go[1]);
      char byte = 0;
      if (read(o.go[0], &byte, 1) != 1) _exit(1);
      DSInit(10, nullptr);
      if (DSOpen(path.c_str()) <= 0) _exit(2);
      if (DSEditBeginBatch() != 1 || DSEditAddField(names[k], "", 2, 0, 0, 0, -1) <= 0 || DSEditEndBatch(1) != 1)
        _exit(3);
      DSEnd();
      _exit(0);
    }
    close(o.go[0]);
  }
  // Lets one child run and waits for its exit, so its field is committed on return. A fatal
  // failure leaves just the lambda, hence the ASSERT_NO_FATAL_FAILURE around each call.
  auto add = [&](int k) {
    char byte = 1;
    ASSERT_EQ(write(others[k].go[1], &byte, 1), 1);
    int status = 0;
    waitpid(others[k].pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    close(others[k].go[1]);
  };
  DSInit(10, nullptr);
  ASSERT_GT(DSOpen(path.c_str()), 0);
  ASSERT_NO_FATAL_FAILURE(add(0));
  EXPECT_LT(DSGetFieldNumber("THEIRS"), 0);
  // The edit is refused at its start, before any field is added. The refusal also loads the stored
  // definition, so THEIRS is found below without a reopen and a second begin succeeds.
  EXPECT_EQ(DSEditBeginBatch(), 0);
  char text[260];
  int32_t major = 0, minor = 0;
  DSGetErrorText(text, sizeof text, &major, &minor);
  EXPECT_EQ(major, kDSErrConflict);
  EXPECT_LE(std::strlen(text), 80u) << text;
  EXPECT_GT(DSGetFieldNumber("THEIRS"), 0);
  ASSERT_EQ(DSEditBeginBatch(), 1);
  ASSERT_GT(DSEditAddField("MINE", "", 2, 0, 0, 0, -1), 0);
  ASSERT_EQ(DSEditEndBatch(1), 1);

  ASSERT_NO_FATAL_FAILURE(add(1));
  EXPECT_LT(DSGetFieldNumber("LATER"), 0);
  // Returns 1 when a newer definition was taken and 0 when the one held is already current, as the
  // second call shows.
  EXPECT_EQ(DSRefreshDefinition(), 1);
  EXPECT_GT(DSGetFieldNumber("LATER"), 0);
  EXPECT_EQ(DSRefreshDefinition(), 0);
  DSEnd();
  DSInit(10, nullptr);
  ASSERT_GT(DSOpen(path.c_str()), 0);
  for (const char* name : {"THEIRS", "MINE", "LATER"}) EXPECT_GT(DSGetFieldNumber(name), 0) << name;
}

}  // namespace
