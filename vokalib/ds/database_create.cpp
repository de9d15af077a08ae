// Creating a database: the field tree is collected in memory (root first as
// id 0, then in add order) and written at close, all in one transaction
// into a temporary file that then takes the target's name, so a failed
// creation leaves nothing. Also the durability and password settings of a
// file.
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/password_hash.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/ds/vocabulary_build.h"
#include "vokalib/remote/connection_block.h"
#include "vokalib/remote/remote_create.h"
#include "vokalib/store/schema.h"
#include "vokalib/store/sqlite/sqlite_connection.h"
#include "vokalib/store/vocabulary.h"

#include <cstdio>
#include <map>
#include <unistd.h>

namespace {

// What one handle collects between WSCreateOpen and WSCreateClose. Vocabularies are keyed by field
// id. The remote flag decides which way the close takes, and remoteDefinition counts only when it
// is set.
struct Creation {
  std::string path;
  std::string password;
  Definition definition;
  std::map<int32_t, Vocabulary> vocabularies;
  bool remote = false;
  RemoteDefinition remoteDefinition;
};

// Entries of a std::map keep their address while others are added, so a pointer from FindCreation
// holds until WSCreateClose erases that handle.
std::map<int32_t, Creation>& Creations() {
  static std::map<int32_t, Creation> creations;
  return creations;
}

Creation* FindCreation(int32_t handle) {
  auto it = Creations().find(handle);
  if (it != Creations().end()) return &it->second;
  SetDSError(kDSErrArgument, 1, "No database is being created with that handle.");
  return nullptr;
}

// On null the error is already set, by FindCreation for an unknown handle and here for an unknown
// field, so callers just return their failure value.
FieldDef* CreationField(int32_t handle, int32_t field) {
  Creation* creation = FindCreation(handle);
  if (!creation) return nullptr;
  FieldDef* def = creation->definition.Find(field);
  if (!def) SetDSError(kDSErrArgument, 2, "No such field in the new database.");
  return def;
}

// The lookup comes first because operator[] would add an entry for an unknown handle or field. A
// second vocabulary for the same field replaces the first.
int32_t SetVocabulary(int32_t handle, int32_t field, const Vocabulary& vocabulary) {
  if (!CreationField(handle, field)) return 0;
  Creations()[handle].vocabularies[field] = vocabulary;
  return 1;
}

// The error is recorded before the rollback, which is a further engine call and can replace the
// connection's last message. The result is always false, so a caller can return it directly.
bool Fail(StoreConnection* connection, const char* what) {
  EngineError(connection, 20, what);
  connection->Rollback();
  return false;
}

bool WriteNewDatabase(const Creation& creation, const std::string& path) {
  std::string error;
  std::unique_ptr<StoreConnection> connection;
  if (OpenSqliteConnection(path.c_str(), kSqliteCreate, &connection, &error) != kStoreOk) {
    SetDSError(kDSErrFile, 20, "The database cannot be created: " + error);
    return false;
  }
  // SQLite cannot switch to WAL inside a transaction, so this has to come before Begin.
  if (connection->Execute("PRAGMA journal_mode=WAL") != kStoreOk) return Fail(connection.get(), "Creating failed");
  if (connection->Begin() != kStoreOk) return Fail(connection.get(), "Creating failed");
  if (CreateSchema(connection.get(), creation.definition) != kStoreOk) return Fail(connection.get(), "Creating failed");
  for (const auto& entry : creation.vocabularies)
    if (WriteVocabulary(connection.get(), entry.first, entry.second) != kStoreOk)
      return Fail(connection.get(), "Creating failed");
  // Without a password no such entry is written. An empty hash counts as a failure, so a database
  // that was given a password is not created without one.
  if (!creation.password.empty()) {
    std::string hash = HashDatabasePassword(creation.password);
    if (hash.empty() || PutMeta(connection.get(), "password", hash) != kStoreOk)
      return Fail(connection.get(), "Creating failed");
  }
  if (connection->Commit() != kStoreOk) return Fail(connection.get(), "Creating failed");
  // After the commit, pages may still sit in the -wal file. WSCreateClose renames only the main
  // file and deletes the -wal, so the data has to be moved into the main file here.
  if (connection->Checkpoint() != kStoreOk) return Fail(connection.get(), "Creating failed");
  return true;
}

}  // namespace

int32_t WSCreateOpen(const char* path, const char* password) {
  ClearDSError();
  if (!path || !*path) {
    SetDSError(kDSErrArgument, 1, "No database file was named.");
    return -1;
  }
  // Handles count up from 1 and are not reused, so a closed handle cannot reach a later creation.
  // No file is touched yet; the path is only kept for the close.
  static int32_t next = 1;
  Creation creation;
  creation.path = path;
  creation.password = password ? password : "";
  int32_t handle = next++;
  Creations()[handle] = creation;
  return handle;
}

// The id is the number of fields so far, so the first call makes the root, whose parent is -1
// whatever was passed. A refused field is not stored and its id goes to the next one: if the third
// add is refused, the fourth gets id 2.
int32_t WSCreateAddField(int32_t handle, const char* name, int32_t type, int32_t length, int32_t parent, int32_t) {
  Creation* creation = FindCreation(handle);
  if (!creation) return -1;
  FieldDef field;
  field.id = static_cast<int32_t>(creation->definition.fields.size());
  field.name = name ? name : "";
  field.type = type;
  // Only type 1 keeps its length: type 1 with 40 stores 40, type 4 with 40 stores 0.
  field.length = type == 1 ? length : 0;
  field.parent = field.id == 0 ? -1 : parent;
  if (field.id >= kDSMaxFields) {
    SetDSError(kDSErrRefused, 3, "A database holds at most 1000 fields.");
    return -1;
  }
  // The root, id 0, is exempt from this type check.
  if (field.id > 0 && (!IsKnownFieldType(type) || type == 11)) {
    SetDSError(kDSErrArgument, 4, "That field type cannot be created.");
    return -1;
  }
  creation->definition.fields.push_back(field);
  return field.id;
}

int32_t WSCreateSetAlternateName(int32_t handle, int32_t field, const char* externalName) {
  FieldDef* def = CreationField(handle, field);
  if (!def) return 0;
  def->externalName = externalName ? externalName : "";
  return 1;
}

int32_t WSCreateSetLongVocab(int32_t handle, int32_t field, int32_t intMin, int32_t intMax, int32_t allowOverride) {
  return SetVocabulary(handle, field, RangeVocabulary(kVocabLong, intMin, intMax, allowOverride));
}

int32_t WSCreateSetRealVocab(int32_t handle, int32_t field, double realMin, double realMax, int32_t allowOverride) {
  return SetVocabulary(handle, field, RangeVocabulary(kVocabReal, realMin, realMax, allowOverride));
}

int32_t WSCreateSetTextVocab(int32_t handle, int32_t field, QELSTable textList, int32_t textAttribute,
                             int32_t allowOverride) {
  return SetVocabulary(handle, field, TextVocabulary(textList, textAttribute, allowOverride));
}

// The bounds come as pointers and a null one is passed on as 0.
int32_t WSCreateSetDateVocab(int32_t handle, int32_t field, const int32_t* dateMin, const int32_t* dateMax,
                             int32_t allowOverride) {
  return SetVocabulary(handle, field,
                       RangeVocabulary(kVocabDate, dateMin ? *dateMin : 0, dateMax ? *dateMax : 0, allowOverride));
}

// The handle is used up whether or not the creation succeeds, so after a failure the caller starts
// again with WSCreateOpen.
int32_t WSCreateClose(int32_t handle) {
  Creation* creation = FindCreation(handle);
  if (!creation) return 0;
  // Copied first, because erasing the handle destroys the entry that creation points to.
  Creation done = *creation;
  Creations().erase(handle);
  // A remote creation ends here, before the refusal of calculated fields and the temporary file,
  // which concern local databases only.
  if (done.remote) {
    bool ok = CreateRemoteDatabase(done.path, done.remoteDefinition, done.password, done.definition,
                                   done.vocabularies);
    WipeString(&done.password);
    return ok ? 1 : 0;
  }
  for (const FieldDef& field : done.definition.fields)
    if (field.type == kDSCalculated) {
      SetDSError(kDSErrRefused, 5, "Calculated fields need a remote database.");
      return 0;
    }
  std::string why;
  if (!ValidateDefinition(done.definition, &why)) {
    SetDSError(kDSErrRefused, 5, "The database cannot be created: " + why + ".");
    return 0;
  }
  // For data.db this is data.db.creating in the same folder, since a rename cannot cross file
  // systems. A leftover of that name is deleted so that the new database does not start from old
  // contents.
  std::string temporary = done.path + ".creating";
  std::remove(temporary.c_str());
  // WriteNewDatabase owns its connection, so the file is closed again before it is renamed.
  bool ok = WriteNewDatabase(done, temporary);
  if (ok && std::rename(temporary.c_str(), done.path.c_str()) != 0) {
    SetDSError(kDSErrFile, 21, "The new database cannot be put in place.");
    ok = false;
  }
  if (!ok) std::remove(temporary.c_str());
  // Done after success and failure alike; the results are ignored because these files need not
  // exist.
  std::remove((temporary + "-wal").c_str());
  std::remove((temporary + "-shm").c_str());
  return ok ? 1 : 0;
}

namespace {

// Overwrites the block and all three texts, so a later call of the other kind leaves nothing of
// the earlier one behind. The block's bytes are copied, and the caller's block is not needed after
// the return.
int32_t SetRemote(int32_t handle, const std::string& hview, const std::string& sql, const std::string& access,
                  void* block) {
  Creation* creation = FindCreation(handle);
  if (!creation) return 0;
  if (!block || !IsConnBlock(block)) {
    SetDSError(kDSErrArgument, 2, "That is not a connection block.");
    return 0;
  }
  const unsigned char* bytes = static_cast<const unsigned char*>(block);
  creation->remote = true;
  creation->remoteDefinition.block.assign(bytes, bytes + kConnBlockSize);
  creation->remoteDefinition.hview = hview;
  creation->remoteDefinition.sql = sql;
  creation->remoteDefinition.accessName = access;
  return 1;
}

}  // namespace

int32_t WSCreateRemoteDB(int32_t handle, const char* hviewText, void* block) {
  std::string hview = hviewText ? hviewText : "";
  if (!IsValidHviewName(hview)) {
    SetDSError(kDSErrArgument, 3, "An Hview name is letters, digits and '_', at most 31 characters.");
    return 0;
  }
  return SetRemote(handle, hview, "", "", block);
}

int32_t WSCreateSQLDB(int32_t handle, const char* sqlText, const char* accessName, void* block) {
  if (!sqlText || !*sqlText) {
    SetDSError(kDSErrArgument, 3, "No SQL statement was given.");
    return 0;
  }
  return SetRemote(handle, "", sqlText, accessName ? accessName : "", block);
}

int32_t DSGetLogging(int32_t) { return 0; }

// A null password leaves the stored one alone, an empty one stores an empty value, and other text
// stores its hash. Both settings share one transaction, so a failure changes neither.
int32_t DSSetDBLogging(const char* path, int32_t logging, const char* password) {
  ClearDSError();
  if (!WriteAllowed()) return 0;
  std::string error;
  std::unique_ptr<StoreConnection> connection;
  if (!path || OpenSqliteConnection(path, kSqliteOpenExisting, &connection, &error) != kStoreOk) {
    SetDSError(kDSErrFile, 4, "The database cannot be opened: " + error);
    return 0;
  }
  // The schema is loaded only to check the file before anything is written; the definition and
  // version are not used further.
  Definition definition;
  int32_t version = 0;
  std::string why;
  if (LoadSchema(connection.get(), &definition, &version, &why) != kSchemaOk) {
    SetDSError(kDSErrFile, 11, "The database cannot be opened: " + why + ".");
    return 0;
  }
  if (connection->Begin() != kStoreOk) return EngineError(connection.get(), 6, "The setting cannot be saved");
  bool ok = PutMeta(connection.get(), "logging", logging ? "1" : "0") == kStoreOk;
  if (ok && password) {
    std::string hash = *password ? HashDatabasePassword(password) : std::string();
    // An empty hash is accepted only for an empty password; for other text it means that hashing
    // failed.
    ok = (!*password || !hash.empty()) && PutMeta(connection.get(), "password", hash) == kStoreOk;
  }
  if (!ok || connection->Commit() != kStoreOk) {
    EngineError(connection.get(), 6, "The setting cannot be saved");
    connection->Rollback();
    return 0;
  }
  return 1;
}

// Answers -2 when the path is null, unreadable or cannot be opened. A database without the entry
// counts as 0, and only a stored "1" gives 1.
int32_t DSGetDBLogging(const char* path) {
  std::string error;
  std::unique_ptr<StoreConnection> connection;
  if (!path || access(path, R_OK) != 0 ||
      OpenSqliteConnection(path, kSqliteOpenExisting, &connection, &error) != kStoreOk)
    return -2;
  std::string logging;
  if (!GetMeta(connection.get(), "logging", &logging)) return 0;
  return logging == "1" ? 1 : 0;
}
