// Reading and writing the rows that make a database file a remote one.
#include "vokalib/remote/remote_definition.h"

#include "vokalib/ds/password_hash.h"
#include "vokalib/remote/connection_block.h"
#include "vokalib/store/definition.h"
#include "vokalib/store/schema.h"
#include "vokalib/store/sqlite/sqlite_connection.h"

#include <cctype>
#include <cstdio>

// Turns a RemoteDefinition into meta rows and back, and builds the local file that holds them.
// Reading checks the block and the Hview name again, because the file may have been changed
// elsewhere. Writing leaves the transaction to the caller, so the same function serves a new file
// and a changed configuration.
Definition RootOnlyDefinition() {
  Definition definition;
  FieldDef root;
  root.id = 0;
  root.name = "ROOT";
  root.type = 8;
  definition.fields.push_back(root);
  return definition;
}

bool IsValidHviewName(const std::string& name) {
  if (name.empty() || name.size() > 31) return false;
  // The cast matters: a negative char passed to isalpha is undefined behaviour. "_a1" passes, "1a"
  // does not.
  if (!std::isalpha(static_cast<unsigned char>(name[0])) && name[0] != '_') return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

bool IsRemoteDefinition(StoreConnection* local) {
  std::string kind;
  // A missing row and another kind both answer false, which callers take as a local database.
  return GetMeta(local, "kind", &kind) && kind == "remote";
}

bool ReadRemoteDefinition(StoreConnection* local, RemoteDefinition* definition, std::string* why) {
  std::string block;
  // The order counts: the size is checked before IsConnBlock looks into the bytes. On failure the
  // block may already be overwritten, so the definition must not be used.
  if (!IsRemoteDefinition(local) || !GetMeta(local, "connection", &block) ||
      !HexBytes(block, &definition->block) || definition->block.size() != static_cast<size_t>(kConnBlockSize) ||
      !IsConnBlock(definition->block.data())) {
    *why = "the remote database's connection is missing or damaged";
    return false;
  }
  definition->hview.clear();
  definition->sql.clear();
  definition->accessName.clear();
  definition->publicRaf.clear();
  // The results are ignored on purpose of the clearing above: a row that is absent leaves its text
  // empty.
  GetMeta(local, "hview", &definition->hview);
  GetMeta(local, "sql", &definition->sql);
  GetMeta(local, "access", &definition->accessName);
  GetMeta(local, "public_raf", &definition->publicRaf);
  if (!definition->hview.empty() && !IsValidHviewName(definition->hview)) {
    *why = "the remote database names an Hview that cannot exist";
    return false;
  }
  return true;
}

// Stops at the first failure with earlier rows already put, so the caller must roll back. Empty
// texts are written as well, which is how a cleared Hview or statement replaces its old row.
StoreResult WriteRemoteDefinition(StoreConnection* local, const RemoteDefinition& definition) {
  const std::pair<const char*, std::string> rows[] = {
      {"kind", "remote"},
      {"connection", HexText(definition.block.data(), definition.block.size())},
      {"hview", definition.hview},
      {"sql", definition.sql},
      {"access", definition.accessName},
      {"public_raf", definition.publicRaf},
  };
  for (const auto& row : rows) {
    StoreResult result = PutMeta(local, row.first, row.second);
    if (result != kStoreOk) return result;
  }
  return kStoreOk;
}

bool CreateRemoteDefinitionFile(const std::string& path, const RemoteDefinition& definition,
                                const std::string& password, std::string* error) {
  // Built under another name, so path does not show a half-written database; a leftover from an
  // interrupted creation is removed first.
  std::string temporary = path + ".creating";
  std::remove(temporary.c_str());
  std::unique_ptr<StoreConnection> local;
  if (OpenSqliteConnection(temporary.c_str(), kSqliteCreate, &local, error) != kStoreOk) return false;
  // The file's own field tree is only the root: the records' fields are
  // the server's.
  Definition root = RootOnlyDefinition();
  std::string hash = password.empty() ? std::string() : HashDatabasePassword(password);
  // The chain stops at the first failure. An empty hash for a given password counts as one, so the
  // file is not made without its password. The checkpoint brings logged pages into the main file,
  // the only one renamed.
  bool ok = local->Begin() == kStoreOk && CreateSchema(local.get(), root) == kStoreOk &&
            WriteRemoteDefinition(local.get(), definition) == kStoreOk &&
            (password.empty() || (!hash.empty() && PutMeta(local.get(), "password", hash) == kStoreOk)) &&
            local->Commit() == kStoreOk && local->Checkpoint() == kStoreOk;
  if (!ok) {
    *error = local->ErrorText();
    local->Rollback();
  }
  // Closed before the rename and the removal of the side files, which belong to the temporary
  // name.
  local.reset();
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    *error = "the new file cannot be put in place";
    ok = false;
  }
  if (!ok) std::remove(temporary.c_str());
  std::remove((temporary + "-wal").c_str());
  std::remove((temporary + "-shm").c_str());
  return ok;
}
