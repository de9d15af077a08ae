/*
 * Copies one SQLite database into another through the online backup API. The source is opened for
 * reading only and the target for writing, each in a Handle that closes it on every return path.
 * The whole copy then runs in a single step, and the backup is finished before either handle
 * closes.
 */
#include "vokalib/store/sqlite/sqlite_backup.h"

#include <sqlite3.h>

namespace {

// Waits this long for a writer of the source to finish its transaction.
constexpr int kBusyMilliseconds = 5000;

// sqlite3_open_v2 can leave a handle behind even when it fails, so closing belongs to the
// destructor; a null db is ignored.
struct Handle {
  sqlite3* db = nullptr;
  ~Handle() { sqlite3_close_v2(db); }
};

}  // namespace

bool SqliteBackupFile(const std::string& source, const std::string& target, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  if (source.empty() || target.empty() || source == target) {
    *error = "the copy needs a source and another target";
    return false;
  }
  Handle from, to;
  // The source is read as it stands: never created, never written.
  if (sqlite3_open_v2(source.c_str(), &from.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    *error = from.db ? sqlite3_errmsg(from.db) : "out of memory";
    return false;
  }
  sqlite3_busy_timeout(from.db, kBusyMilliseconds);
  if (sqlite3_open_v2(target.c_str(), &to.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    *error = to.db ? sqlite3_errmsg(to.db) : "out of memory";
    return false;
  }
  sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main");
  if (backup == nullptr) {
    *error = sqlite3_errmsg(to.db);
    return false;
  }
  int step = sqlite3_backup_step(backup, -1);
  int finish = sqlite3_backup_finish(backup);
  // A busy or locked step is not repeated by the finish call, so both results are checked and the
  // step's error is reported first.
  if (step != SQLITE_DONE || finish != SQLITE_OK) {
    *error = sqlite3_errstr(step != SQLITE_DONE ? step : finish);
    return false;
  }
  return true;
}
