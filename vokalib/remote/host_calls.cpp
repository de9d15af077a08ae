// The host's own calls: quick connections for listing Hviews, the Hview
// list, the server's version and the Hview's notice lines.
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/remote/host_errors.h"
#include "vokalib/remote/hview_schema.h"
#include "vokalib/remote/remote_connect.h"
#include "vokalib/remote/remote_definition.h"
#include "vokalib/remote/remote_link.h"
#include "vokalib/store/schema.h"

#include <cstdlib>
#include <map>
#include <memory>

namespace {

// Keeps numbered quick connections to hosts and answers questions put to a server: which Hviews it
// holds, its major version and the notice lines of an Hview. A quick connection lives in one
// process-wide table from DSStartConnectionQuick until NetCloseConnection, and HSSetConnection
// picks the one DSGetHViewList reads from. Without a picked, open one the list comes from the
// current session's server. The version and notice calls do not look at quick connections; they go
// through an open remote database.
constexpr int32_t kHviewEntrySize = 80;
constexpr size_t kNoticeLineMax = 250;

// Ids start at 1, so a listing of 0 matches no entry and stands for no choice. They count up and
// are not given out again after a close.
struct QuickConnections {
  std::map<int32_t, std::unique_ptr<StoreConnection>> open;  // null: no host reached
  int32_t next = 1;
  int32_t listing = 0;
};

QuickConnections& Quick() {
  static QuickConnections quick;
  return quick;
}

// The server the Hview list is read from: the listing quick connection,
// else the current remote database's.
StoreConnection* ListingServer() {
  // A chosen id that was refused, closed or never given out falls through to the session's server.
  auto it = Quick().open.find(Quick().listing);
  if (it != Quick().open.end() && it->second) return it->second.get();
  Session* session = CurrentSession();
  return session ? ServerConnection(session->file.get()) : nullptr;
}

// Runs a query for one text value, binding key when there is one. A failed query and an empty
// result both give false and leave *value as it was; DSGetHViewList relies on that for a missing
// description.
bool ReadText(StoreConnection* server, const std::string& sql, const char* key, std::string* value) {
  std::unique_ptr<StoreStatement> statement;
  if (server->Prepare(sql, &statement) != kStoreOk) return false;
  if (key) statement->BindText(1, key, -1);
  if (statement->Step() != kStoreRow) return false;
  *value = statement->ColumnText(0);
  return true;
}

}  // namespace

int32_t DSStartConnectionQuick(DSConnBlock block) {
  ClearDSError();
  std::unique_ptr<StoreConnection> server;
  std::string error;
  if (RemoteConnect(block, nullptr, &server, &error) != kStoreOk) {
    SetDSError(kDSErrRefused, 30, "The host refused the connection: " + error);
    server.reset();
  }
  // A refused connection gets an id too, with a null entry: the error is pending and QELNetValid
  // answers 0 for that id.
  int32_t id = Quick().next++;
  Quick().open[id] = std::move(server);
  return id;
}

int32_t QELNetValid(int32_t connection) {
  auto it = Quick().open.find(connection);
  return it != Quick().open.end() && it->second && !it->second->IsLost() ? 1 : 0;
}

void HSSetConnection(int32_t connection) { Quick().listing = connection; }

// Drops the choice only; the connection stays open until NetCloseConnection.
void DSStopConnectionQuick() { Quick().listing = 0; }

void NetCloseConnection(int32_t connection) {
  if (Quick().listing == connection) Quick().listing = 0;
  Quick().open.erase(connection);
}

int32_t QELNetOpen(int32_t) { return 0; }

QELSTable DSGetHViewList() {
  StoreConnection* server = ListingServer();
  if (!server) {
    SetDSError(kDSErrArgument, 1, "No host is connected.");
    return 0;
  }
  std::unique_ptr<StoreStatement> statement;
  if (server->Prepare("SELECT table_schema FROM information_schema.tables WHERE table_name = 'meta' "
                      "ORDER BY table_schema",
                      &statement) != kStoreOk)
    return EngineError(server, 40, "The Hviews cannot be listed") ? 0 : 0;
  std::vector<std::string> schemas;
  StoreResult step;
  while ((step = statement->Step()) == kStoreRow) schemas.push_back(statement->ColumnText(0));
  // The names are gathered first and this statement released, so ReadText queries the same
  // connection with no half-read listing open.
  statement.reset();
  if (step != kStoreDone) return EngineError(server, 40, "The Hviews cannot be listed") ? 0 : 0;
  // Made before the loop, so a server without Hviews gives an empty table, while the failures
  // above return 0.
  QELSTable table = QELCreateSTable(0);
  for (const std::string& name : schemas) {
    // A schema is an Hview when its marks are ours; others are skipped.
    if (!IsValidHviewName(name)) continue;
    std::string meta = "SELECT value FROM " + QuotedIdentifier(name) + ".meta WHERE key = ?";
    std::string application;
    // A schema whose meta table cannot be read counts as not ours and is passed over without an
    // error.
    if (!ReadText(server, meta, "application_id", &application) ||
        std::atoll(application.c_str()) != kVokaApplicationId)
      continue;
    std::string description;
    ReadText(server, meta, "description", &description);
    std::string entry = name + (description.empty() ? "" : "  " + description);
    // An entry of 80 bytes or more is cut to 79.
    if (entry.size() >= static_cast<size_t>(kHviewEntrySize)) entry.resize(kHviewEntrySize - 1);
    QELAddSTableString(&table, entry.c_str());
  }
  // Notices raised by these probes are dropped here, so a later CollectHostMessages does not show
  // them.
  server->TakeNotices();
  return table;
}

int32_t DSGetHostVersion() {
  Session* session = CurrentSession();
  StoreConnection* server = session ? ServerConnection(session->file.get()) : nullptr;
  std::string version;
  if (!server || !ReadText(server, "SHOW server_version_num", nullptr, &version)) return 0;
  // PostgreSQL gives the major version times 10000 plus the minor: 150004 / 10000 is 15.
  return static_cast<int32_t>(std::atol(version.c_str()) / 10000);
}

QELSTable DSGetCopyright(int32_t hostId) {
  DatabaseFile* file = FindRemoteFile(hostId);
  if (!file || file->remote->definition.hview.empty()) return 0;
  std::unique_ptr<StoreStatement> statement;
  StoreConnection* server = ServerConnection(file);
  if (server->Prepare("SELECT line FROM notices ORDER BY seq", &statement) != kStoreOk) return 0;
  QELSTable table = 0;
  while (statement->Step() == kStoreRow) {
    // Made at the first row, so an Hview without notice lines returns 0, just as a failed query
    // does.
    if (!table) table = QELCreateSTable(0);
    std::string line = statement->ColumnText(0);
    if (line.size() > kNoticeLineMax) line.resize(kNoticeLineMax);
    QELAddSTableString(&table, line.c_str());
  }
  return table;
}
