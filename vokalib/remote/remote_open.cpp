// Opening a remote database from its local file: connecting, choosing the
// Hview or reading the SQL statement's rows, and connecting again after the
// connection was lost.
#include "vokalib/remote/remote_link.h"

#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/remote/connection_block.h"
#include "vokalib/remote/host_lists.h"
#include "vokalib/remote/host_errors.h"
#include "vokalib/remote/host_temp_list.h"
#include "vokalib/remote/hview_schema.h"
#include "vokalib/remote/remote_connect.h"
#include "vokalib/store/schema.h"
#include "vokalib/store/sqlite/sqlite_connection.h"

#include "core/locale/date_time.h"
#include "core/memory/global_handle.h"

#include <cstdio>
#include <cstring>

namespace {

int32_t NextHostId() {
  static int32_t next = 1;
  return next++;
}

struct HandedConnection {
  bool set = false;
  std::vector<unsigned char> block;
  std::string password;
};

HandedConnection& Handed() {
  static HandedConnection handed;
  return handed;
}

// A block that does not name the host is completed by the user: the
// program edits a copy of it in a global handle (status 19), and the
// completed block serves this open and its reconnections; the database
// file keeps the block it has. False when the user gave no host.
bool CompleteConnection(std::vector<unsigned char>* block) {
  if (block->size() < static_cast<size_t>(kConnBlockSize) || !IsConnBlock(block->data()) ||
      !ConnBlockNode(block->data()).empty())
    return true;
  QELGlobalHandle handle = qelGlobalAlloc(kConnBlockSize);
  void* bytes = handle != 0 ? QELGlobalLock(handle) : nullptr;
  if (bytes == nullptr) {
    if (handle != 0) qelGlobalFree(handle);
    return true;  // nothing to ask with: the connection says what is missing
  }
  std::memcpy(bytes, block->data(), kConnBlockSize);
  QELGlobalUnlock(handle);
  int32_t answer = DSReportStatus(kStatusNetworkConnection, static_cast<int32_t>(handle), 0);
  if (answer == 1 && (bytes = QELGlobalLock(handle)) != nullptr) {
    // Only a block is taken back: what the program left there must still
    // carry the block's mark.
    if (IsConnBlock(bytes)) std::memcpy(block->data(), bytes, kConnBlockSize);
    QELGlobalUnlock(handle);
  }
  qelGlobalFree(handle);
  return answer == 1;
}

bool Connect(RemoteLink* link, std::unique_ptr<StoreConnection>* server) {
  std::string error;
  std::vector<unsigned char> block = link->definition.block;
  std::string* password = nullptr;
  if (Handed().set) {
    // This open's own connection, kept for reconnecting; its password is
    // used once and wiped by the connecting.
    block = link->definition.block = Handed().block;
    password = &Handed().password;
  }
  if (!CompleteConnection(&block)) {
    if (password) WipeString(password);
    SetDSError(kDSErrRefused, 30, "No host was given; the connection was cancelled.");
    return false;
  }
  link->definition.block = block;
  if (RemoteConnect(block.data(), password, server, &error) != kStoreOk) {
    SetDSError(kDSErrRefused, 30, "The host refused the connection: " + error);
    return false;
  }
  // Another user's lock is waited for in steps, asking the user between.
  (*server)->SetBusyHandler(&LayerBusyPoll, nullptr);
  if (!link->definition.hview.empty() && !ChooseHview(server->get(), link->definition.hview)) {
    CollectHostMessages(server->get(), true);
    SetDSError(kDSErrEngine, 31, "The Hview cannot be chosen: " + (*server)->ErrorText());
    return false;
  }
  return true;
}

int32_t PackedDate(const std::string& text) {
  int year = 0, month = 0, day = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%d%c", &year, &month, &day, &tail) != 3) return 0;
  int32_t date = 0;
  return QELDatePack(&date, day, month, year) ? date : 0;
}

bool CopyRow(StoreStatement* from, StoreStatement* into, const SqlStatementView& view) {
  for (size_t i = 0; i < view.fields.size(); ++i) {
    const SqlViewField& field = view.fields[i];
    int index = static_cast<int>(i) + 1;
    if (from->ColumnType(field.column) == kStoreNull) {
      into->BindNull(index);
      continue;
    }
    switch (field.type) {
      case 3: into->BindInt(index, from->ColumnInt(field.column)); break;
      case 4: into->BindReal(index, from->ColumnReal(field.column)); break;
      case 6: {
        int32_t date = PackedDate(from->ColumnText(field.column));
        if (date) into->BindInt(index, date); else into->BindNull(index);
        break;
      }
      default: {
        std::string text = from->ColumnText(field.column);
        into->BindText(index, text.c_str(), static_cast<int32_t>(text.size()));
      }
    }
  }
  if (into->Step() != kStoreDone) return false;
  into->Reset();
  return true;
}

// The statement's rows, read once at open into a private in-memory
// database of the view's fields: the records are then read as any
// database's are, and nothing of them can be written back.
bool SnapshotRows(RemoteLink* link, DatabaseFile* file) {
  Definition definition = RootOnlyDefinition();
  std::string insert = "INSERT INTO g0(";
  std::string values;
  for (const SqlViewField& view : link->view.fields) {
    FieldDef field;
    field.id = definition.NextId();
    field.name = view.name;
    field.type = view.type;
    field.parent = 0;
    definition.fields.push_back(field);
    insert += (values.empty() ? "" : ",") + FieldColumn(field.id);
    values += values.empty() ? "?" : ",?";
  }
  insert += ") VALUES(" + values + ")";
  std::string why;
  if (!ValidateDefinition(definition, &why)) {
    SetDSError(kDSErrFile, 32, "The SQL statement's columns cannot be shown: " + why + ".");
    return false;
  }
  std::unique_ptr<StoreConnection> snapshot;
  std::string error;
  if (OpenSqliteConnection(":memory:", kSqliteCreate, &snapshot, &error) != kStoreOk ||
      snapshot->Begin() != kStoreOk || CreateSchema(snapshot.get(), definition) != kStoreOk) {
    SetDSError(kDSErrEngine, 33, "The SQL statement's rows cannot be kept: " + error);
    return false;
  }
  std::unique_ptr<StoreStatement> into;
  std::unique_ptr<StoreStatement> rows;
  if (snapshot->Prepare(insert, &into) != kStoreOk) return EngineError(snapshot.get(), 33, "The rows cannot be kept");
  StoreConnection* server = link->server.get();
  if (SqlViewRows(server, link->view, &rows) != kStoreOk) {
    CollectHostMessages(server, true);
    return EngineError(server, 34, "The SQL statement cannot be run");
  }
  StoreResult step;
  int32_t count = 0;
  while ((step = rows->Step()) == kStoreRow) {
    if (!CopyRow(rows.get(), into.get(), link->view)) return EngineError(snapshot.get(), 33, "The rows cannot be kept");
    if (!ProgressGoesOn(++count)) {
      rows.reset();
      server->Rollback();
      SetDSError(kDSErrInterrupted, 35, "The opening was stopped.");
      return false;
    }
  }
  rows.reset();
  bool failed = step != kStoreDone;
  if (failed) CollectHostMessages(server, true);
  server->Rollback();
  if (failed) return EngineError(server, 34, "The SQL statement cannot be run");
  CollectHostMessages(server, false);
  if (snapshot->Commit() != kStoreOk) return EngineError(snapshot.get(), 33, "The rows cannot be kept");
  file->connection = std::move(snapshot);
  file->definition = definition;
  file->version = kVokaSchemaVersion;
  file->readOnly = true;
  return true;
}

// Status 2 and 3 carry texts; the answer 0 to 2 stops the opening when a
// callback is there to give it.
bool TellOpening(const std::string& name) {
  SetStatusText(name);
  int32_t answer = DSReportStatus(kStatusOpeningHview, 0, 0);
  SetStatusText("");
  if (answer == 0 && DSGetStatusCallback()) {
    SetDSError(kDSErrInterrupted, 36, "The opening was stopped.");
    return false;
  }
  return true;
}

}  // namespace

void HandConnection(const std::vector<unsigned char>& block, const std::string& password) {
  ForgetHandedConnection();
  Handed().set = true;
  Handed().block = block;
  Handed().password = password;
}

void ForgetHandedConnection() {
  WipeString(&Handed().password);
  Handed().block.clear();
  Handed().set = false;
}

StoreConnection* ServerConnection(DatabaseFile* file) {
  if (!file || !file->remote) return nullptr;
  return file->remote->server ? file->remote->server.get() : file->connection.get();
}

bool OpenRemoteDatabase(DatabaseFile* file) {
  auto link = std::make_shared<RemoteLink>();
  std::string why;
  if (!ReadRemoteDefinition(file->connection.get(), &link->definition, &why)) {
    SetDSError(kDSErrFile, 13, "The database cannot be opened: " + why + ".");
    return false;
  }
  if (link->definition.hview.empty() && link->definition.sql.empty()) {
    SetDSError(kDSErrFile, 13, "The remote database names neither an Hview nor an SQL statement.");
    return false;
  }
  file->local = std::move(file->connection);
  DSReportStatus(kStatusConnecting, 0, 0);
  std::unique_ptr<StoreConnection> server;
  if (!Connect(link.get(), &server)) return false;
  bool sql = link->definition.hview.empty();
  if (!TellOpening(sql ? link->definition.accessName : link->definition.hview)) return false;
  if (sql) {
    link->server = std::move(server);
    std::string error;
    if (!SqlViewOpen(link->server.get(), link->definition.sql, link->definition.accessName, &link->view, &error)) {
      CollectHostMessages(link->server.get(), true);
      SetDSError(kDSErrRefused, 37, error);
      return false;
    }
    if (!SnapshotRows(link.get(), file)) return false;
  } else {
    const std::string& hview = link->definition.hview;
    // A name the server does not know, or a schema that is no Hview, is
    // said so, not taken for a damaged or foreign file.
    if (!HviewSchemaExists(server.get(), hview)) {
      SetDSError(kDSErrFile, 10 + kSchemaForeign,
                 "The server holds no Hview named " + hview + " that this login may read.");
      return false;
    }
    SchemaCheck check = LoadSchema(server.get(), &file->definition, &file->version, &why);
    if (check == kSchemaNewer) ReportNewerDatabase(file->path);
    if (check == kSchemaForeign) why = "the schema " + hview + " on the server is no Hview of this program";
    if (check != kSchemaOk) {
      SetDSError(kDSErrFile, 10 + check, "The Hview cannot be opened: " + why + ".");
      return false;
    }
    // An Hview made before host lists kept each user to their own rows
    // gets that now, when its owner opens it.
    HostListSecureOlderTable(server.get());
    file->connection = std::move(server);
  }
  file->originalVersion = file->version;
  SetStatusText(ConnBlockNode(link->definition.block.data()));
  DSReportStatus(kStatusConnected, 0, 0);
  SetStatusText("");
  link->hostId = NextHostId();
  file->remote = link;
  return true;
}

void ReportConnectionLost(DatabaseFile* file) {
  if (!file->remote || file->remote->lostReported) return;
  file->remote->lostReported = true;
  DSReportStatus(kStatusConnectionLost, 0, 0);
}

bool ReconnectRemote(DatabaseFile* file) {
  RemoteLink* link = file->remote.get();
  if (!link || link->reconnecting) return false;
  ReportConnectionLost(file);
  link->reconnecting = true;
  std::unique_ptr<StoreConnection> server;
  bool ok = Connect(link, &server);
  link->reconnecting = false;
  if (!ok) return false;
  if (link->server) {
    link->server = std::move(server);
  } else {
    // Statements prepared on the old connection fail from now on; the
    // layer prepares its statements per call.
    file->connection = std::move(server);
    // The host's temporary list went with the old session.
    if (link->hostList && !SaveHostTempList(file->connection.get(), *link->hostList)) link->hostList.reset();
  }
  link->lostReported = false;
  return true;
}

DatabaseFile* FindRemoteFile(int32_t hostId) {
  for (int32_t id : SessionIds()) {
    Session* session = FindSession(id);
    if (session && session->file->remote && session->file->remote->hostId == hostId) return session->file.get();
  }
  return nullptr;
}
