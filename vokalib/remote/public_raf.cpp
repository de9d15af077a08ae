// Copying the public remote-access file's objects in at open.
#include "vokalib/remote/public_raf.h"

#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/object_store.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/remote/remote_link.h"
#include "vokalib/store/schema.h"
#include "vokalib/store/sqlite/sqlite_connection.h"

#include <unistd.h>

namespace {

// The public file's objects; it is outside input, so names and types are
// checked as the object calls check them.
bool ReadPublicObjects(const std::string& path, std::vector<StoredObject>* objects) {
  std::unique_ptr<StoreConnection> connection;
  std::string error;
  Definition definition;
  int32_t version = 0;
  // access comes first, so a missing or unreadable path is turned away before SQLite opens it.
  // After that the file must also load as a database with a known schema.
  if (access(path.c_str(), R_OK) != 0 ||
      OpenSqliteConnection(path.c_str(), kSqliteOpenExisting, &connection, &error) != kStoreOk ||
      LoadSchema(connection.get(), &definition, &version, &error) != kSchemaOk) {
    SetDSError(kDSErrFile, 40, "The public remote-access file " + path + " cannot be read.");
    return false;
  }
  std::unique_ptr<StoreStatement> statement;
  if (connection->Prepare("SELECT type, name, descr, data FROM objects ORDER BY seq", &statement) != kStoreOk)
    return EngineError(connection.get(), 40, "The public remote-access file cannot be read");
  StoreResult step;
  while ((step = statement->Step()) == kStoreRow) {
    StoredObject object;
    object.type = static_cast<int32_t>(statement->ColumnInt(0));
    object.name = statement->ColumnText(1);
    object.description = statement->ColumnText(2);
    int32_t size = 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(statement->ColumnBlob(3, &size));
    // A NULL blob leaves the bytes empty; the object is still kept.
    if (bytes) object.bytes.assign(bytes, bytes + size);
    // An unfit row is passed over without an error, so it does not stop the opening. Types of 0
    // and below pass.
    if (object.name.empty() || object.name.size() > kDSObjNameMax || object.type > 0) continue;
    objects->push_back(object);
  }
  // A read that broke off gives false, so a partial list is not copied.
  if (step != kStoreDone) return EngineError(connection.get(), 40, "The public remote-access file cannot be read");
  return true;
}

}  // namespace

bool CopyPublicObjects(Session* session) {
  const std::string& path = session->file->remote->definition.publicRaf;
  if (path.empty()) return true;
  std::vector<StoredObject> objects;
  // The list is read whole, and the public file closed again, before any object of the user's is
  // touched.
  if (!ReadPublicObjects(path, &objects)) return false;
  bool asked = false;
  for (const StoredObject& object : objects) {
    int32_t number = ObjectNumber(session, object.type, object.name);
    if (number >= 0) {
      ObjectRef mine;
      if (!ObjectAt(session, number, &mine, true)) return false;
      // Same bytes and description: there is nothing to store and nothing to ask.
      if (mine.object.bytes == object.bytes && mine.object.description == object.description) continue;
      // Reported once, before the first question, and not at all without a conflict.
      if (!asked) DSReportStatus(kStatusRafBegin, 0, 0);
      asked = true;
      // The flag is up only while the question is out. An answer other than 1 ends the copying,
      // and objects stored earlier in the loop are not taken back here.
      SetObjectQuestionOpen(true);
      int32_t answer = DSReportStatus(kStatusRafConflict, number, 0);
      SetObjectQuestionOpen(false);
      if (answer != 1) {
        SetDSError(kDSErrInterrupted, 41, "The opening was cancelled.");
        return false;
      }
    }
    // Stores, or replaces the user's object when it kept its name.
    if (StoreObject(session, object.type, object.name, false, object.bytes, object.description) < 0) return false;
  }
  return true;
}
