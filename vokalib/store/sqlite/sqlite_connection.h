// The SQLite engine behind the storage interface: local database files in
// WAL mode with foreign keys on. Relies on the system's libsqlite3.
#pragma once

#include "vokalib/store/store.h"

#include <cstdint>
#include <memory>

enum SqliteOpenMode : int32_t {
  kSqliteOpenExisting = 0,
  kSqliteCreate = 1,
};

// Opens (or creates) a database file. Fails with a text in *error and
// leaves no file behind when an existing one was asked for and is missing.
StoreResult OpenSqliteConnection(const char* path, SqliteOpenMode mode,
                                 std::unique_ptr<StoreConnection>* out, std::string* error);
// A connection on a private in-memory copy of a database image (for reading
// damaged or untrusted images without touching any file).
StoreResult OpenSqliteImage(const void* bytes, int64_t size, std::unique_ptr<StoreConnection>* out,
                            std::string* error);
// Connections opened from now on may not grow a file beyond this many pages
// (0: no limit): a database meets a full disk this way in tests.
void SqliteSetPageLimit(int64_t pages);
