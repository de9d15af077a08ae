// Exporting the hit list as a new local database: the chosen fields (with
// the key field and the groups above them) make the new definition, the key
// field first so it stays the key; each record goes over with its chosen
// values and group entries, in one transaction. Records sharing an ID
// leave the last of them in the new file (the answer -2 says so).
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/ds/value_store.h"
#include "vokalib/transfer/export_fields.h"
#include "vokalib/transfer/transfer_values.h"

#include "core/stables/string_table.h"

#include <cstdio>
#include <map>
#include <memory>

namespace {

// Gives field `to` of the database being created the vocabulary field
// `from` of the current database has, so the copy refuses what the
// original refuses. False when the creation refused it.
bool CopyVocabulary(int32_t handle, int32_t from, int32_t to) {
  int32_t allow = 0;
  int32_t attribute = 0;
  if (QELSTable words = DSGetTextVocab(from, &attribute, &allow)) {
    bool ok = WSCreateSetTextVocab(handle, to, words, attribute, allow) == 1;
    QELFreeSTable(words);
    return ok;
  }
  int32_t low = 0, high = 0;
  if (DSGetLongVocab(from, &low, &high, &allow)) return WSCreateSetLongVocab(handle, to, low, high, allow) == 1;
  double lowReal = 0, highReal = 0;
  if (DSGetRealVocab(from, &lowReal, &highReal, &allow))
    return WSCreateSetRealVocab(handle, to, lowReal, highReal, allow) == 1;
  if (DSGetDateVocab(from, &low, &high, &allow)) return WSCreateSetDateVocab(handle, to, &low, &high, allow) == 1;
  return true;
}

class LocalExport {
 public:
  LocalExport(Session* source, std::vector<const FieldDef*> chosen)
      : source_(source), definition_(source->file->definition), chosen_(std::move(chosen)) {}

  // The new file's definition; false with an error pending.
  bool Create(const char* path, int32_t key) {
    int32_t handle = WSCreateOpen(path, nullptr);
    if (handle < 0) return false;
    std::vector<const FieldDef*> fields;
    const FieldDef* keyDef = definition_.Find(key);
    fields.push_back(keyDef);
    for (const FieldDef& field : definition_.fields) {
      if (field.id == 0 || field.id == key) continue;
      bool wanted = false;
      for (const FieldDef* def : chosen_) wanted = wanted || definition_.IsAncestorOrSelf(field.id, def->id);
      if (wanted) fields.push_back(&field);
    }
    bool ok = WSCreateAddField(handle, "Root", 8, 0, -1, -1) == 0;
    newId_[0] = 0;
    // Parents are listed before their children in the source's id order
    // except when a group was added later; add in passes until all are in.
    for (size_t pass = 0; ok && newId_.size() < fields.size() + 1 && pass < fields.size() + 1; ++pass) {
      for (const FieldDef* def : fields) {
        if (newId_.count(def->id) || !newId_.count(def->parent)) continue;
        int32_t id = WSCreateAddField(handle, def->name.c_str(), def->type, def->length, newId_[def->parent], -1);
        if (id < 0) {
          ok = false;
          break;
        }
        newId_[def->id] = id;
        if (!def->externalName.empty()) ok = ok && WSCreateSetAlternateName(handle, id, def->externalName.c_str()) == 1;
        ok = ok && CopyVocabulary(handle, def->id, id);
      }
    }
    ok = ok && newId_.size() == fields.size() + 1;
    if (!ok) {
      WSCreateClose(-1);
      return false;
    }
    if (WSCreateClose(handle) != 1) return false;
    for (const FieldDef* def : fields)
      if (def->type != 8) copied_.push_back(def);
    return true;
  }

  // Copies the records into the open target; -2 when IDs repeated, 0 on
  // failure or a stop, else 1.
  int32_t Copy(Session* target, int32_t key, int32_t* exported) {
    target_ = target;
    StoreConnection* connection = target->file->connection.get();
    if (connection->Begin() != kStoreOk) return 0;
    const FieldDef* keyDef = definition_.Find(key);
    std::map<std::string, int64_t> byKey;  // key text -> entry in the new file
    bool duplicates = false;
    DSReportStatus(kStatusExportLevel, 0, 0);
    DSReportStatus(kStatusExportTotal, static_cast<int32_t>(source_->hitList.size()), 0);
    int32_t number = 0;
    for (int64_t entry : source_->hitList) {
      ++number;
      if (DSGetStatusCallback() && DSReportStatus(kStatusRecordNumber, number, 0) == 0) {
        connection->Rollback();
        SetDSError(kDSErrRefused, 29, "The export was stopped.");
        return 0;
      }
      PendingValue keyValue;
      if (!ReadStored(source_, *keyDef, entry, &keyValue)) break;
      if (keyValue.clear) continue;  // a record without an ID cannot be told apart
      std::string text = TransferValueText(keyValue, 2);
      if (keyDef->type == 1 || keyDef->type == 2) {
        for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      }
      auto seen = byKey.find(text);
      if (seen != byKey.end()) {
        duplicates = true;
        if (!DeleteEntry(seen->second)) break;
        byKey.erase(seen);
      }
      int64_t copy = Insert(0, 0);
      if (copy == 0 || !CopyLevel(0, entry, copy)) break;
      byKey[text] = copy;
      written_ = number;
    }
    if (written_ != number || connection->Commit() != kStoreOk) {
      EngineError(connection, 30, "The records cannot be exported");
      connection->Rollback();
      return 0;
    }
    *exported = static_cast<int32_t>(byKey.size());
    return duplicates ? -2 : 1;
  }

 private:
  int64_t Insert(int32_t group, int64_t parent) {
    StoreConnection* connection = target_->file->connection.get();
    std::unique_ptr<StoreStatement> statement;
    std::string sql = group == 0 ? "INSERT INTO g0(pos) SELECT COALESCE(MAX(pos), 0) + 1 FROM g0"
                                 : "INSERT INTO " + GroupTable(group) + "(parent, pos) SELECT ?, COALESCE(MAX(pos), 0) + 1 FROM " +
                                       GroupTable(group) + " WHERE parent=?";
    if (connection->Prepare(sql, &statement) != kStoreOk) return 0;
    if (group != 0) {
      statement->BindInt(1, parent);
      statement->BindInt(2, parent);
    }
    return statement->Step() == kStoreDone ? connection->LastInsertId() : 0;
  }

  bool DeleteEntry(int64_t entry) {
    std::unique_ptr<StoreStatement> statement;
    if (target_->file->connection->Prepare("DELETE FROM g0 WHERE id=?", &statement) != kStoreOk) return false;
    statement->BindInt(1, entry);
    return statement->Step() == kStoreDone;
  }

  bool CopyLevel(int32_t group, int64_t from, int64_t to) {
    PendingValue value;
    const Definition& targetDefinition = target_->file->definition;
    for (const FieldDef* def : copied_) {
      if (definition_.GroupOf(def->id) != group) continue;
      value = PendingValue();
      if (!ReadStored(source_, *def, from, &value)) return false;
      if (value.clear) continue;
      const FieldDef* into = targetDefinition.Find(newId_[def->id]);
      if (!into || WriteValue(target_, *into, to, value) != kStoreOk) return false;
    }
    for (int32_t child : ChosenChildGroups(definition_, copied_, group)) {
      std::vector<int64_t> entries;
      if (!StoredGroupEntries(source_->file->connection.get(), child, from, &entries)) return false;
      for (int64_t entry : entries) {
        int64_t copy = Insert(newId_[child], to);
        if (copy == 0 || !CopyLevel(child, entry, copy)) return false;
      }
    }
    return true;
  }

  Session* source_;
  Session* target_ = nullptr;
  const Definition& definition_;
  std::vector<const FieldDef*> chosen_;
  std::vector<const FieldDef*> copied_;
  std::map<int32_t, int32_t> newId_;
  int32_t written_ = 0;
};

}  // namespace

int32_t DSExportLocalDB(const char* path, int32_t* result) {
  if (result) *result = 0;
  Session* session = CurrentSession();
  if (!session || !path || !*path) return 0;
  int32_t key = -1;
  if (!DSKeyField(&key)) {
    SetDSError(kDSErrArgument, 31, "Unable to export since an invalid key field was specified in the Hview file.");
    return -1;
  }
  if (DSAlreadyOpen(path) >= 0) {
    SetDSError(kDSErrRefused, 32, "A database cannot be exported over an open database.");
    return 0;
  }
  std::string temporary = std::string(path) + ".part";
  std::remove(temporary.c_str());
  LocalExport exporter(session, ChosenExportFields(session->file->definition));
  int32_t source = session->id;
  DSReportStatus(kStatusExportOpen, 0, 0);
  int32_t answer = 0;
  int32_t exported = 0;
  if (exporter.Create(temporary.c_str(), key)) {
    DSPushDB(source);
    int32_t id = DSOpen(temporary.c_str());
    Session* target = id >= 0 ? FindSession(id) : nullptr;
    DSPushDB(source);  // the copy reads the source as the current database
    if (target) answer = exporter.Copy(target, key, &exported);
    DSPopDB();
    if (id >= 0) DSClose(id);
    DSPopDB();
  }
  DSReportStatus(kStatusExportClose, 0, 0);
  if (answer == 0 || std::rename(temporary.c_str(), path) != 0) {
    std::remove(temporary.c_str());
    if (!DSPeekError()) SetDSError(kDSErrFile, 33, std::string("Export of local database '") + path + "' failed");
    return 0;
  }
  if (result) *result = exported;
  if (answer == -2) SetDSError(kDSErrDuplicate, 34, "Last record exported for records with duplicate ID values.");
  return answer;
}
