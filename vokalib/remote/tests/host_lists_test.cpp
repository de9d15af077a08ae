// Named host lists: names that could reach a server path are refused, and a
// list comes back as it was saved, for its own user only.
#include "vokalib/remote/host_lists.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tests host lists from the name rule and byte decoding, which need no server, up to two logins
// sharing one table. In the HostListUsers tests Prepare must run before As, because it creates the
// roles and fills schema_, which As copies for each login. Alice saves a list first, then
// ExpectBobReachesNone tries to reach it through bob's connection, and a last load by alice proves
// that it is unchanged.
TEST(HostListNames, OnlyPlainNames) {
  for (const char* good : {"hits", "run-2.final", "A_b.9"}) EXPECT_TRUE(HostListNameValid(good)) << good;
  // Dots are fine inside a name but not at its start, and the last entry, a non-ASCII letter in
  // UTF-8, shows that only ASCII letters pass.
  for (const char* bad : {"", "../x", "..", ".hidden", "a/b", "a\\b", "/etc/passwd", "a b", "x;y", "n\xc3\xa9"})
    EXPECT_FALSE(HostListNameValid(bad)) << bad;
  EXPECT_TRUE(HostListNameValid(std::string(64, 'a')));
  EXPECT_FALSE(HostListNameValid(std::string(65, 'a')));
}

TEST(HostListNames, StoredBytesAreWholeLittleEndianIdsOrRefused) {
  // Starts filled so that decoding zero bytes has to clear the vector, not just leave it alone.
  std::vector<int64_t> ids{7};
  EXPECT_TRUE(DecodeHostListIds(nullptr, 0, &ids));
  EXPECT_TRUE(ids.empty());
  const unsigned char two[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_TRUE(DecodeHostListIds(two, sizeof two, &ids));
  // The 1 checks the byte order, as it would read as 2^56 with the highest byte first; the -1
  // checks that the sign survives.
  EXPECT_EQ(ids, (std::vector<int64_t>{1, -1}));
  // Sizes that are no multiple of 8 are refused whole: 9 bytes hold one full id and a stray byte,
  // and still nothing is accepted.
  for (size_t size : {1u, 7u, 9u, 15u}) EXPECT_FALSE(DecodeHostListIds(two, size, &ids)) << size;
  // A null pointer is accepted only together with size 0, as above.
  EXPECT_FALSE(DecodeHostListIds(nullptr, 8, &ids));
}

TEST(HostLists, ANamedListRoundTripsAndABadNameIsRefused) {
  VOKA_NEED_POSTGRES(server);
  PostgresParams params = ThrowawayServerSchema(*server, "hostlists");
  std::unique_ptr<StoreConnection> db;
  std::string error;
  bool needed = false;
  ASSERT_EQ(OpenPostgresConnection(&params, &db, &error, &needed), kStoreOk) << error;

  // Unsorted, with a negative id and the largest 64-bit one, so sorting or narrowing on the way
  // would show.
  const std::vector<int64_t> ids = {5, 1, 9, std::numeric_limits<int64_t>::max(), -3};
  ASSERT_TRUE(HostListSave(db.get(), "hits.1", ids, &error)) << error;
  ASSERT_TRUE(HostListSave(db.get(), "hits.1", ids, &error)) << error;  // replaced, not doubled
  std::vector<int64_t> read;
  ASSERT_TRUE(HostListLoad(db.get(), "hits.1", &read, &error)) << error;
  EXPECT_EQ(read, ids);

  EXPECT_FALSE(HostListSave(db.get(), "../x", ids, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(HostListLoad(db.get(), "../x", &read, &error));
  // A list that does not exist is a failure, not an empty list.
  EXPECT_FALSE(HostListLoad(db.get(), "never-saved", &read, &error));
}

// Two logins on one server: whatever SQL the second sends, it sees and
// changes none of the first's rows, on a table made now and on one made
// before the table kept rows per user once its owner opened it.
class HostListUsers : public ::testing::Test {
 protected:
  // Opens a login made by Prepare; the password must follow the same "pw-" pattern as there. A
  // failed open only records a failure and may return null, so the tests assert both connections
  // before use.
  std::unique_ptr<StoreConnection> As(const std::string& user) {
    PostgresParams params = schema_;
    params.Set("user", user);
    params.Set("password", "pw-" + user);
    std::unique_ptr<StoreConnection> connection;
    std::string error;
    bool needed = false;
    EXPECT_EQ(OpenPostgresConnection(&params, &connection, &error, &needed), kStoreOk) << error;
    return connection;
  }
  // Rows the connection's raw SQL reaches.
  static int64_t Count(StoreConnection* connection, const std::string& sql) {
    std::unique_ptr<StoreStatement> statement;
    // -1 marks a query that failed, which keeps a refused read apart from a table with 0 visible
    // rows.
    if (connection->Prepare(sql, &statement) != kStoreOk || statement->Step() != kStoreRow) return -1;
    return statement->ColumnInt(0);
  }
  void Prepare(const ThrowawayServer& server, const std::string& schema) {
    PostgresParams params = ThrowawayServerParams(server, "postgres");
    std::string error;
    bool needed = false;
    ASSERT_EQ(OpenPostgresConnection(&params, &admin_, &error, &needed), kStoreOk) << error;
    ASSERT_EQ(admin_->Execute("DROP SCHEMA IF EXISTS " + schema + " CASCADE"), kStoreOk);
    for (const char* user : {"voka_alice", "voka_bob"}) {
      // Roles belong to the whole server and outlive a schema, so those of an earlier test must
      // go. PostgreSQL will not drop a role that still owns objects or holds grants, hence DROP
      // OWNED first. Results are not checked, because on a first run the roles do not exist.
      admin_->Execute(std::string("DROP OWNED BY ") + user);
      admin_->Execute(std::string("DROP ROLE IF EXISTS ") + user);
      ASSERT_EQ(admin_->Execute(std::string("CREATE ROLE ") + user + " LOGIN PASSWORD 'pw-" + user + "'"), kStoreOk)
          << admin_->ErrorText();
    }
    schema_ = ThrowawayServerSchema(server, schema);
    // CREATE is needed because the logins make the table themselves, which also makes the creator
    // its owner.
    ASSERT_EQ(admin_->Execute("GRANT USAGE, CREATE ON SCHEMA " + schema + " TO voka_alice, voka_bob"), kStoreOk);
  }

  // Expects the table to exist and alice to have a list named "mine". Bob then saves one under the
  // same name, so a later check of alice's list also shows that the two stay apart.
  void ExpectBobReachesNone(StoreConnection* bob) {
    std::vector<int64_t> read;
    std::string error;
    EXPECT_FALSE(HostListLoad(bob, "mine", &read, &error));
    EXPECT_EQ(Count(bob, "SELECT count(*) FROM voka_host_lists"), 0);
    EXPECT_EQ(Count(bob, "SELECT count(*) FROM voka_host_lists WHERE owner = 'voka_alice'"), 0);
    // Row-level security hides rows without raising an error, so UPDATE and DELETE succeed and
    // touch nothing. Writing a row in another owner's name does raise one, hence the opposite
    // check on the INSERT.
    EXPECT_EQ(bob->Execute("UPDATE voka_host_lists SET ids = ''::bytea"), kStoreOk);
    EXPECT_EQ(bob->Execute("DELETE FROM voka_host_lists"), kStoreOk);
    EXPECT_NE(bob->Execute("INSERT INTO voka_host_lists(owner, name, ids) VALUES('voka_alice', 'mine', ''::bytea)"),
              kStoreOk);
    // Bob's own lists work and stay his.
    ASSERT_TRUE(HostListSave(bob, "mine", {7}, &error)) << error;
    ASSERT_TRUE(HostListLoad(bob, "mine", &read, &error)) << error;
    EXPECT_EQ(read, std::vector<int64_t>{7});
  }

  std::unique_ptr<StoreConnection> admin_;
  PostgresParams schema_;
};

TEST_F(HostListUsers, ASecondLoginSeesAndChangesNoneOfTheFirstsLists) {
  VOKA_NEED_POSTGRES(server);
  Prepare(*server, "hostlists_rls");
  auto alice = As("voka_alice");
  auto bob = As("voka_bob");
  ASSERT_TRUE(alice && bob);
  std::string error;
  ASSERT_TRUE(HostListSave(alice.get(), "mine", {1, 2, 3}, &error)) << error;
  ExpectBobReachesNone(bob.get());
  std::vector<int64_t> read;
  ASSERT_TRUE(HostListLoad(alice.get(), "mine", &read, &error)) << error;
  EXPECT_EQ(read, (std::vector<int64_t>{1, 2, 3}));
  // Bob's "mine" is in the table as well by now, so a count of 1 shows that the rule hides his row
  // from alice too.
  EXPECT_EQ(Count(alice.get(), "SELECT count(*) FROM voka_host_lists"), 1);
}

TEST_F(HostListUsers, AnOlderTableGetsItsPolicyWhenItsOwnerOpens) {
  VOKA_NEED_POSTGRES(server);
  Prepare(*server, "hostlists_old");
  auto alice = As("voka_alice");
  auto bob = As("voka_bob");
  ASSERT_TRUE(alice && bob);
  // The table as it was made before, open to every user with a grant.
  ASSERT_EQ(alice->Execute("CREATE TABLE voka_host_lists(owner TEXT NOT NULL DEFAULT current_user, name TEXT NOT "
                           "NULL, ids BYTEA NOT NULL, PRIMARY KEY(owner, name))"),
            kStoreOk);
  // Without this grant bob could not read the table at all, and the counts below would be -1
  // whether or not a policy exists.
  ASSERT_EQ(alice->Execute("GRANT ALL ON voka_host_lists TO voka_bob"), kStoreOk);
  std::string error;
  ASSERT_TRUE(HostListSave(alice.get(), "mine", {4, 5}, &error)) << error;
  EXPECT_EQ(Count(bob.get(), "SELECT count(*) FROM voka_host_lists"), 1) << "the fault: bob reads alice's list";
  // Another user cannot add the policy and goes on; the owner adds it.
  EXPECT_TRUE(HostListSecureOlderTable(bob.get()));
  EXPECT_EQ(Count(bob.get(), "SELECT count(*) FROM voka_host_lists"), 1);
  EXPECT_TRUE(HostListSecureOlderTable(alice.get()));
  // Bob's connection was opened before the policy existed; it must bind him without a new login.
  ExpectBobReachesNone(bob.get());
  std::vector<int64_t> read;
  ASSERT_TRUE(HostListLoad(alice.get(), "mine", &read, &error)) << error;
  EXPECT_EQ(read, (std::vector<int64_t>{4, 5}));
}

}  // namespace
