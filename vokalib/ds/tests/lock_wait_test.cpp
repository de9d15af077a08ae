// Waiting for another user's lock: the status callback is polled with 30
// while the wait lasts and stops it with an answer of 1; the changes stay
// pending and are saved once the lock is gone. Run on both engines: a file
// another program holds the write lock of, and a row another server
// session holds locked.
#include "ds_fixture.h"

#include "vokalib/ds/status_codes.h"

#ifdef VOKA_DS_ON_POSTGRES
#include "vokalib/store/postgres/postgres_connection.h"
#else
#include <sqlite3.h>
#endif

namespace {

using LockWait = DsTest;

int32_t g_polls = 0;

// Stops the third poll of a wait; everything else as the fixture answers.
int32_t StopThirdPoll(int32_t code, int32_t value, int32_t extra) {
  if (code == kStatusBusy) return ++g_polls >= 3 ? 1 : 0;
#ifdef VOKA_DS_ON_POSTGRES
  return dsfixture::AnswerHost(code, value, extra);
#else
  (void)value;
  (void)extra;
  return 0;
#endif
}

// Another user holding a lock on the first record until released.
class OtherUser {
 public:
#ifdef VOKA_DS_ON_POSTGRES
  OtherUser(const ThrowawayServer& server, const std::string&) {
    PostgresParams params = ThrowawayServerParams(server, "postgres");
    std::string error;
    bool needed = false;
    ok_ = OpenPostgresConnection(&params, &connection_, &error, &needed) == kStoreOk;
    // The newest Hview of this process's server is the test's own.
    std::unique_ptr<StoreStatement> newest;
    ok_ = ok_ &&
          connection_->Prepare("SELECT nspname FROM pg_namespace WHERE nspname LIKE 'sample%' ORDER BY oid DESC LIMIT 1",
                               &newest) == kStoreOk &&
          newest->Step() == kStoreRow;
    std::string hview = ok_ ? newest->ColumnText(0) : "";
    ok_ = ok_ && connection_->Execute("SET search_path = \"" + hview + "\"") == kStoreOk &&
          connection_->Begin() == kStoreOk && connection_->Execute("SELECT id FROM g0 FOR UPDATE") == kStoreOk;
  }
  void Release() {
    if (connection_) connection_->Rollback();
    connection_.reset();
  }
  std::unique_ptr<StoreConnection> connection_;
#else
  OtherUser(std::nullptr_t, const std::string& path) {
    ok_ = sqlite3_open(path.c_str(), &db_) == SQLITE_OK &&
          sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  void Release() {
    if (db_) sqlite3_close(db_);  // rolls back
    db_ = nullptr;
  }
  sqlite3* db_ = nullptr;
#endif
  ~OtherUser() { Release(); }
  bool ok_ = false;
};

TEST_F(LockWait, TheCallbackStopsAWaitForAnotherUsersLock) {
  std::string path = CreateSample();
  ASSERT_GT(DSOpen(path.c_str()), 0) << ErrorText();
  AddRecord(1, 0);
#ifdef VOKA_DS_ON_POSTGRES
  OtherUser other(*server_, path);
#else
  OtherUser other(nullptr, path);
#endif
  ASSERT_TRUE(other.ok_);
  DSSetStatusCallback(StopThirdPoll);
  g_polls = 0;
  int32_t changed = 5;
  ASSERT_EQ(DSPutField(1, &changed, sizeof changed), 1);
  EXPECT_EQ(DSFlushPendingUpdates(nullptr), 0);
  EXPECT_EQ(g_polls, 3);
  EXPECT_FALSE(ErrorText().empty());
  EXPECT_EQ(DSInUpdate(), 1) << "the change is kept";

  other.Release();
  g_polls = 0;
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1) << ErrorText();
  EXPECT_EQ(g_polls, 0);
  EXPECT_EQ(Text(DSGetFormattedField(1, nullptr, 0)), "5");
}

}  // namespace
