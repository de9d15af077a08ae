// What only the server engine does: placeholders, the TLS rule for host
// names, logging in with a password, and a connection that breaks.
#include "vokalib/store/postgres/postgres_connection.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Checks what a PostgreSQL connection adds to the storage interface: numbered marks, the local
// host rule, password login and the report of a lost server. The first two work on plain strings
// and need no server. The login tests take parameters from the throwaway server, change them if
// needed, open a connection and look at the result code, the error text and the flag that asks for
// a password. A successful login empties the password in the parameters, and the last test stops
// the shared server and starts it again.
TEST(PostgresPlaceholders, OnlyMarksOutsideQuotesAndCommentsBecomeNumbered) {
  struct Case {
    const char* sql;
    const char* expected;
    int count;
  } cases[] = {
      {"SELECT ?", "SELECT $1", 1},
      {"INSERT INTO t VALUES (?, ?, ?)", "INSERT INTO t VALUES ($1, $2, $3)", 3},
      {"SELECT '?', ? FROM t", "SELECT '?', $1 FROM t", 1},
      {"SELECT 'it''s ?', ?", "SELECT 'it''s ?', $1", 1},
      {"SELECT \"a?\" FROM t WHERE x = ?", "SELECT \"a?\" FROM t WHERE x = $1", 1},
      {"SELECT ? -- why?\n, ?", "SELECT $1 -- why?\n, $2", 2},
      {"SELECT 'open ?", "SELECT 'open ?", 0},
  };
  // A doubled quote does not end a literal: in 'it''s ?' the mark stays, and the next one outside
  // becomes $1. A line comment ends at the newline, so the mark after it is $2. A literal that is
  // never closed runs to the end of the text, which gives a count of 0.
  for (const Case& c : cases) {
    int count = -1;
    EXPECT_EQ(PostgresPlaceholders(c.sql, &count), c.expected) << c.sql;
    EXPECT_EQ(count, c.count) << c.sql;
  }
}

TEST(PostgresHostIsLocal, LoopbackAndSocketFoldersOnly) {
  struct Case {
    const char* host;
    bool local;
  } cases[] = {
      {"", true},           {"/var/run/postgresql", true}, {"localhost", true}, {"LocalHost", true},
      {"127.0.0.1", true},  {"127.8.9.10", true},          {"::1", true},       {"[::1]", true},
      {"db.example", false}, {"10.0.0.5", false},          {"128.0.0.1", false}, {"127.0.0.1.evil", false},
      {"localhost.evil", false},
  };
  for (const Case& c : cases) EXPECT_EQ(PostgresHostIsLocal(c.host), c.local) << c.host;
}

TEST(PostgresLogin, TheRightPasswordConnectsAndIsWipedAfterwards) {
  VOKA_NEED_POSTGRES(server);
  for (bool tcp : {false, true}) {
    PostgresParams params = ThrowawayServerParams(*server, "postgres", tcp);
    std::unique_ptr<StoreConnection> connection;
    std::string error;
    // Starts as true so that a successful open has to clear it.
    bool needed = true;
    ASSERT_EQ(OpenPostgresConnection(&params, &connection, &error, &needed), kStoreOk) << error;
    EXPECT_FALSE(needed);
    ASSERT_NE(params.Find("password"), nullptr);
    EXPECT_TRUE(params.Find("password")->empty());
  }
}

TEST(PostgresLogin, AWrongPasswordGetsTheServersRefusalWithoutThePassword) {
  VOKA_NEED_POSTGRES(server);
  PostgresParams params = ThrowawayServerParams(*server, "postgres");
  const std::string wrong = "Wrong-Secret-4711";
  params.Set("password", wrong);
  std::unique_ptr<StoreConnection> connection;
  std::string error;
  bool needed = false;
  EXPECT_NE(OpenPostgresConnection(&params, &connection, &error, &needed), kStoreOk);
  EXPECT_EQ(connection, nullptr);
  EXPECT_FALSE(needed);  // a password was given; it was wrong
  EXPECT_NE(error.find("password authentication failed"), std::string::npos) << error;
  EXPECT_EQ(error.find(wrong), std::string::npos);
}

TEST(PostgresLogin, NoPasswordTellsTheCallerToAskForOne) {
  VOKA_NEED_POSTGRES(server);
  PostgresParams params = ThrowawayServerParams(*server, "postgres");
  // An empty password counts as none given, unlike a wrong one, which leaves the flag false.
  params.Set("password", "");
  params.Set("passfile", "/dev/null");  // no password file of the user's may answer instead
  std::unique_ptr<StoreConnection> connection;
  std::string error;
  bool needed = false;
  EXPECT_NE(OpenPostgresConnection(&params, &connection, &error, &needed), kStoreOk);
  EXPECT_TRUE(needed) << error;
}

// Stops the shared server: a suite of its own, so no other suite of this
// program sees it down.
TEST(PostgresServerLost, CallsFailAsLostAndANewConnectionWorksAfterRestart) {
  VOKA_NEED_POSTGRES(server);
  PostgresParams params = ThrowawayServerParams(*server, "postgres");
  std::unique_ptr<StoreConnection> connection;
  std::string error;
  bool needed = false;
  ASSERT_EQ(OpenPostgresConnection(&params, &connection, &error, &needed), kStoreOk) << error;
  std::unique_ptr<StoreStatement> statement;
  ASSERT_EQ(connection->Prepare("SELECT ?", &statement), kStoreOk);

  ASSERT_TRUE(ThrowawayServerStop());
  statement->BindInt(1, 1);
  // The statement was prepared before the stop, so this is the first call that has to report the
  // loss; Prepare on the same connection must then report it too.
  EXPECT_EQ(statement->Step(), kStoreConnectionLost) << connection->ErrorText();
  std::unique_ptr<StoreStatement> another;
  EXPECT_EQ(connection->Prepare("SELECT 1", &another), kStoreConnectionLost);
  EXPECT_FALSE(connection->ErrorText().empty());

  ASSERT_TRUE(ThrowawayServerStart());
  // The first login emptied the password in the old parameters, so a second login needs fresh
  // ones.
  params = ThrowawayServerParams(*server, "postgres");
  ASSERT_EQ(OpenPostgresConnection(&params, &connection, &error, &needed), kStoreOk) << error;
  ASSERT_EQ(connection->Prepare("SELECT ?", &statement), kStoreOk);
  statement->BindInt(1, 5);
  ASSERT_EQ(statement->Step(), kStoreRow);
  EXPECT_EQ(statement->ColumnInt(0), 5);
}

}  // namespace
