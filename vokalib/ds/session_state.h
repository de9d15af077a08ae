// The layer's own state behind the data-source calls: the open sessions,
// the current-database stack, the pending error and the status callback.
// Internal to vokalib.
#pragma once

#include "vokalib/ds/ds_types.h"
#include "vokalib/store/database.h"

#include <string>

// The current session, or null with an argument error pending.
Session* CurrentSession();
Session* FindSession(int32_t id);
void SetDSError(int32_t major, int32_t minor, const std::string& text);
// Sets an engine error with the connection's text; answers false.
bool EngineError(StoreConnection* connection, int32_t minor, const char* what);
// The engine error of a full database or disk, told to the user with
// status 13 at 100 %; for callers that learnt of it before rolling back.
void DatabaseFullError(int32_t minor, const std::string& what);
// A read that met a damaged file: the engine's quick check names the first
// fault, the user hears it at once (status 16 with the text) and the error
// says what could not be done. Answers false.
bool DamageError(StoreConnection* connection, int32_t minor, const std::string& what);
void ClearDSError();
// True while the status callback runs; writes are refused then.
bool InStatusCallback();
// Refuses with an error when inside the callback; true when a write may go on.
bool WriteAllowed();
// While the user answers a question about an object (status 53) that
// object may be renamed or deleted from the callback.
void SetObjectQuestionOpen(bool open);
bool ObjectWriteAllowed();
// WriteAllowed, and refuses the records of a read-only remote database.
bool RecordWriteAllowed(Session* session);
// New entries wait in a transaction of their own until the flush: whether
// the session holds one, commit it (false with the error set), or roll it
// back and forget its entries.
bool HoldsNewEntries(Session* session);
bool CommitNewEntries(Session* session);
void DropNewEntries(Session* session);
// The user's text answer to the question the callback is being asked.
const std::string& UserResponse();
void ClearUserResponse();
bool UserResponseGiven();
// The text DSStatusText hands the callback while a status is reported.
void SetStatusText(const std::string& text);
// Copies text into an out buffer of size bytes, cut at a whole UTF-8
// character; size <= 0 means 32 bytes.
void CopyOut(char* buffer, int32_t size, const std::string& text);
// Opens or shares the connection of a file; the registry of open files.
std::shared_ptr<DatabaseFile> SharedFileFor(const std::string& canonicalPath);
void RememberSharedFile(const std::shared_ptr<DatabaseFile>& file, const std::string& canonicalPath);
void ForgetSharedFile(const std::string& canonicalPath);
int32_t RegisterSession(std::unique_ptr<Session> session);
void DropSession(int32_t id);
// Makes id (or none, -1) current without touching the push stack.
void SetCurrentSession(int32_t id);
// Every session id now open, in order.
std::vector<int32_t> SessionIds();
