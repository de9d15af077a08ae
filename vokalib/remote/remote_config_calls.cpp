// The configuration calls of a closed remote database's file: its
// connection block, Hview or SQL statement, and public remote-access file.
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/remote/connection_block.h"
#include "vokalib/remote/remote_definition.h"
#include "vokalib/remote/remote_link.h"
#include "vokalib/store/sqlite/sqlite_connection.h"

#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

// Reads and changes the meta rows of a remote database's local file without connecting to its
// server. A getter loads the definition through ReadConfig into a ConfigFile on its stack and
// copies fields out. A setter loads it the same way, changes it in memory and saves it through
// WriteConfig in one transaction; given a local file, it turns ReadConfig's silent false into
// error 12. DSOpenWithFullInfo stands apart: it builds a block in memory and hands it over for one
// open.
constexpr int32_t kTextSize = 1000;
constexpr int32_t kAccessSize = 80;
constexpr int32_t kPathSize = 260;

// The connection stays open beside the definition, so WriteConfig saves to the file the definition
// was read from; both go when the call returns.
struct ConfigFile {
  std::unique_ptr<StoreConnection> connection;
  RemoteDefinition definition;
};

// Opens a database file and reads its remote definition. A file that is
// ours but local answers false with no error pending; a missing or foreign
// file, or a damaged definition, answers false with one.
bool ReadConfig(const char* path, ConfigFile* file) {
  // Cleared first because the setters use DSPeekError to tell a local file from a failure; an
  // older error left pending would hide their error 12.
  ClearDSError();
  if (!path || !*path || access(path, R_OK) != 0) {
    SetDSError(kDSErrFile, 1, std::string("The database file ") + (path ? path : "") + " does not exist.");
    return false;
  }
  std::string error;
  if (OpenSqliteConnection(path, kSqliteOpenExisting, &file->connection, &error) != kStoreOk) {
    SetDSError(kDSErrFile, 4, "The database cannot be opened: " + error);
    return false;
  }
  if (!IsRemoteDefinition(file->connection.get())) return false;
  if (!ReadRemoteDefinition(file->connection.get(), &file->definition, &error)) {
    SetDSError(kDSErrFile, 13, "The database cannot be opened: " + error + ".");
    return false;
  }
  return true;
}

// Expects a file ReadConfig has loaded. WriteAllowed is asked before the transaction begins, so a
// refusal touches no rows.
bool WriteConfig(ConfigFile* file) {
  StoreConnection* connection = file->connection.get();
  if (!WriteAllowed()) return false;
  if (connection->Begin() != kStoreOk || WriteRemoteDefinition(connection, file->definition) != kStoreOk ||
      connection->Commit() != kStoreOk) {
    // The report is made from the connection before Rollback runs on it and can replace the
    // failure it holds.
    EngineError(connection, 6, "The configuration cannot be saved");
    connection->Rollback();
    return false;
  }
  return true;
}

// A null block means "keep the stored one" and succeeds. Another block must carry the mark and be
// kConnBlockSize bytes long, as that many are copied whatever the caller's buffer holds.
bool TakeBlock(DSConnBlock block, ConfigFile* file) {
  if (!block) return true;
  if (!IsConnBlock(block)) {
    SetDSError(kDSErrArgument, 2, "That is not a connection block.");
    return false;
  }
  const unsigned char* bytes = static_cast<const unsigned char*>(block);
  file->definition.block.assign(bytes, bytes + kConnBlockSize);
  return true;
}

void GiveBlock(const ConfigFile& file, DSConnBlock block) {
  // ReadRemoteDefinition has already refused a block of another size, so the fixed-length copy
  // stays inside the vector.
  if (block) std::memcpy(block, file.definition.block.data(), kConnBlockSize);
}

}  // namespace

int32_t DSGetRemoteConfig(const char* name, char* text, DSConnBlock block) {
  ConfigFile file;
  if (!ReadConfig(name, &file)) return 0;
  // For an SQL statement's file the text is left untouched and the answer is still 1.
  if (!file.definition.hview.empty()) CopyOut(text, kTextSize, file.definition.hview);
  else if (file.definition.sql.empty()) CopyOut(text, kTextSize, "");
  GiveBlock(file, block);
  return 1;
}

int32_t DSGetRemoteSQL(const char* name, char* text, char* accessName, DSConnBlock block) {
  ConfigFile file;
  if (!ReadConfig(name, &file)) return 0;
  // An Hview's file leaves the text as DSGetRemoteConfig gave it.
  if (!file.definition.sql.empty()) CopyOut(text, kTextSize, file.definition.sql);
  // An Hview's file without a statement gives an empty access name, even if a row for one is
  // stored.
  CopyOut(accessName, kAccessSize, file.definition.sql.empty() ? "" : file.definition.accessName);
  GiveBlock(file, block);
  return 1;
}

int32_t DSSetRemoteConfig(const char* path, const char* text, DSConnBlock block) {
  ConfigFile file;
  if (!ReadConfig(path, &file)) {
    if (!DSPeekError()) SetDSError(kDSErrRefused, 12, "The database is not a remote database.");
    return 0;
  }
  std::string hview = text ? text : "";
  // An empty name passes and clears the stored Hview; the check is for names that would be sent to
  // a server.
  if (!hview.empty() && !IsValidHviewName(hview)) {
    SetDSError(kDSErrArgument, 3, "An Hview name is letters, digits and '_', at most 31 characters.");
    return 0;
  }
  if (!TakeBlock(block, &file)) return 0;
  file.definition.hview = hview;
  return WriteConfig(&file) ? 1 : 0;
}

int32_t DSSetRemoteSQL(const char* path, const char* text, const char* accessName, DSConnBlock block) {
  ConfigFile file;
  if (!ReadConfig(path, &file)) {
    if (!DSPeekError()) SetDSError(kDSErrRefused, 12, "The database is not a remote database.");
    return 0;
  }
  if (!TakeBlock(block, &file)) return 0;
  file.definition.sql = text ? text : "";
  // A null statement drops the access name too, since the name is shown for the statement.
  file.definition.accessName = text && accessName ? accessName : "";
  // Leaves room for the terminator in the 80-byte buffer DSGetRemoteSQL fills: a name of 80
  // characters is cut to 79, one of 79 is kept whole.
  if (file.definition.accessName.size() >= static_cast<size_t>(kAccessSize))
    file.definition.accessName.resize(kAccessSize - 1);
  return WriteConfig(&file) ? 1 : 0;
}

int32_t DSGetPublicRAFname(const char* path, char* name) {
  ConfigFile file;
  // Emptied before the read, so a failure does not leave the caller's old text looking like an
  // answer.
  CopyOut(name, kPathSize, "");
  if (!ReadConfig(path, &file)) return 0;
  CopyOut(name, kPathSize, file.definition.publicRaf);
  return 1;
}

int32_t DSSetPublicRAFname(const char* path, const char* name) {
  ConfigFile file;
  if (!ReadConfig(path, &file)) {
    if (!DSPeekError()) SetDSError(kDSErrRefused, 12, "The database is not a remote database.");
    return 0;
  }
  file.definition.publicRaf = name ? name : "";
  return WriteConfig(&file) ? 1 : 0;
}

namespace {

// Node, service, user, address and port into a block, its type kept (a
// block never chosen becomes TCP/IP).
bool FillBlock(DSConnBlock block, int32_t type, const char* node, const char* service, const char* user,
               const char* address, const char* port) {
  int32_t status = 0;
  if (type == kConnNotChosen) type = kConnTcpIp;
  if (!DSSetConnBlock(block, type, node, service, user, &status)) return false;
  if (address) DSSetConnBlockTCPIPAddress(block, address);
  if (port) DSSetConnBlockTCPPort(block, port);
  return true;
}

}  // namespace

int32_t DSSetRemoteDbConnection(const char* path, const char* node, const char* service, const char* user,
                                const char*, const char* address, const char* port) {
  ConfigFile file;
  if (!ReadConfig(path, &file)) {
    if (!DSPeekError()) SetDSError(kDSErrRefused, 12, "The database is not a remote database.");
    return 0;
  }
  void* block = file.definition.block.data();
  // Holds the stored values that stand in for null arguments: with node null and service "5433",
  // the old node is written back beside the new service.
  char keptNode[33], keptService[33], keptUser[33];
  int32_t type = DSGetConnBlock(block, keptNode, keptService, keptUser, 0);
  if (!FillBlock(block, type, node ? node : keptNode, service ? service : keptService, user ? user : keptUser,
                 address, port))
    return 0;
  return WriteConfig(&file) ? 1 : 0;
}

int32_t DSSetHviewNameInRAF(const char* path, const char* hview) {
  ConfigFile file;
  if (!ReadConfig(path, &file)) {
    if (!DSPeekError()) SetDSError(kDSErrRefused, 12, "The database is not a remote database.");
    return 0;
  }
  // The file is read a second time in there; passing the stored block back keeps the connection as
  // it was while the name changes.
  return DSSetRemoteConfig(path, hview, file.definition.block.data());
}

int32_t DSGetHviewNameFromRAF(const char* path, char* hview, int32_t size) {
  ConfigFile file;
  CopyOut(hview, size, "");
  // An SQL statement's file answers 0 with no error pending, unlike a file that cannot be read.
  if (!ReadConfig(path, &file) || file.definition.hview.empty()) return 0;
  CopyOut(hview, size, file.definition.hview);
  return 1;
}

int32_t DSOpenWithFullInfo(const char* path, int32_t protocol, const char* node, const char* user,
                           const char* password, const char* service, const char* address, const char* port) {
  std::vector<unsigned char> block(kConnBlockSize);
  DSInitConnBlock(block.data());
  // A failure here returns before anything is handed over, so there is nothing to forget.
  if (!FillBlock(block.data(), protocol, node, service, user, address, port)) return -1;
  HandConnection(block, password ? password : "");
  int32_t id = DSOpen(path);
  // Runs whether or not the open succeeded; otherwise the next remote open would take this block
  // and password in place of its own.
  ForgetHandedConnection();
  return id;
}
