// Named lists on the server, one row per user and name; the ids travel as
// little-endian 64-bit numbers in one byte string.
#include "vokalib/remote/host_lists.h"

#include "platform/byte_order.h"

#include <memory>

namespace {

// Saves and loads lists of entry ids in a server table, keyed by login and list name. Save and
// load both check the name, have EnsureTable make the table if it is missing, and then run one
// statement. The ids are packed into a byte string on save and unpacked by DecodeHostListIds on
// load. Row-level security is set when the table is made, or by HostListSecureOlderTable for a
// table that lacks it.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS voka_host_lists(owner TEXT NOT NULL DEFAULT current_user, name TEXT NOT NULL, "
    "ids BYTEA NOT NULL, PRIMARY KEY(owner, name))";

// What the server says of the table: whether it exists, keeps its rows per
// user already, and belongs to the connection's login.
struct TableState {
  bool exists = false;
  bool secured = false;
  bool ours = false;
};

bool ReadTableState(StoreConnection* connection, TableState* state) {
  std::unique_ptr<StoreStatement> statement;
  // to_regclass gives NULL, not an error, for a missing table, so no row comes back and the state
  // stays all false. That is a successful answer; a false return means the query failed.
  if (connection->Prepare("SELECT c.relrowsecurity AND c.relforcerowsecurity, pg_get_userbyid(c.relowner) = "
                          "current_user FROM pg_class c WHERE c.oid = to_regclass('voka_host_lists')",
                          &statement) != kStoreOk)
    return false;
  StoreResult step = statement->Step();
  if (step == kStoreDone) return true;
  if (step != kStoreRow) return false;
  state->exists = true;
  state->secured = statement->ColumnInt(0) != 0;
  state->ours = statement->ColumnInt(1) != 0;
  return true;
}

// Row-level security keeps each user to the rows of their login, whatever
// SQL they send, the table's owner included; every user may then use the
// table for their own lists.
bool SecureTable(StoreConnection* connection) {
  // FORCE is needed because PostgreSQL otherwise exempts a table's owner from its policies. The
  // policy is dropped first since CREATE POLICY fails on a name already in use. The chain can stop
  // partway, so callers wrap it in a transaction.
  return connection->Execute("ALTER TABLE voka_host_lists ENABLE ROW LEVEL SECURITY") == kStoreOk &&
         connection->Execute("ALTER TABLE voka_host_lists FORCE ROW LEVEL SECURITY") == kStoreOk &&
         connection->Execute("DROP POLICY IF EXISTS voka_own_lists ON voka_host_lists") == kStoreOk &&
         connection->Execute("CREATE POLICY voka_own_lists ON voka_host_lists USING (owner = current_user) "
                             "WITH CHECK (owner = current_user)") == kStoreOk &&
         connection->Execute("GRANT SELECT, INSERT, UPDATE, DELETE ON voka_host_lists TO PUBLIC") == kStoreOk;
}

bool EnsureTable(StoreConnection* connection, std::string* error) {
  TableState state;
  if (!ReadTableState(connection, &state)) {
    *error = "The host list table cannot be read: " + connection->ErrorText();
    return false;
  }
  // A table already there is taken as it is, secured or not; updating an older one is left to
  // HostListSecureOlderTable.
  if (state.exists) return true;
  // The table and its policy come into being together.
  bool ok = connection->Begin() == kStoreOk && connection->Execute(kCreateTable) == kStoreOk &&
            SecureTable(connection) && connection->Commit() == kStoreOk;
  if (!ok) {
    *error = "The host list table cannot be made: " + connection->ErrorText();
    // The error text is taken before the rollback, which is a server call of its own.
    connection->Rollback();
  }
  return ok;
}

// True means refused, with *error set: the reverse sense of HostListNameValid.
bool Refused(const std::string& name, std::string* error) {
  if (HostListNameValid(name)) return false;
  *error = "A host list name holds only letters, digits, '_', '.' and '-'.";
  return true;
}

}  // namespace

bool HostListNameValid(const std::string& name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    // Comparing ranges by hand keeps the result independent of the locale; the bytes of a
    // non-ASCII letter are refused.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
              c == '-';
    if (!ok) return false;
  }
  return true;
}

bool HostListSecureOlderTable(StoreConnection* connection) {
  TableState state;
  if (!ReadTableState(connection, &state)) return false;
  // A missing table, a secured one and one owned by another login all count as success: there is
  // nothing to do, or nothing this login may alter.
  if (!state.exists || state.secured || !state.ours) return true;
  bool ok = connection->Begin() == kStoreOk && SecureTable(connection) && connection->Commit() == kStoreOk;
  if (!ok) connection->Rollback();
  return ok;
}

bool HostListSave(StoreConnection* connection, const std::string& name, const std::vector<int64_t>& ids,
                  std::string* error) {
  if (Refused(name, error) || !EnsureTable(connection, error)) return false;
  std::string bytes;
  for (int64_t id : ids) {
    char id8[8];
    // Least significant byte first: id 258 becomes 02 01 and six zero bytes. The cast keeps the
    // bits, so a negative id survives the round trip.
    voka::PutLE64(id8, static_cast<uint64_t>(id));
    bytes.append(id8, sizeof id8);
  }
  std::unique_ptr<StoreStatement> statement;
  // The owner comes from the server's current_user, not from a parameter. A second save under the
  // same name meets the primary key and replaces the whole list instead of adding to it.
  StoreResult result = connection->Prepare(
      "INSERT INTO voka_host_lists(owner, name, ids) VALUES(current_user, ?, ?) "
      "ON CONFLICT(owner, name) DO UPDATE SET ids=EXCLUDED.ids",
      &statement);
  if (result == kStoreOk) {
    statement->BindText(1, name.c_str(), static_cast<int32_t>(name.size()));
    statement->BindBlob(2, bytes.data(), static_cast<int32_t>(bytes.size()));
    result = statement->Step();
  }
  // The insert returns no rows, so success is kStoreDone; a failed Prepare lands here too.
  if (result != kStoreDone) {
    *error = "The host list cannot be saved: " + connection->ErrorText();
    return false;
  }
  return true;
}

bool HostListLoad(StoreConnection* connection, const std::string& name, std::vector<int64_t>* ids,
                  std::string* error) {
  // Loading also makes a missing table, so a first load in a new Hview ends in the message that no
  // such list exists.
  if (Refused(name, error) || !EnsureTable(connection, error)) return false;
  std::unique_ptr<StoreStatement> statement;
  StoreResult result =
      connection->Prepare("SELECT ids FROM voka_host_lists WHERE owner=current_user AND name=?", &statement);
  if (result == kStoreOk) {
    statement->BindText(1, name.c_str(), static_cast<int32_t>(name.size()));
    result = statement->Step();
  }
  if (result != kStoreRow) {
    *error = result == kStoreDone ? "There is no host list of that name." : "The host list cannot be read: " + connection->ErrorText();
    return false;
  }
  int32_t size = 0;
  const auto* bytes = static_cast<const unsigned char*>(statement->ColumnBlob(0, &size));
  if (size < 0 || !DecodeHostListIds(bytes, static_cast<size_t>(size), ids)) {
    *error = "The host list is damaged.";
    return false;
  }
  return true;
}

bool DecodeHostListIds(const unsigned char* bytes, size_t size, std::vector<int64_t>* ids) {
  // Cleared first, so damaged input leaves an empty list, not the caller's old ids.
  ids->clear();
  // 24 bytes give three ids, 20 are refused; this also keeps the last 8-byte read inside the
  // buffer. Null passes only with size 0, an empty list.
  if (size % 8 != 0 || (size > 0 && !bytes)) return false;
  for (size_t at = 0; at < size; at += 8) ids->push_back(static_cast<int64_t>(voka::GetLE64(bytes + at)));
  return true;
}
