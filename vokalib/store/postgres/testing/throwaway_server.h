// A PostgreSQL server of its own for a test program: made with the
// system's initdb in a fresh folder under the temporary folder, reached over
// a socket in that folder and on 127.0.0.1 at a free port, with a password
// login (scram-sha-256). One server per process, started on first use and
// stopped when the process ends or dies of a fatal signal. When the process
// runs as root the server runs as "nobody" (it refuses root).
#pragma once

#include "vokalib/store/postgres/postgres_connection.h"

#include <gtest/gtest.h>

#include <string>

struct ThrowawayServer {
  std::string folder;     // socket folder; the data folder is inside
  std::string binFolder;  // initdb, pg_ctl
  int port = 0;
  std::string user;       // the superuser the tests log in as
  std::string password;
  int postmasterPid = 0;
};

// The process's server, started on the first call; null with *reason set
// when no server can be started here (binaries missing, user not dropped,
// start failed).
const ThrowawayServer* ThrowawayServerGet(std::string* reason);

// Stops the server (ending every session) and starts it again in the same folder: the
// tests of lost connections use it.
bool ThrowawayServerStop();
bool ThrowawayServerStart();

// Connection parameters for the server's socket (or its TCP port) and a
// database; the password is included.
PostgresParams ThrowawayServerParams(const ThrowawayServer& server, const std::string& database, bool tcp = false);

// A new, empty schema for one test, made the search path of every
// connection opened with the returned parameters.
PostgresParams ThrowawayServerSchema(const ThrowawayServer& server, const std::string& schema);

// When no server can be had. Under CI (CI=true) the test fails: a suite
// that cannot start its server has proved nothing. Elsewhere it is skipped
// with the reason, and a program none of whose tests failed then ends with
// kThrowawaySkipExit, which CTest counts as skipped (SKIP_RETURN_CODE), not
// as passed.
constexpr int kThrowawaySkipExit = 77;
bool ThrowawayServerRequired();
void ThrowawayServerNoteSkipped();
#define VOKA_POSTGRES_UNAVAILABLE(reason)                                                \
  do {                                                                                   \
    if (ThrowawayServerRequired()) FAIL() << "CI needs the PostgreSQL test server: " << (reason); \
    ThrowawayServerNoteSkipped();                                                        \
    GTEST_SKIP() << (reason);                                                            \
  } while (0)

// The current test's server, or the test fails (CI) or skips.
#define VOKA_NEED_POSTGRES(var)                                   \
  std::string var##_reason;                                       \
  const ThrowawayServer* var = ThrowawayServerGet(&var##_reason); \
  if (!var) VOKA_POSTGRES_UNAVAILABLE(var##_reason)

// Removes the folders of test servers under `temporary` whose test program
// is gone (killed by a signal before it could stop its server), stopping a
// server still running there. Folders of live programs stay. Each start
// does it first; answers how many folders it removed.
int ThrowawayServerRemoveStale(const std::string& temporary);
