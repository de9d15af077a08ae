// The PostgreSQL engine behind the storage interface, on the system's libpq.
// Statements are prepared on the server and every value travels bound, never
// spliced into SQL text. The SQL the layer writes uses "?" placeholders; they
// become "$1", "$2", ... here.
#pragma once

#include "vokalib/store/store.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// libpq connection keywords and values ("host", "port", "dbname", "user",
// "hostaddr", "sslmode", "options", ...). A "password" given here is wiped
// from these parameters once the connection attempt is over.
struct PostgresParams {
  std::vector<std::pair<std::string, std::string>> values;
  void Set(const std::string& keyword, const std::string& value);
  const std::string* Find(const std::string& keyword) const;
};

// Overwrites a string's bytes before it is emptied (passwords).
void WipeString(std::string* text);

// Connects. On failure *error holds the server's or libpq's refusal (never
// the password) and *passwordNeeded tells whether the server asked for a
// password the parameters did not hold.
StoreResult OpenPostgresConnection(PostgresParams* params, std::unique_ptr<StoreConnection>* out,
                                   std::string* error, bool* passwordNeeded);

// Rewrites "?" placeholders outside quotes and comments as "$n"; *count gets
// the number of placeholders.
std::string PostgresPlaceholders(const std::string& sql, int* count);

// True for host names that reach the server without leaving this machine
// (loopback names and addresses, socket folders): only these may go
// without TLS.
bool PostgresHostIsLocal(const std::string& host);
