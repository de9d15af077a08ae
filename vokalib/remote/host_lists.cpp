// Named lists on the server, one row per user and name; the ids travel as
// little-endian 64-bit numbers in one byte string.
#include "vokalib/remote/host_lists.h"

#include "platform/byte_order.h"

#include <memory>

namespace {

bool EnsureTable(StoreConnection* connection, std::string* error) {
  StoreResult result = connection->Execute(
      "CREATE TABLE IF NOT EXISTS voka_host_lists(owner TEXT NOT NULL DEFAULT current_user, name TEXT NOT NULL, "
      "ids BYTEA NOT NULL, PRIMARY KEY(owner, name))");
  if (result != kStoreOk) *error = "The host list table cannot be made: " + connection->ErrorText();
  return result == kStoreOk;
}

bool Refused(const std::string& name, std::string* error) {
  if (HostListNameValid(name)) return false;
  *error = "A host list name holds only letters, digits, '_', '.' and '-'.";
  return true;
}

}  // namespace

bool HostListNameValid(const std::string& name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
              c == '-';
    if (!ok) return false;
  }
  return true;
}

bool HostListSave(StoreConnection* connection, const std::string& name, const std::vector<int64_t>& ids,
                  std::string* error) {
  if (Refused(name, error) || !EnsureTable(connection, error)) return false;
  std::string bytes;
  for (int64_t id : ids) {
    char id8[8];
    voka::PutLE64(id8, static_cast<uint64_t>(id));
    bytes.append(id8, sizeof id8);
  }
  std::unique_ptr<StoreStatement> statement;
  StoreResult result = connection->Prepare(
      "INSERT INTO voka_host_lists(owner, name, ids) VALUES(current_user, ?, ?) "
      "ON CONFLICT(owner, name) DO UPDATE SET ids=EXCLUDED.ids",
      &statement);
  if (result == kStoreOk) {
    statement->BindText(1, name.c_str(), static_cast<int32_t>(name.size()));
    statement->BindBlob(2, bytes.data(), static_cast<int32_t>(bytes.size()));
    result = statement->Step();
  }
  if (result != kStoreDone) {
    *error = "The host list cannot be saved: " + connection->ErrorText();
    return false;
  }
  return true;
}

bool HostListLoad(StoreConnection* connection, const std::string& name, std::vector<int64_t>* ids,
                  std::string* error) {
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
  ids->clear();
  if (size % 8 != 0 || (size > 0 && !bytes)) return false;
  for (size_t at = 0; at < size; at += 8) ids->push_back(static_cast<int64_t>(voka::GetLE64(bytes + at)));
  return true;
}
