// Choosing and creating Hviews.
#include "vokalib/remote/hview_schema.h"

#include "vokalib/remote/remote_definition.h"
#include "vokalib/store/schema.h"
#include "vokalib/store/store_dialect.h"

#include <memory>

// Creates, finds and selects the schemas that hold Hviews. A schema name cannot be a bound value
// in CREATE SCHEMA, so it goes into the text quoted, with inner quotes doubled: a"b becomes
// "a""b". CreateHview selects the new schema before making tables, so that unqualified table names
// land in it.
std::string QuotedIdentifier(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

bool ChooseHview(StoreConnection* server, const std::string& hview) {
  // The search path is a bound value; the quotes keep it one identifier.
  std::unique_ptr<StoreStatement> statement;
  // The false makes the setting last for the session, not just the transaction. When set inside a
  // transaction, as in CreateHview, a rollback undoes it.
  if (server->Prepare("SELECT set_config('search_path', ?, false)", &statement) != kStoreOk) return false;
  std::string path = QuotedIdentifier(hview);
  statement->BindText(1, path.c_str(), static_cast<int32_t>(path.size()));
  return statement->Step() == kStoreRow;
}

bool HviewSchemaExists(StoreConnection* server, const std::string& hview) {
  std::unique_ptr<StoreStatement> statement;
  if (server->Prepare("SELECT 1 FROM information_schema.schemata WHERE schema_name = ?", &statement) != kStoreOk)
    return true;  // unknown: the schema check that follows speaks
  // Bound without quotes, since the catalog holds the bare name; case counts.
  statement->BindText(1, hview.c_str(), static_cast<int32_t>(hview.size()));
  return statement->Step() == kStoreRow;
}

bool CreateHview(StoreConnection* server, const std::string& hview, const Definition& definition,
                 const std::map<int32_t, Vocabulary>& vocabularies, std::string* error) {
  if (!IsValidHviewName(hview)) {
    *error = "An Hview name is letters, digits and '_', at most 31 characters.";
    return false;
  }
  std::string integer = DialectInteger(server);
  // PostgreSQL can roll back CREATE SCHEMA and CREATE TABLE, so one transaction covers it all,
  // vocabularies included, and the chain stops at the first failure.
  bool ok = server->Begin() == kStoreOk && server->Execute("CREATE SCHEMA " + QuotedIdentifier(hview)) == kStoreOk &&
            ChooseHview(server, hview) && CreateSchema(server, definition) == kStoreOk &&
            server->Execute("CREATE TABLE notices(seq " + integer + " PRIMARY KEY, line TEXT NOT NULL)") ==
                kStoreOk &&
            server->Execute("CREATE TABLE sgroup_fields(seq " + integer +
                            " PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL, third TEXT NOT NULL, unread TEXT "
                            "NOT NULL, fourth TEXT NOT NULL)") == kStoreOk;
  for (auto it = vocabularies.begin(); ok && it != vocabularies.end(); ++it)
    ok = WriteVocabulary(server, it->first, it->second) == kStoreOk;
  if (ok) ok = server->Commit() == kStoreOk;
  if (!ok) {
    *error = server->ErrorText();
    server->Rollback();
  }
  return ok;
}
