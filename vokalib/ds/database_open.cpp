// Opening and closing database files: checking that a file is ours before
// anything is written to it, sharing one connection between ids that open
// the same file, a private copy for a file the user may not write, the
// password question and the durability setting.
#include "vokalib/ds/database_upgrade.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/password_hash.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/search/query_structures.h"
#include "vokalib/search/stored_targets.h"
#include "vokalib/sort/sort_roles.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/remote/remote_definition.h"
#include "vokalib/remote/public_raf.h"
#include "vokalib/remote/remote_link.h"
#include "vokalib/store/schema.h"
#include "vokalib/store/sqlite/sqlite_connection.h"

#include "core/files/file_lock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Compares 16 bytes although the text has 15 characters: the closing zero belongs to SQLite's file
// header too. A file shorter than that, an empty one included, is turned down. The file is only
// read, so a foreign file stays unchanged.
bool LooksLikeSqlite(const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  char header[16] = {};
  size_t read = std::fread(header, 1, sizeof header, file);
  std::fclose(file);
  return read == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0;
}

// Overwrites the target, and removes it again if the copy fails, so no half-written file is left.
bool CopyFile(const std::string& from, const std::string& to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  FILE* out = std::fopen(to.c_str(), "wb");
  bool ok = out != nullptr;
  char buffer[65536];
  size_t n;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = std::fwrite(buffer, 1, n, out) == n;
  std::fclose(in);
  // Buffered bytes may reach the disk only at the close, so a full disk can first show here and
  // must count as a failed copy.
  if (out && std::fclose(out) != 0) ok = false;
  if (!ok) std::remove(to.c_str());
  return ok;
}

// SQLite keeps its log and shared memory beside the database under these names. The callers close
// the connection first; files that do not exist are passed over.
void RemoveWorkingCopy(const std::string& path) {
  std::remove(path.c_str());
  std::remove((path + "-wal").c_str());
  std::remove((path + "-shm").c_str());
}

// SQLite's quick check of every page; the first fault it names.
bool PagesAreWhole(StoreConnection* connection, std::string* fault) {
  std::unique_ptr<StoreStatement> check;
  if (connection->Prepare("PRAGMA quick_check(1)", &check) != kStoreOk || check->Step() != kStoreRow) {
    *fault = connection->ErrorText();
    return false;
  }
  *fault = check->ColumnText(0);
  // A sound file gives one row that says "ok". Any other text is the fault, which OpenFile puts
  // into its message.
  return *fault == "ok";
}

// With no stored password, or an empty one, the file opens without a question. Otherwise the
// status callback must answer 1, a response must have been given, and it must match the stored
// value.
bool AskPassword(StoreConnection* connection) {
  std::string stored;
  if (!GetMeta(connection, "password", &stored) || stored.empty()) return true;
  int32_t answer = DSReportStatus(kStatusAskPassword, 0, 0);
  bool ok = answer == 1 && UserResponseGiven() && CheckDatabasePassword(UserResponse(), stored);
  // Cleared whether or not it was right, so that the typed password does not stay behind for a
  // later question.
  ClearUserResponse();
  if (!ok) SetDSError(kDSErrRefused, 11, "The password is not correct.");
  return ok;
}

// Opens a file that no session uses yet and returns it ready for use, or null with the error set.
// The order matters: damage is looked for before the schema is read, the password is asked before
// the upgrade writes anything, and the remote link comes last, on an upgraded file.
std::shared_ptr<DatabaseFile> OpenFile(const std::string& canonical) {
  auto file = std::make_shared<DatabaseFile>();
  file->path = canonical;
  file->workingPath = canonical;
  if (QELFileLocked(canonical.c_str())) {
    // A file the user may not write is used as a private temporary copy:
    // changes live for the session and the file stays as it was.
    char pattern[] = "/tmp/voka_dbXXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0) {
      SetDSError(kDSErrFile, 3, "A working copy of the read-only database cannot be made.");
      return nullptr;
    }
    // mkstemp leaves the new file open, but only its unique name is needed; CopyFile opens it
    // again by name.
    close(fd);
    if (!CopyFile(canonical, pattern)) {
      std::remove(pattern);
      SetDSError(kDSErrFile, 3, "A working copy of the read-only database cannot be made.");
      return nullptr;
    }
    // Only workingPath moves to the copy. The path stays that of the user's file, so sharing and
    // the reported names still go by the original.
    file->workingPath = pattern;
    file->privateCopy = true;
  }
  // A write-ahead log left behind means the last program using the file
  // did not end cleanly (or is still running): the file is checked before
  // use, which costs one pass over its pages.
  struct stat wal {};
  // This has to be looked at before the connection is opened, because SQLite may then create or
  // use the log itself. An empty log counts as a clean end.
  bool unclean = stat((file->workingPath + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
  std::string error;
  if (OpenSqliteConnection(file->workingPath.c_str(), kSqliteOpenExisting, &file->connection, &error) !=
      kStoreOk) {
    SetDSError(kDSErrFile, 4, "The database cannot be opened: " + error);
    if (file->privateCopy) RemoveWorkingCopy(file->workingPath);
    return nullptr;
  }
  if (unclean && !PagesAreWhole(file->connection.get(), &error)) {
    SetDSError(kDSErrFile, 16, "The database is damaged and was not opened (" + error +
                                   "); open a copy saved before the damage.");
    file->connection.reset();
    if (file->privateCopy) RemoveWorkingCopy(file->workingPath);
    return nullptr;
  }
  std::string why;
  SchemaCheck check = LoadSchema(file->connection.get(), &file->definition, &file->version, &why);
  if (check == kSchemaNewer) ReportNewerDatabase(file->path);
  if (check != kSchemaOk || !AskPassword(file->connection.get())) {
    // Only a schema fault is reported here. A refused password has already set its own error,
    // which this would overwrite. The code is 10 plus the check result, so it tells the causes
    // apart.
    if (check != kSchemaOk) SetDSError(kDSErrFile, 10 + check, "The database cannot be opened: " + why + ".");
    file->connection.reset();
    if (file->privateCopy) RemoveWorkingCopy(file->workingPath);
    return nullptr;
  }
  // Taken before UpgradeDatabase raises file->version, so that DSGetOriginalVersion can still tell
  // what the file was when opened.
  file->originalVersion = file->version;
  StoreConnection* connection = file->connection.get();
  std::string logging;
  // Only a stored "1" asks for FULL, which syncs the log at each commit. Anything else gives
  // NORMAL, where a power failure may lose the latest commits of a write-ahead database but leaves
  // it consistent.
  bool full = GetMeta(connection, "logging", &logging) && logging == "1";
  if (connection->Execute(full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL") != kStoreOk) {
    EngineError(connection, 5, "The database cannot be opened");
    return nullptr;
  }
  connection->SetBusyHandler(&LayerBusyPoll, nullptr);
  if (!UpgradeDatabase(file.get())) {
    file->connection.reset();
    if (file->privateCopy) RemoveWorkingCopy(file->workingPath);
    return nullptr;
  }
  // A remote database's file names the server; the records are there.
  if (IsRemoteDefinition(connection) && !OpenRemoteDatabase(file.get())) {
    file->connection.reset();
    file->local.reset();
    if (file->privateCopy) RemoveWorkingCopy(file->workingPath);
    return nullptr;
  }
  return file;
}

// A new session starts with all records as its list. The id settles equal positions, so the order
// is the same each time: id 7 at position 2, id 3 at 2 and id 9 at 1 give 9, 3, 7.
void LoadHitListOfAllRecords(Session* session) {
  session->hitList.clear();
  std::unique_ptr<StoreStatement> statement;
  StoreConnection* connection = session->file->connection.get();
  if (connection->Prepare("SELECT id FROM g0 ORDER BY pos, id", &statement) != kStoreOk) {
    EngineError(connection, 7, "The records cannot be read");
    return;
  }
  StoreResult step;
  while ((step = statement->Step()) == kStoreRow) session->hitList.push_back(statement->ColumnInt(0));
  if (step != kStoreDone) EngineError(connection, 7, "The records cannot be read");
  session->haveList = true;
}

}  // namespace

// Adds ".db" only if the last part of the path has no dot. "/data.v2/lab" becomes
// "/data.v2/lab.db", while "lab.old" and a path ending in a slash stay as they are.
void DSQualifyDBName(const char* name, char* path, int32_t size) {
  std::string text = name ? name : "";
  size_t slash = text.find_last_of('/');
  std::string base = slash == std::string::npos ? text : text.substr(slash + 1);
  if (!base.empty() && base.find('.') == std::string::npos) text += ".db";
  // A size of 0 or less is taken as 260, so such a caller must supply a buffer that large.
  CopyOut(path, size > 0 ? size : 260, text);
}

// Returns the id of a new session, or -1 with the error set. Each open gets its own session with
// its own list, while all sessions of one path share a DatabaseFile.
int32_t DSOpen(const char* path) {
  ClearDSError();
  if (!path || !*path) {
    SetDSError(kDSErrArgument, 1, "No database file was named.");
    return -1;
  }
  char resolved[PATH_MAX];
  // Resolves links and relative parts, so that different spellings of one file find the same
  // shared entry. It also fails for a file that does not exist, so nothing is created here.
  if (!realpath(path, resolved)) {
    SetDSError(kDSErrFile, 1, std::string("The database file ") + path + " does not exist.");
    return -1;
  }
  std::string canonical = resolved;
  // A file that is already open skips the header check, the password question and the upgrade.
  std::shared_ptr<DatabaseFile> file = SharedFileFor(canonical);
  if (!file) {
    if (!LooksLikeSqlite(canonical.c_str())) {
      SetDSError(kDSErrFile, 2, "The file is not a database of this program.");
      return -1;
    }
    file = OpenFile(canonical);
    if (!file) return -1;
    RememberSharedFile(file, canonical);
  }
  auto session = std::make_unique<Session>();
  session->file = file;
  // Each session counts once; DSClose takes it off again and shuts the file when the count reaches
  // 0.
  ++file->users;
  session->cursor[0] = 1;
  LoadHitListOfAllRecords(session.get());
  bool first = file->users == 1;
  // Read before the new session is registered, so that a failed copy of the shared objects can
  // make the former database current again.
  int32_t previous = DSGetCurDBID();
  int32_t id = RegisterSession(std::move(session));
  // The group's shared objects join the user's at the first open; the
  // questions about them may rename the user's objects, so the new
  // database is current meanwhile.
  if (first && file->remote && !CopyPublicObjects(FindSession(id))) {
    DSClose(id);
    SetCurrentSession(previous);
    return -1;
  }
  return id;
}

int32_t DSClose(int32_t id) {
  Session* session = FindSession(id);
  if (!session) {
    SetDSError(kDSErrArgument, 1, "That database is not open.");
    return 0;
  }
  // Holds the file beyond DropSession, since the lines after it still need the connection and the
  // user count.
  std::shared_ptr<DatabaseFile> file = session->file;
  // Records added and never saved go with the session.
  DropNewEntries(session);
  SrtForgetDatabaseRoles(id);
  DropSession(id);
  // Other sessions still use the connection, so nothing more is closed.
  if (--file->users > 0) return 1;
  ForgetSharedFile(file->path);
  ForgetStoredTargets();
  // The last close folds the write-ahead log back into the file.
  if (file->connection) file->connection->Checkpoint();
  if (file->local) file->local->Checkpoint();
  file->connection.reset();
  file->local.reset();
  file->remote.reset();
  // Comes after the connections are closed. The changes made in the copy go with it.
  if (file->privateCopy) RemoveWorkingCopy(file->workingPath);
  return 1;
}

// Each session goes through DSClose, so every file gets its last-close work before the caches
// shared by all databases are emptied.
void DSEnd() {
  for (int32_t id : SessionIds()) DSClose(id);
  SrtForgetAllRoles();
  ForgetQueryStructures();
  ForgetStoredTargets();
  DSInit(0, nullptr);
}

// Compares resolved paths, as DSOpen does, and gives the first id found. A name that does not
// resolve to an existing file gives -1.
int32_t DSAlreadyOpen(const char* name) {
  char resolved[PATH_MAX];
  if (!name || !realpath(name, resolved)) return -1;
  for (int32_t id : SessionIds())
    if (FindSession(id)->file->path == resolved) return id;
  return -1;
}

int32_t DSDBIsDuplicateOpen() {
  Session* session = CurrentSession();
  return session && session->file->users > 1 ? 1 : 0;
}

int32_t DSRemote() {
  Session* session = CurrentSession();
  return session && session->file->remote ? 1 : 0;
}

int32_t DSRemoteID() {
  Session* session = CurrentSession();
  return session && session->file->remote ? session->file->remote->hostId : -1;
}

int32_t DSLocalFileIsWriteable() {
  Session* session = CurrentSession();
  return session && !session->file->privateCopy ? 1 : 0;
}

int32_t DSGetVersion() {
  Session* session = CurrentSession();
  return session ? session->file->version : 0;
}

int32_t DSGetOriginalVersion() {
  Session* session = CurrentSession();
  return session ? session->file->originalVersion : 0;
}

// Gives the user's own file even when a private copy is in use, and an empty string when no
// database is current.
void DSGetDbPath(char* buffer, int32_t size) {
  Session* session = CurrentSession();
  CopyOut(buffer, size, session ? session->file->path : std::string());
}

void DSGetDbName(char* buffer, int32_t size) {
  Session* session = CurrentSession();
  std::string name;
  if (session) {
    name = session->file->path;
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
  }
  CopyOut(buffer, size, name);
}
