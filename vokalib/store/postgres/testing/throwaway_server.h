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

// Skips the current test when no server is available.
#define VOKA_NEED_POSTGRES(var)                          \
  std::string var##_reason;                              \
  const ThrowawayServer* var = ThrowawayServerGet(&var##_reason); \
  if (!var) GTEST_SKIP() << var##_reason
