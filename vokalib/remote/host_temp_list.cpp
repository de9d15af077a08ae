// The host temporary list as a temporary table in the server session.
#include "vokalib/remote/host_temp_list.h"

#include "vokalib/store/store_dialect.h"

#include <memory>

namespace {

// Keeps one ordered list of entry ids in a temporary table on the server: saving replaces it,
// loading returns it in the saved order and dropping removes it. The table belongs to one
// connection, so all three calls must use the same one.
std::string Table(StoreConnection* server) { return DialectTempTable(server, "voka_host_list"); }

}  // namespace

bool SaveHostTempList(StoreConnection* server, const std::vector<int64_t>& ids) {
  std::string integer = DialectInteger(server);
  if (server->Begin() != kStoreOk) return false;
  bool ok = server->Execute("CREATE TEMP TABLE IF NOT EXISTS voka_host_list(pos " + integer + " PRIMARY KEY, id " +
                            integer + " NOT NULL)") == kStoreOk &&
            server->Execute("DELETE FROM " + Table(server)) == kStoreOk;
  std::unique_ptr<StoreStatement> insert;
  ok = ok && server->Prepare("INSERT INTO " + Table(server) + "(pos, id) VALUES(?,?)", &insert) == kStoreOk;
  // pos is the key, not id, so an id may occur twice and the order survives.
  for (size_t k = 0; ok && k < ids.size(); ++k) {
    insert->BindInt(1, static_cast<int64_t>(k));
    insert->BindInt(2, ids[k]);
    ok = insert->Step() == kStoreDone && insert->Reset() == kStoreOk;
  }
  // Released here so no insert is open when the transaction ends.
  insert.reset();
  if (ok && server->Commit() == kStoreOk) return true;
  server->Rollback();
  return false;
}

bool LoadHostTempList(StoreConnection* server, std::vector<int64_t>* ids) {
  std::unique_ptr<StoreStatement> statement;
  if (server->Prepare("SELECT id FROM " + Table(server) + " ORDER BY pos", &statement) != kStoreOk) return false;
  ids->clear();
  StoreResult step;
  while ((step = statement->Step()) == kStoreRow) ids->push_back(statement->ColumnInt(0));
  // A list saved empty loads as true with no ids.
  return step == kStoreDone;
}

bool DropHostTempList(StoreConnection* server) {
  return server->Execute("DROP TABLE IF EXISTS " + Table(server)) == kStoreOk;
}
