// The tables of a database file: the marks that say the file is ours, the
// fields, vocabularies, objects and meta tables, and a table per repeating
// group with a column per scalar field and a side table per structure field.
#pragma once

#include "vokalib/store/definition.h"
#include "vokalib/store/store.h"

#include <cstdint>
#include <string>

constexpr int32_t kVokaApplicationId = 0x564F4B41;  // "VOKA"
// 2: every stored structure carries its keys and layer keys, and each
// structure table has its keys index (files of version 1 may lack both).
// 3: every stored structure carries its fit form (column `fitform`), what
// the substructure matcher reads of it (`vokalib/ds/fit_form.h`).
constexpr int32_t kVokaSchemaVersion = 3;
// The first version whose structure tables have the fit form column (a
// server schema is never upgraded, so an older one is read without it).
constexpr int32_t kFitFormSchemaVersion = 3;

enum SchemaCheck : int32_t {
  kSchemaOk = 0,
  kSchemaForeign = 1,   // not one of our files
  kSchemaNewer = 2,     // written by a newer program
  kSchemaDamaged = 3,   // ours, but its definition or tables are broken
};

// Inside a transaction: the fixed tables, the marks and the tables of every
// field of the definition.
StoreResult CreateSchema(StoreConnection* connection, const Definition& definition);
// Inside a transaction: the tables one new field needs (a group table, a
// column, or a side table), and its row in the fields table.
StoreResult AddFieldSchema(StoreConnection* connection, const Definition& definition, const FieldDef& field);
StoreResult DropFieldSchema(StoreConnection* connection, const Definition& definition, const FieldDef& field);
// Inside a transaction: marks the file (or server schema) as of the
// current version, after an upgrade.
StoreResult WriteCurrentVersion(StoreConnection* connection);
// Reads the marks and the field tree; validates both.
SchemaCheck LoadSchema(StoreConnection* connection, Definition* definition, int32_t* version,
                       std::string* why);
// Meta values (text) by key.
StoreResult PutMeta(StoreConnection* connection, const char* key, const std::string& value);
bool GetMeta(StoreConnection* connection, const char* key, std::string* value);
