/*
 * Sets up a PostgreSQL database for the race check and reads it back by a separate route. Make
 * opens a connection, creates a fresh login role over it, then builds the database through the
 * data-source layer under that role. The first connection stays open with its search path on the
 * new schema, so Rows depends on an earlier Make that answered 1.
 */
#include "devtools/deskcheck/race_server.h"

#include "devtools/basedriver/sample_database.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/store/postgres/testing/throwaway_server.h"

#include <unistd.h>

#include <random>

namespace deskcheck {

namespace {

// The programs keep passwords of at most 15 characters.
constexpr const char* kRole = "race_user";
// A second copy of the password, because AnswerHost is a plain function with no RaceServer to ask;
// Make fills it before DSInit.
std::string g_password;

// The check's own calls to the data-source layer log in and go on where
// it asks (an SD file loaded to its end).
int32_t AnswerHost(int32_t code, int32_t, int32_t) {
  if (code == kStatusHostPassword) DSSetUserResponse(g_password.c_str());
  return code == kStatusHostPassword || code == kStatusOpeningHview || code == kStatusRecordNumber ||
                 code == kStatusProgress
             ? 1
             : 0;
}

std::string MadeUpPassword() {
  // No quote or backslash is in this set, so Make can splice the password into its SQL unescaped.
  static const char kChars[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::random_device random;
  std::string password;
  // The ending NUL counts in sizeof: 57 - 1 leaves 56 characters, indexes 0 to 55.
  for (int i = 0; i < 14; ++i) password += kChars[random() % (sizeof kChars - 1)];
  return password;
}

}  // namespace

// Defined here so that the header needs no store types; the destructor must therefore stay in this
// file, where the type is complete.
struct RaceServer::Connection {
  std::unique_ptr<StoreConnection> store;
};

RaceServer::RaceServer() = default;

// Wipes the shared copy too, so a second RaceServer alive in the process would lose its login.
RaceServer::~RaceServer() {
  WipeString(&password_);
  WipeString(&g_password);
}

int RaceServer::Make(const std::string& path, const std::string& sdfile, std::string* why) {
  std::string reason;
  const ThrowawayServer* server = ThrowawayServerGet(&reason);
  if (server == nullptr) {
    // Under CI a check that cannot start its server has proved nothing.
    *why = ThrowawayServerRequired() ? "CI needs the PostgreSQL test server: " + reason : reason;
    return ThrowawayServerRequired() ? -1 : 0;
  }
  PostgresParams params = ThrowawayServerParams(*server, "postgres");
  connection_ = std::make_unique<Connection>();
  std::string error;
  bool needed = false;
  if (OpenPostgresConnection(&params, &connection_->store, &error, &needed) != kStoreOk) {
    *why = "cannot reach the server: " + error;
    return -1;
  }
  StoreConnection* c = connection_->store.get();
  password_ = MadeUpPassword();
  // PostgreSQL refuses to drop a role that still owns objects, so what an earlier run left goes
  // first. The result is ignored, as this fails when there is no such role.
  c->Execute(std::string("DROP OWNED BY ") + kRole);
  c->Execute(std::string("DROP ROLE IF EXISTS ") + kRole);
  if (c->Execute(std::string("CREATE ROLE ") + kRole + " LOGIN SUPERUSER PASSWORD '" + password_ + "'") != kStoreOk) {
    *why = "cannot make the login role: " + c->ErrorText();
    return -1;
  }
  g_password = password_;
  hview_ = "race" + std::to_string(getpid());
  DSInit(10, AnswerHost);
  int32_t made = MakeSampleDatabase(path, SdFileFields(sdfile), sdfile, 1, "Sample", &error, [&](int32_t h) {
    DSConnBlock block = DSAllocConnBlock();
    int32_t status = 0;
    bool ok = block != nullptr &&
              DSSetConnBlock(block, 3, server->folder.c_str(), "postgres", kRole, &status) == 1;
    if (ok) DSSetConnBlockTCPPort(block, std::to_string(server->port).c_str());
    // A group with a number field in it: what a calculated field is made on.
    int32_t lots = ok ? WSCreateAddField(h, "LOTS", 8, 0, 0, -1) : -1;
    // QTY needs the id of LOTS as its parent, and both fields must exist before the remote
    // database is made from the definition.
    ok = ok && lots > 0 && WSCreateAddField(h, "QTY", 3, 0, lots, -1) > 0;
    ok = ok && WSCreateRemoteDB(h, hview_.c_str(), block) == 1;
    if (block != nullptr) DSFreeConnBlock(block);
    return ok;
  });
  // Comes before the test of made, so the layer is closed after a failure too.
  DSEnd();
  if (!made) {
    *why = "cannot make the remote database: " + error;
    return -1;
  }
  // The check reads what the Hview holds through its own connection.
  std::unique_ptr<StoreStatement> choose;
  // Quoted as an identifier, for example "race4321" for process 4321. The false in the query keeps
  // the setting for the session, not just one transaction.
  std::string path_value = "\"" + hview_ + "\"";
  if (c->Prepare("SELECT set_config('search_path', ?, false)", &choose) != kStoreOk ||
      choose->BindText(1, path_value.c_str(), static_cast<int32_t>(path_value.size())) != kStoreOk ||
      choose->Step() != kStoreRow) {
    *why = "cannot choose the Hview: " + c->ErrorText();
    return -1;
  }
  return 1;
}

std::vector<std::string> RaceServer::Rows(const std::string& query, const std::vector<std::string>& args) {
  if (connection_ == nullptr || connection_->store == nullptr) return {"(no server)"};
  StoreConnection* c = connection_->store.get();
  std::unique_ptr<StoreStatement> statement;
  if (c->Prepare(query, &statement) != kStoreOk) return {"(" + c->ErrorText() + ")"};
  for (size_t i = 0; i < args.size(); ++i)
    statement->BindText(static_cast<int>(i + 1), args[i].c_str(), static_cast<int32_t>(args[i].size()));
  std::vector<std::string> rows;
  StoreResult step;
  while ((step = statement->Step()) == kStoreRow)
    rows.push_back(statement->ColumnType(0) == kStoreNull ? "" : statement->ColumnText(0));
  // Rows read before a failure stay in the answer, with the error text after them.
  if (step != kStoreDone) rows.push_back("(" + c->ErrorText() + ")");
  return rows;
}

}  // namespace deskcheck
