/*
 * Copies the current session's local database into another file through the SQLite backup, and
 * answers 0 without a session, for a missing or remote file and for an empty target name.
 */
#include "vokalib/ds/ds_backup.h"

#include "vokalib/ds/session_state.h"
#include "vokalib/store/sqlite/sqlite_backup.h"

#include <string>

int32_t DSCopyDatabaseFile(const char* target) {
  Session* session = CurrentSession();
  if (session == nullptr) return 0;
  DatabaseFile* file = session->file.get();
  if (file == nullptr || file->remote) {
    SetDSError(kDSErrRefused, 1, "Only a local database file can be copied.");
    return 0;
  }
  if (target == nullptr || *target == '\0') {
    SetDSError(kDSErrArgument, 2, "The copy needs a file name.");
    return 0;
  }
  // A database that has a working file is copied from that one, otherwise from its own path.
  const std::string& source = file->workingPath.empty() ? file->path : file->workingPath;
  std::string error;
  if (!SqliteBackupFile(source, target, &error)) {
    SetDSError(kDSErrFile, 3, "The database could not be copied to " + std::string(target) + ": " + error);
    return 0;
  }
  ClearDSError();
  return 1;
}
