// Open sessions, the current-database stack, errors and the callback flag.
#include "vokalib/ds/session_state.h"
#include "vokalib/ds/status_codes.h"

#include "vokalib/ds/ds_session.h"
#include "vokalib/remote/host_errors.h"
#include "vokalib/remote/remote_link.h"

#include <map>
#include <memory>
#include <vector>

namespace {

// One static object holds the state that all calls below share. Registering a session makes it
// current, and CurrentSession turns the current id back into a pointer, reconnecting a lost remote
// link on the way. Failures are written to one error slot, where the latest replaces the one
// before, until it is read or cleared. Reports run through DSReportStatus into the installed
// callback, which may leave an answer with DSSetUserResponse; while it runs, the write checks
// refuse changes.
struct LayerState {
  std::map<int32_t, std::unique_ptr<Session>> sessions;
  // Weak references let sessions share an open file without this map keeping it open: once the
  // last owner is gone, the lookup yields null.
  std::map<std::string, std::weak_ptr<DatabaseFile>> files;
  int32_t nextId = 1;
  // Ids start at 1, so -1 can stand for no current database here and in the stack.
  int32_t current = -1;
  std::vector<int32_t> stack;
  int32_t errorMajor = 0;
  int32_t errorMinor = 0;
  std::string errorText;
  DSStatusProc baseCallback = nullptr;
  DSStatusProc callback = nullptr;
  int32_t callbackDepth = 0;
  std::string response;
  bool responseGiven = false;
  std::string statusText;
  bool objectQuestion = false;
};

LayerState& State() {
  static LayerState state;
  return state;
}

}  // namespace

Session* FindSession(int32_t id) {
  auto it = State().sessions.find(id);
  return it == State().sessions.end() ? nullptr : it->second.get();
}

Session* CurrentSession() {
  Session* session = FindSession(State().current);
  if (!session) {
    SetDSError(kDSErrArgument, 1, "No database is open.");
    return nullptr;
  }
  // A remote database whose connection broke connects again once, on the
  // first call after the loss; the session's hit list and pending values
  // were never on the server.
  DatabaseFile* file = session->file.get();
  StoreConnection* server = ServerConnection(file);
  // While a reconnect is running the loss is ignored, so calls made from within it get the session
  // instead of starting a second reconnect.
  if (server && server->IsLost() && !file->remote->reconnecting && !ReconnectRemote(file)) return nullptr;
  return session;
}

void SetDSError(int32_t major, int32_t minor, const std::string& text) {
  State().errorMajor = major;
  State().errorMinor = minor;
  State().errorText = text;
}

void DatabaseFullError(int32_t minor, const std::string& what) {
  // The user hears of a full disk at once; the write that met it was
  // rolled back or is about to be, so nothing half-written stays.
  SetDSError(kDSErrEngine, minor, what + ": the database or the disk is full");
  // The error is set before the report, so the callback can already peek at its text.
  DSReportStatus(kStatusDatabaseFull, 100, 0);
}

bool DamageError(StoreConnection* connection, int32_t minor, const std::string& what) {
  std::string fault;
  if (connection->Dialect() == kStoreDialectSqlite) {
    std::unique_ptr<StoreStatement> check;
    // The argument 1 stops SQLite's check at the first problem; a sound file gives the single row
    // "ok", which is left out of the message below.
    if (connection->Prepare("PRAGMA quick_check(1)", &check) == kStoreOk && check->Step() == kStoreRow)
      fault = check->ColumnText(0);
    else
      fault = connection->ErrorText();
  }
  std::string text = what + ": the database is damaged";
  if (!fault.empty() && fault != "ok") text += " (" + fault + ")";
  SetDSError(kDSErrFile, minor, text);
  // The callback takes no string, so the text is parked here for DSStatusText to return during the
  // report and emptied afterwards.
  SetStatusText(text);
  DSReportStatus(kStatusText, 0, 0);
  SetStatusText("");
  // The report may have been answered with calls that cleared the error.
  SetDSError(kDSErrFile, minor, text);
  return false;
}

namespace {

// The open file whose server this connection is, null for a local one.
DatabaseFile* RemoteFileOf(StoreConnection* connection) {
  for (const auto& entry : State().sessions) {
    DatabaseFile* file = entry.second->file.get();
    if (ServerConnection(file) == connection) return file;
  }
  return nullptr;
}

}  // namespace

// Always returns false, so a caller can return its result directly. Remote connections are sorted
// out first and never reach the full or damage tests, which serve local files.
bool EngineError(StoreConnection* connection, int32_t minor, const char* what) {
  if (DatabaseFile* remote = RemoteFileOf(connection)) {
    if (connection->IsLost()) {
      SetDSError(kDSErrEngine, minor, std::string(what) + ": the connection with the host was lost");
      ReportConnectionLost(remote);
      return false;
    }
    SetDSError(kDSErrEngine, minor, std::string(what) + ": " + connection->ErrorText());
    CollectHostMessages(connection, true);
    return false;
  }
  if (connection->LastFailureWasFull()) {
    DatabaseFullError(minor, what);
    return false;
  }
  if (connection->LastFailureWasDamage()) return DamageError(connection, minor, what);
  SetDSError(kDSErrEngine, minor, std::string(what) + ": " + connection->ErrorText());
  return false;
}

void ClearDSError() { SetDSError(0, 0, std::string()); }

bool InStatusCallback() { return State().callbackDepth > 0; }

bool WriteAllowed() {
  if (!InStatusCallback()) return true;
  SetDSError(kDSErrRefused, 2, "The database cannot be changed while a status message is answered.");
  return false;
}

void SetObjectQuestionOpen(bool open) { State().objectQuestion = open; }

// The open question is tested first because WriteAllowed sets an error when it refuses.
bool ObjectWriteAllowed() { return State().objectQuestion || WriteAllowed(); }

bool RecordWriteAllowed(Session* session) {
  if (!WriteAllowed()) return false;
  if (!session->file->readOnly) return true;
  SetDSError(kDSErrRefused, 3, "The records of an SQL statement's database cannot be changed.");
  return false;
}

const std::string& UserResponse() { return State().response; }
bool UserResponseGiven() { return State().responseGiven; }
void ClearUserResponse() {
  // The answer may be a password: its bytes do not stay in memory.
  for (char& c : State().response) *static_cast<volatile char*>(&c) = 0;
  // Clearing must follow the overwriting, since the loop covers only the string's current length.
  State().response.clear();
  State().responseGiven = false;
}

void CopyOut(char* buffer, int32_t size, const std::string& text) {
  if (!buffer) return;
  // A size of zero or less is taken as 32, so such a caller's buffer must hold 32 bytes.
  if (size <= 0) size = 32;
  size_t n = text.size();
  if (n > static_cast<size_t>(size - 1)) {
    n = static_cast<size_t>(size - 1);
    // Never leave half a UTF-8 character at the end.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  text.copy(buffer, n);
  buffer[n] = '\0';
}

std::shared_ptr<DatabaseFile> SharedFileFor(const std::string& canonicalPath) {
  auto it = State().files.find(canonicalPath);
  return it == State().files.end() ? nullptr : it->second.lock();
}

void RememberSharedFile(const std::shared_ptr<DatabaseFile>& file, const std::string& canonicalPath) {
  State().files[canonicalPath] = file;
}

void ForgetSharedFile(const std::string& canonicalPath) { State().files.erase(canonicalPath); }

int32_t RegisterSession(std::unique_ptr<Session> session) {
  int32_t id = State().nextId++;
  session->id = id;
  State().sessions[id] = std::move(session);
  State().current = id;
  return id;
}

void SetCurrentSession(int32_t id) { State().current = FindSession(id) ? id : -1; }

void DropSession(int32_t id) {
  // The map owns the session, so pointers obtained from FindSession or CurrentSession for this id
  // are dead after this.
  State().sessions.erase(id);
  if (State().current == id) State().current = -1;
  // Entries are blanked, not removed, so pushes and pops stay paired: dropping 2 turns the stack
  // 1, 2 into 1, -1, and the next pop leaves no current database.
  for (int32_t& entry : State().stack)
    if (entry == id) entry = -1;
}

std::vector<int32_t> SessionIds() {
  std::vector<int32_t> ids;
  for (const auto& entry : State().sessions) ids.push_back(entry.first);
  return ids;
}

// ---- the calls of the session family that only touch this state ----

int32_t DSInit(int32_t, DSStatusProc callback) {
  State().baseCallback = callback;
  State().callback = callback;
  return 1;
}

int32_t DSPushDB(int32_t id) {
  if (!FindSession(id)) {
    SetDSError(kDSErrArgument, 1, "That database is not open.");
    return 0;
  }
  // The saved id may itself be -1; the matching pop then restores "none open".
  State().stack.push_back(State().current);
  State().current = id;
  return 1;
}

int32_t DSPopDB() {
  if (State().stack.empty()) return 0;
  State().current = State().stack.back();
  State().stack.pop_back();
  return 1;
}

int32_t DSGetCurDBID() { return FindSession(State().current) ? State().current : -1; }

int32_t DSPeekError() { return State().errorMajor != 0 ? 1 : 0; }

// Reading consumes the error, even with a null buffer; DSPeekErrorText leaves it pending. The
// result tells whether there was text, so it is worked out before the clearing.
int32_t DSGetErrorText(char* buffer, int32_t size, int32_t* major, int32_t* minor) {
  if (major) *major = State().errorMajor;
  if (minor) *minor = State().errorMinor;
  bool hasText = !State().errorText.empty();
  CopyOut(buffer, size, State().errorText);
  ClearDSError();
  return hasText ? 1 : 0;
}

int32_t DSPeekErrorText(char* buffer, int32_t size) {
  CopyOut(buffer, size, State().errorText);
  return State().errorText.empty() ? 0 : 1;
}

// Old answers are wiped first, so a response seen afterwards belongs to this report. Depth is a
// counter, not a flag, because a callback may trigger another report, and writes must stay refused
// until the outermost one returns.
int32_t DSReportStatus(int32_t code, int32_t value, int32_t third) {
  DSStatusProc callback = State().callback;
  if (!callback) return 0;
  ClearUserResponse();
  ++State().callbackDepth;
  int32_t answer = callback(code, value, third);
  --State().callbackDepth;
  // A text handed over while the user cancelled is not an answer.
  if (answer != 1) ClearUserResponse();
  return answer;
}

int32_t DSStatus(int32_t code, int32_t value) { return DSReportStatus(code, value, 0); }
int32_t DSStatus2(int32_t code, int32_t value, int32_t third) { return DSReportStatus(code, value, third); }
DSStatusProc DSGetStatusCallback() { return State().callback; }

const char* DSStatusText() { return State().statusText.c_str(); }
void SetStatusText(const std::string& text) { State().statusText = text; }

// Returns the replaced callback so the caller can put it back later; the base callback from DSInit
// is unaffected.
DSStatusProc DSSetStatusCallback(DSStatusProc callback) {
  DSStatusProc previous = State().callback;
  State().callback = callback;
  return previous;
}

// Calls the base callback directly, without wiping the response or raising the depth. A
// replacement callback can thus pass a message on, and an answer given there survives.
int32_t DSGetBaseStatusCallback(int32_t code, int32_t value, int32_t third) {
  return State().baseCallback ? State().baseCallback(code, value, third) : 0;
}

void DSSetUserResponse(const char* text) {
  // Null is stored as an empty text but still counts as given, which keeps an empty answer
  // distinct from none.
  State().response = text ? text : "";
  State().responseGiven = true;
}
