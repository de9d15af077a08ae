// Files of schema version 1 may hold structures stored before the
// substructure keys or the layer's own keys were made (such rows pass every
// screen and so are read by every search), and structure tables without
// their keys index (scanned whole); files before version 3 have no fit
// forms (every substructure search unpacks its candidates). The upgrade
// adds the fit form column, makes the keys and fit form of every row
// without them, adds the missing indexes and marks the file, all in one
// transaction.
#include "vokalib/ds/database_upgrade.h"

#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/ds_types.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/ds/fit_form.h"
#include "vokalib/ds/structure_keys.h"
#include "vokalib/store/schema.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

bool TableExists(StoreConnection* connection, const std::string& table) {
  std::unique_ptr<StoreStatement> statement;
  if (connection->Prepare("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?", &statement) != kStoreOk)
    return false;
  statement->BindText(1, table.c_str(), static_cast<int32_t>(table.size()));
  return statement->Step() == kStoreRow;
}

bool HasColumn(StoreConnection* connection, const std::string& table, const char* column) {
  std::unique_ptr<StoreStatement> statement;
  if (connection->Prepare("SELECT 1 FROM pragma_table_info(?) WHERE name=?", &statement) != kStoreOk) return false;
  statement->BindText(1, table.c_str(), static_cast<int32_t>(table.size()));
  statement->BindText(2, column, static_cast<int32_t>(std::strlen(column)));
  return statement->Step() == kStoreRow;
}

// The rows of the structure tables whose keys were never made (or made
// before the layer's own) or that have no fit form of this version yet, as
// (field, entry).
bool RowsWithoutKeys(StoreConnection* connection, const std::vector<int32_t>& fields,
                     std::vector<std::pair<int32_t, int64_t>>* rows) {
  for (int32_t field : fields) {
    std::unique_ptr<StoreStatement> statement;
    // A form of another version is made again too (empty forms, of
    // structures that have none, are simply made again).
    char version[8];
    std::snprintf(version, sizeof version, "%02X", kFitFormVersion);
    if (connection->Prepare("SELECT entry FROM " + SideTable(field) +
                                " WHERE fitform IS NULL OR hex(substr(fitform, 1, 1)) <> '" + version +
                                "' OR k0 IS NULL OR (k0 & " +
                                std::to_string(kScreenMade | kLayerKeysMade) + ") <> " +
                                std::to_string(kScreenMade | kLayerKeysMade) + " ORDER BY entry",
                            &statement) != kStoreOk)
      return false;
    StoreResult step;
    while ((step = statement->Step()) == kStoreRow) rows->push_back({field, statement->ColumnInt(0)});
    if (step != kStoreDone) return false;
  }
  return true;
}

bool MakeKeys(StoreConnection* connection, int32_t field, int64_t entry) {
  std::unique_ptr<StoreStatement> read, write;
  if (connection->Prepare("SELECT sketch FROM " + SideTable(field) + " WHERE entry=?", &read) != kStoreOk) return false;
  read->BindInt(1, entry);
  if (read->Step() != kStoreRow) return false;
  int32_t size = 0;
  const auto* bytes = static_cast<const unsigned char*>(read->ColumnBlob(0, &size));
  std::vector<unsigned char> packed(bytes, bytes + (bytes && size > 0 ? size : 0));
  read.reset();
  StructureKeys keys;
  ComputeStructureKeys(packed, &keys);
  if (connection->Prepare("UPDATE " + SideTable(field) +
                              " SET code=?, k0=?, k1=?, k2=?, k3=?, exact=?, formula=?, fitform=? WHERE entry=?",
                          &write) != kStoreOk)
    return false;
  write->BindBlob(1, keys.compactCode.data(), static_cast<int32_t>(keys.compactCode.size()));
  for (int k = 0; k < 4; ++k) write->BindInt(2 + k, static_cast<int64_t>(keys.screen[k]));
  write->BindInt(6, keys.exactKey);
  write->BindBlob(7, keys.packedFormula.data(), static_cast<int32_t>(keys.packedFormula.size()));
  // A structure without a form keeps an empty one (not null), so that it
  // is not taken for a row still to be upgraded.
  std::vector<unsigned char> form = FitFormOfStructure(packed.data(), static_cast<int32_t>(packed.size()));
  write->BindBlob(8, form.data(), static_cast<int32_t>(form.size()));
  write->BindInt(9, entry);
  return write->Step() == kStoreDone;
}

bool Upgrade(StoreConnection* connection, const Definition& definition) {
  std::vector<int32_t> fields;
  for (const FieldDef& field : definition.fields)
    if (IsStructureFieldType(field.type) && TableExists(connection, SideTable(field.id))) fields.push_back(field.id);
  for (int32_t field : fields)
    if (!HasColumn(connection, SideTable(field), "fitform") &&
        connection->Execute("ALTER TABLE " + SideTable(field) + " ADD COLUMN fitform BLOB") != kStoreOk)
      return false;
  std::vector<std::pair<int32_t, int64_t>> rows;
  if (!RowsWithoutKeys(connection, fields, &rows)) return false;
  DSReportStatus(kStatusPercentOpen, static_cast<int32_t>(rows.size()), 0);
  int32_t done = 0;
  for (const auto& [field, entry] : rows) {
    if (!MakeKeys(connection, field, entry)) return false;
    DSReportStatus(kStatusUpgradeProgress, ++done, 0);
  }
  for (int32_t field : fields) {
    std::string table = SideTable(field);
    if (connection->Execute("CREATE INDEX IF NOT EXISTS " + table + "_keys ON " + table + "(k0, k1, k2, k3)") !=
            kStoreOk ||
        connection->Execute("CREATE INDEX IF NOT EXISTS " + table + "_exact ON " + table + "(exact)") != kStoreOk)
      return false;
  }
  return WriteCurrentVersion(connection) == kStoreOk;
}

}  // namespace

bool UpgradeDatabase(DatabaseFile* file) {
  if (file->version >= kVokaSchemaVersion) return true;
  bool canAsk = DSGetStatusCallback() != nullptr;
  if (canAsk && DSReportStatus(kStatusMayUpgrade, 0, 0) == 0) {
    SetDSError(kDSErrRefused, 40, "The database must be upgraded before it can be opened; the program does not allow it.");
    return false;
  }
  SetStatusText(file->path);
  int32_t answer = canAsk ? DSReportStatus(kStatusUpgradeDatabase, 0, 0) : 1;
  SetStatusText("");
  if (answer != 1) {
    SetDSError(kDSErrRefused, 41, "The database was not opened: it must be upgraded before this version can open it.");
    return false;
  }
  StoreConnection* connection = file->connection.get();
  if (connection->Begin() != kStoreOk) return EngineError(connection, 42, "The database cannot be upgraded");
  bool ok = Upgrade(connection, file->definition);
  if (!ok) EngineError(connection, 42, "The database cannot be upgraded");
  if (ok && connection->Commit() != kStoreOk) {
    EngineError(connection, 42, "The database cannot be upgraded");
    ok = false;
  }
  if (!ok) connection->Rollback();
  DSReportStatus(kStatusPercentClose, 0, 0);
  if (ok) file->version = kVokaSchemaVersion;
  return ok;
}
