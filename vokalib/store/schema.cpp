// Creating, extending and reading the tables of a database file. SQL text
// holds only identifiers derived from field ids; every value is bound.
#include "vokalib/store/schema.h"

#include "vokalib/store/store_dialect.h"

#include <cstdlib>
#include <memory>

namespace {

// Turns a definition of fields into database tables and reads it back. Each field gets a row in
// the fields table; a group also gets a table of its own, a scalar a column in its group's table,
// and a structure a side table keyed by the group's row. References with cascading deletes tie
// these together, so deleting a row removes what lies below it. Creation runs from the fixed
// tables through the marks and version to the fields, and loading checks the marks and version
// before it trusts the field rows. Engine differences are left mostly to the dialect helpers.
const char* ColumnAffinity(const StoreConnection* connection, int32_t type) {
  switch (type) {
    case 3: case 6: return DialectInteger(connection);
    case 4: return DialectReal(connection);
    case 5: return DialectBlob(connection);
    default: return "TEXT";
  }
}

// Callers in this file compare with kStoreOk, so the kStoreDone of a finished insert is translated
// at the end; other results pass through unchanged.
StoreResult InsertFieldRow(StoreConnection* connection, const FieldDef& field) {
  std::unique_ptr<StoreStatement> statement;
  StoreResult result = connection->Prepare(
      "INSERT INTO fields(id, name, ext, type, length, parent, flags) VALUES(?,?,?,?,?,?,?)", &statement);
  if (result != kStoreOk) return result;
  statement->BindInt(1, field.id);
  statement->BindText(2, field.name.c_str(), static_cast<int32_t>(field.name.size()));
  statement->BindText(3, field.externalName.c_str(), static_cast<int32_t>(field.externalName.size()));
  statement->BindInt(4, field.type);
  statement->BindInt(5, field.length);
  statement->BindInt(6, field.parent);
  statement->BindInt(7, field.flags);
  result = statement->Step();
  return result == kStoreDone ? kStoreOk : result;
}

// Builds the table for a group, for instance g2 for a group with id 2 under the root, whose parent
// column then refers to g0. The definition must already hold the group, since its parent is looked
// up there. PostgreSQL also needs the parent's table to exist, so outer groups are created before
// inner ones.
StoreResult CreateGroupTable(StoreConnection* connection, const Definition& definition, int32_t group) {
  std::string table = GroupTable(group);
  std::string integer = DialectInteger(connection);
  std::string sql = "CREATE TABLE " + table + "(" + DialectSerialKey(connection, "id") + ", ";
  // The root has nothing above it and gets no parent column.
  if (group != 0) {
    int32_t above = definition.GroupOf(definition.Find(group)->parent);
    sql += "parent " + integer + " NOT NULL REFERENCES " + GroupTable(above) + "(id) ON DELETE CASCADE, ";
  }
  sql += "pos " + integer + " NOT NULL DEFAULT 0, chg " + integer + " NOT NULL DEFAULT 0)";
  StoreResult result = connection->Execute(sql);
  if (result != kStoreOk) return result;
  // Finds the children of one row already sorted by position, with the id to settle equal
  // positions. The root has no parent column, so its index starts with the position.
  if (group != 0)
    return connection->Execute("CREATE INDEX " + table + "_parent ON " + table + "(parent, pos, id)");
  return connection->Execute("CREATE INDEX " + table + "_pos ON " + table + "(pos, id)");
}

// The index name is made from table and column, such as g2_f3, and DropFieldSchema builds the same
// name to remove it. A change here has to be made there as well.
StoreResult AddColumn(StoreConnection* connection, const Definition& definition, const FieldDef& field) {
  std::string table = GroupTable(definition.GroupOf(field.id));
  std::string column = FieldColumn(field.id);
  StoreResult result =
      connection->Execute("ALTER TABLE " + table +  " ADD COLUMN " + column + " " + ColumnAffinity(connection, field.type));
  if (result != kStoreOk) return result;
  // Text is searched case-blind; the key field is indexed but not unique
  // because an import may add duplicates on purpose.
  bool text = field.type == 1 || field.type == 2 || field.type == 11;
  std::string indexed = text ? DialectCaseBlindIndex(connection, column) : column;
  return connection->Execute("CREATE INDEX " + table + "_" + column + " ON " + table + "(" + indexed + ")");
}

// The entry column is both the primary key and a reference to the group's row. An entry thus has
// at most one structure per field, which lets an upsert replace it, and the structure goes when
// the entry is deleted.
StoreResult CreateSideTable(StoreConnection* connection, const Definition& definition, const FieldDef& field) {
  std::string table = SideTable(field.id);
  std::string group = GroupTable(definition.GroupOf(field.id));
  std::string integer = DialectInteger(connection);
  std::string blob = DialectBlob(connection);
  StoreResult result = connection->Execute(
      "CREATE TABLE " + table + "(entry " + integer + " PRIMARY KEY REFERENCES " + group +
      "(id) ON DELETE CASCADE, sketch " + blob + ", code " + blob + ", k0 " + integer + ", k1 " + integer +
      ", k2 " + integer + ", k3 " + integer + ", exact " + integer + ", formula " + blob + ", fitform " + blob + ")");
  if (result != kStoreOk) return result;
  // A screen reads the keys from this index, not the packed structures.
  result = connection->Execute("CREATE INDEX " + table + "_keys ON " + table + "(k0, k1, k2, k3)");
  if (result != kStoreOk) return result;
  return connection->Execute("CREATE INDEX " + table + "_exact ON " + table + "(exact)");
}

}  // namespace

// Adds one field to the catalogue and then creates its storage. The definition must already
// contain the field and the group it belongs to. Nothing is undone here when the second step
// fails, so a caller that wants all or nothing runs this inside a transaction.
StoreResult AddFieldSchema(StoreConnection* connection, const Definition& definition, const FieldDef& field) {
  StoreResult result = InsertFieldRow(connection, field);
  if (result != kStoreOk) return result;
  // The root gets a table by its id, whatever its type says. The later branches find a field's
  // group table by name, so that table has to exist first.
  if (field.id == 0 || field.type == 8) return CreateGroupTable(connection, definition, field.id);
  if (IsScalarFieldType(field.type)) return AddColumn(connection, definition, field);
  if (IsStructureFieldType(field.type)) return CreateSideTable(connection, definition, field);
  // A type that is neither group, scalar nor structure has a row in the fields table and no
  // storage of its own.
  return kStoreOk;
}

// Reverses AddFieldSchema and also removes the field's vocabulary. For a scalar field the
// definition must still hold the field, because its group is looked up to find the table.
StoreResult DropFieldSchema(StoreConnection* connection, const Definition& definition, const FieldDef& field) {
  std::unique_ptr<StoreStatement> statement;
  StoreResult result = connection->Prepare("DELETE FROM fields WHERE id=?", &statement);
  if (result != kStoreOk) return result;
  statement->BindInt(1, field.id);
  if ((result = statement->Step()) != kStoreDone) return result;
  connection->Prepare("DELETE FROM vocab WHERE field=?", &statement);
  statement->BindInt(1, field.id);
  if ((result = statement->Step()) != kStoreDone) return result;
  // PostgreSQL refuses to drop a table that others still refer to, so inner groups and side tables
  // must be dropped before the group around them.
  if (field.type == 8) return connection->Execute("DROP TABLE " + GroupTable(field.id));
  if (IsStructureFieldType(field.type)) return connection->Execute("DROP TABLE " + SideTable(field.id));
  if (IsScalarFieldType(field.type)) {
    std::string table = GroupTable(definition.GroupOf(field.id));
    std::string column = FieldColumn(field.id);
    // The index goes first because SQLite refuses to drop a column that is still indexed.
    result = connection->Execute("DROP INDEX " + table + "_" + column);
    if (result != kStoreOk) return result;
    return connection->Execute("ALTER TABLE " + table + " DROP COLUMN " + column);
  }
  return kStoreOk;
}

namespace {

// A file keeps its marks in the engine's header (application id, user
// version); a server schema has no header and keeps them as meta rows.
StoreResult WriteMarks(StoreConnection* connection) {
  // These rows need the meta table, so on a server it must exist before the marks are written.
  if (connection->Dialect() == kStoreDialectPostgres) {
    StoreResult result = PutMeta(connection, "application_id", std::to_string(kVokaApplicationId));
    if (result != kStoreOk) return result;
    return PutMeta(connection, "user_version", std::to_string(kVokaSchemaVersion));
  }
  StoreResult result = connection->Execute("PRAGMA application_id=" + std::to_string(kVokaApplicationId));
  if (result != kStoreOk) return result;
  return connection->Execute("PRAGMA user_version=" + std::to_string(kVokaSchemaVersion));
}

}  // namespace

// The version is kept twice, as a mark and as the meta value "schema". LoadSchema reports damage
// when the two differ, so they have to be written together.
StoreResult WriteCurrentVersion(StoreConnection* connection) {
  StoreResult result = WriteMarks(connection);
  if (result != kStoreOk) return result;
  return PutMeta(connection, "schema", std::to_string(kVokaSchemaVersion));
}

// Expects a database without these tables, as a CREATE TABLE fails when the name is taken. The
// first failure ends the work and leaves what was already created, so the tests call this between
// Begin and Commit.
StoreResult CreateSchema(StoreConnection* connection, const Definition& definition) {
  std::string i = DialectInteger(connection);
  std::string r = DialectReal(connection);
  std::string b = DialectBlob(connection);
  // These tables do not depend on the definition. They come first because the marks and the
  // version go into meta, and each field added later inserts a row into fields.
  const std::string fixed[] = {
      "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT)",
      "CREATE TABLE fields(id " + i + " PRIMARY KEY, name TEXT NOT NULL, ext TEXT, type " + i + " NOT NULL, length " +
          i + " NOT NULL, parent " + i + " NOT NULL, flags " + i + " NOT NULL)",
      "CREATE TABLE vocab(field " + i + " PRIMARY KEY, kind " + i + " NOT NULL, lo " + r + ", hi " + r +
          ", words " + b + ", attr " + i + ", override " + i + ")",
      "CREATE TABLE objects(" + DialectSerialKey(connection, "seq") + ", type " + i +
          " NOT NULL, name TEXT NOT NULL, descr TEXT, flags " + i + " NOT NULL, date " + i + ", time " + i +
          ", data " + b + ")",
  };
  for (const std::string& sql : fixed) {
    StoreResult result = connection->Execute(sql);
    if (result != kStoreOk) return result;
  }
  StoreResult result = WriteMarks(connection);
  if (result != kStoreOk) return result;
  result = PutMeta(connection, "schema", std::to_string(kVokaSchemaVersion));
  if (result != kStoreOk) return result;
  // The list must name a group before its members. The order root 0, scalar 1, group 2 and
  // structure 4 inside group 2 creates g0, adds f1 to it, then creates g2 and finally s4, which
  // refers to g2.
  for (const FieldDef& field : definition.fields) {
    result = AddFieldSchema(connection, definition, field);
    if (result != kStoreOk) return result;
  }
  return kStoreOk;
}

namespace {

// Reads a number that WriteMarks stored, from meta or from the file header depending on the
// engine. False covers a missing table or row as well as text that is not a number.
bool ReadPragma(StoreConnection* connection, const char* pragma, int64_t* value) {
  if (connection->Dialect() == kStoreDialectPostgres) {
    std::string text;
    // Eleven characters hold any signed 32-bit number, as -2147483648 has exactly that many, and
    // are too few to overflow the 64-bit conversion.
    if (!GetMeta(connection, pragma, &text) || text.empty() || text.size() > 11) return false;
    char* end = nullptr;
    *value = std::strtoll(text.c_str(), &end, 10);
    // The conversion stops at the first character that does not belong to the number, so "12x"
    // leaves x behind and is rejected.
    return *end == 0;
  }
  std::unique_ptr<StoreStatement> statement;
  if (connection->Prepare(std::string("PRAGMA ") + pragma, &statement) != kStoreOk) return false;
  if (statement->Step() != kStoreRow) return false;
  *value = statement->ColumnInt(0);
  return true;
}

}  // namespace

// The checks run from general to specific, so the result names the broadest problem: foreign, then
// newer, then damaged. An older version is no failure; it is handed back for the caller to
// compare. The definition is complete only when the result is kSchemaOk.
SchemaCheck LoadSchema(StoreConnection* connection, Definition* definition, int32_t* version,
                       std::string* why) {
  int64_t application = 0;
  int64_t user = 0;
  if (!ReadPragma(connection, "application_id", &application) || application != kVokaApplicationId) {
    *why = "the file is not a database of this program";
    return kSchemaForeign;
  }
  if (!ReadPragma(connection, "user_version", &user)) {
    *why = "the file cannot be read";
    return kSchemaDamaged;
  }
  *version = static_cast<int32_t>(user);
  // Tested before the meta and field tables are read, since a newer version may have laid them out
  // differently and would otherwise be reported as damaged.
  if (user > kVokaSchemaVersion) {
    *why = "the database was written by a newer version";
    return kSchemaNewer;
  }
  std::string meta;
  // Compared with the version found in the marks and not with the current one, so an older
  // database still passes when its two records agree.
  if (!GetMeta(connection, "schema", &meta) || meta != std::to_string(user)) {
    *why = "the database's meta table is missing or damaged";
    return kSchemaDamaged;
  }
  std::unique_ptr<StoreStatement> statement;
  if (connection->Prepare("SELECT id, name, ext, type, length, parent, flags FROM fields ORDER BY id",
                          &statement) != kStoreOk) {
    *why = "the field table cannot be read";
    return kSchemaDamaged;
  }
  // Rows are appended as they arrive, so a failure further down leaves a partial list. With ids
  // that run from 0 without gaps, the ordering by id makes a field's position equal to its id.
  definition->fields.clear();
  StoreResult step;
  while ((step = statement->Step()) == kStoreRow) {
    // Checked before a row is added: 1000 fields are accepted, and row 1001 ends the loading.
    if (definition->fields.size() >= 1000) {
      *why = "the definition has too many fields";
      return kSchemaDamaged;
    }
    FieldDef field;
    field.id = static_cast<int32_t>(statement->ColumnInt(0));
    field.name = statement->ColumnText(1);
    field.externalName = statement->ColumnText(2);
    field.type = static_cast<int32_t>(statement->ColumnInt(3));
    field.length = static_cast<int32_t>(statement->ColumnInt(4));
    field.parent = static_cast<int32_t>(statement->ColumnInt(5));
    field.flags = static_cast<int32_t>(statement->ColumnInt(6));
    definition->fields.push_back(field);
  }
  // The loop also ends when a step fails, and a list cut short must not pass for a complete one.
  if (step != kStoreDone) {
    *why = "the field table cannot be read";
    return kSchemaDamaged;
  }
  // The rows may be readable and still not form a tree, for instance when a field is its own
  // parent. The validation receives the reason text to fill in.
  if (!ValidateDefinition(*definition, why)) return kSchemaDamaged;
  return kSchemaOk;
}

// Adds the key or replaces its value, so writing "note" twice leaves the second text. As in
// InsertFieldRow, a finished step is returned as kStoreOk.
StoreResult PutMeta(StoreConnection* connection, const char* key, const std::string& value) {
  std::unique_ptr<StoreStatement> statement;
  StoreResult result = connection->Prepare(DialectUpsert(connection, "meta", {"key", "value"}, 1), &statement);
  if (result != kStoreOk) return result;
  statement->BindText(1, key, -1);
  statement->BindText(2, value.c_str(), static_cast<int32_t>(value.size()));
  result = statement->Step();
  return result == kStoreDone ? kStoreOk : result;
}

// False means that the table is missing, the key is absent or the read failed, without telling
// these apart. The output string is then left as it was.
bool GetMeta(StoreConnection* connection, const char* key, std::string* value) {
  std::unique_ptr<StoreStatement> statement;
  if (connection->Prepare("SELECT value FROM meta WHERE key=?", &statement) != kStoreOk) return false;
  statement->BindText(1, key, -1);
  if (statement->Step() != kStoreRow) return false;
  *value = statement->ColumnText(0);
  return true;
}
