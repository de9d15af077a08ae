// Reading and writing field values of the entries under the cursors.
// Writes wait in the session as pending values; a flush writes them all in
// one short transaction after checking that no other program changed the
// entries since they were read for update.
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/fit_form.h"
#include "vokalib/ds/record_access.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/remote/calculated_fields.h"
#include "vokalib/store/schema.h"
#include "vokalib/store/store_dialect.h"
#include "vokalib/ds/structure_keys.h"
#include "vokalib/ds/value_store.h"
#include "vokalib/store/text/store_text.h"
#include "vokalib/store/vocabulary.h"

#include "core/locale/date_time.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// Moves field values between callers, the session and the store. A read goes through
// CurrentFieldValue, which finds the entry under the cursor and prefers a pending value to the
// stored one. A write goes through DSPutField, which checks the value, marks the entry with its
// change counter and leaves the value in session->pending. DSFlushPendingUpdates then compares the
// marks, writes the values and moves the counters on. New entries differ: DSNewEntry inserts them
// at once, inside a transaction held open until CommitNewEntries or DropNewEntries ends it.
const FieldDef* ValueField(Session* session, int32_t field) {
  const FieldDef* def = session->file->definition.Find(field);
  if (!def || field == 0 || def->type == 8) {
    SetDSError(kDSErrArgument, 3, "That field holds no values.");
    return nullptr;
  }
  return def;
}


// The formats DSSetFormatStr makes; anything else shows as %g and never
// reaches printf.
std::string SafeNumberFormat(const char* format) {
  if (!format) return "%g";
  if (std::strcmp(format, "%g") == 0) return "%g";
  // Accepts a precision of 0 to 15 followed by f or e and nothing more: "%.2f" passes, while
  // "%.16f" and "%5.2f" fall back to %g. FormatReal passes one double, so the format must consume
  // exactly that.
  if (format[0] == '%' && format[1] == '.') {
    const char* p = format + 2;
    int digits = 0;
    while (*p >= '0' && *p <= '9' && digits < 3) ++p, ++digits;
    if (digits > 0 && (p[0] == 'f' || p[0] == 'e') && p[1] == '\0' && std::atoi(format + 2) <= 15) return format;
  }
  return "%g";
}

std::string FormatReal(double value, const char* format) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, SafeNumberFormat(format).c_str(), value);
  return buffer;
}

// No terminating zero is added, so the length of the text has to come from the block's size. The
// handle passes to the caller.
QELGlobalHandle TextHandle(const std::string& text) {
  QELGlobalHandle handle = qelGlobalAlloc(static_cast<int32_t>(text.size()));
  if (!handle) return 0;
  std::memcpy(QELGlobalLock(handle), text.data(), text.size());
  QELGlobalUnlock(handle);
  return handle;
}

QELGlobalHandle BytesHandle(const std::vector<unsigned char>& bytes) {
  QELGlobalHandle handle = qelGlobalAlloc(static_cast<int32_t>(bytes.size()));
  if (!handle) return 0;
  if (!bytes.empty()) std::memcpy(QELGlobalLock(handle), bytes.data(), bytes.size());
  QELGlobalUnlock(handle);
  return handle;
}

}  // namespace

bool StructureIndexedButMissing(StoreConnection* connection, int32_t field, int64_t entry) {
  // A damaged table page can hide its rows: the lookup by entry then ends
  // without a row and without an error, as for a record that has no
  // structure. The exact-key index (small: a key and the entry per row)
  // still names the entry then. Only the local file's engine can be asked
  // which index to read.
  if (connection->Dialect() != kStoreDialectSqlite) return false;
  std::unique_ptr<StoreStatement> statement;
  const std::string table = SideTable(field);
  if (connection->Prepare("SELECT 1 FROM " + table + " WHERE entry=?", &statement) != kStoreOk) return false;
  statement->BindInt(1, entry);
  if (statement->Step() != kStoreDone) return false;
  // INDEXED BY makes SQLite use the named index or refuse the statement; without it the planner
  // could choose the same path as the first lookup and miss the row again.
  if (connection->Prepare("SELECT 1 FROM " + table + " INDEXED BY " + table + "_exact WHERE entry=?", &statement) !=
      kStoreOk)
    return false;
  statement->BindInt(1, entry);
  return statement->Step() == kStoreRow;
}

// Reads the store alone, without looking at pending values. A structure lives in the field's side
// table under its entry, other values in a column of the group's table. Success with value->clear
// set means there is no value; false means that it could not be read.
bool ReadStored(Session* session, const FieldDef& def, int64_t entry, PendingValue* value) {
  StoreConnection* connection = session->file->connection.get();
  std::unique_ptr<StoreStatement> statement;
  int32_t group = session->file->definition.GroupOf(def.id);
  bool structure = IsStructureFieldType(def.type);
  std::string sql = structure ? "SELECT sketch FROM " + SideTable(def.id) + " WHERE entry=?"
                              : "SELECT " + FieldColumn(def.id) + " FROM " + GroupTable(group) + " WHERE id=?";
  if (connection->Prepare(sql, &statement) != kStoreOk) return EngineError(connection, 7, "The value cannot be read");
  statement->BindInt(1, entry);
  StoreResult step = statement->Step();
  value->type = def.type;
  // No row and a null column both count as an empty field: a cleared structure has its row
  // deleted, while other cleared values are stored as null.
  if (step == kStoreDone || (step == kStoreRow && statement->ColumnType(0) == kStoreNull)) {
    value->clear = true;
    return true;
  }
  if (step != kStoreRow) return EngineError(connection, 7, "The value cannot be read");
  // A value of another kind than its field stores is damage, reported as
  // such and never shown as an empty value.
  StoreColumnType kind = statement->ColumnType(0);
  auto damaged = [&]() { return DamageError(connection, 6, "A stored value of " + def.name + " cannot be read"); };
  int32_t size = 0;
  switch (def.type) {
    case 3: case 6:
      if (kind != kStoreInteger) return damaged();
      value->integer = statement->ColumnInt(0);
      break;
    case 4:
      if (kind != kStoreInteger && kind != kStoreReal) return damaged();
      value->real[0] = statement->ColumnReal(0);
      break;
    case 5: {
      const void* bytes = statement->ColumnBlob(0, &size);
      // Type 5 is a pair of doubles kept as one blob; the size must match before 16 bytes are
      // copied into real[0] and real[1].
      if (size != 16 || !bytes) return damaged();
      std::memcpy(value->real, bytes, 16);
      break;
    }
    default:
      if (structure) {
        const auto* bytes = static_cast<const unsigned char*>(statement->ColumnBlob(0, &size));
        if (!bytes || size <= 0) return damaged();
        value->bytes.assign(bytes, bytes + size);
      } else {
        if (kind != kStoreText) return damaged();
        value->text = statement->ColumnText(0);
      }
  }
  return true;
}

namespace {

// A pending value wins over the stored one, so a caller reads back its own unsaved change, and a
// pending clear reads as empty without asking the store.
bool ValueAt(Session* session, const FieldDef& def, int64_t entry, PendingValue* value) {
  auto it = session->pending.find({entry, def.id});
  if (it != session->pending.end()) {
    *value = it->second;
    return true;
  }
  if (!ReadStored(session, def, entry, value)) return false;
  // A value read for the user: a structure that seems absent is looked up
  // in the index too (a scan of it), so that a damaged page is said. Bulk
  // readers (exports) do without the scan.
  if (value->clear && IsStructureFieldType(def.type) &&
      StructureIndexedButMissing(session->file->connection.get(), def.id, entry))
    return DamageError(session->file->connection.get(), 6, "The stored structure of " + def.name + " cannot be read");
  return true;
}

// The flush moves this counter on for the entries it saves, so a different reading later tells of
// a save in between. -1 stands for a row that is gone or cannot be read.
int64_t ChangeCounter(Session* session, int32_t group, int64_t entry) {
  std::unique_ptr<StoreStatement> statement;
  if (session->file->connection->Prepare("SELECT chg FROM " + GroupTable(group) + " WHERE id=?", &statement) !=
      kStoreOk)
    return -1;
  statement->BindInt(1, entry);
  return statement->Step() == kStoreRow ? statement->ColumnInt(0) : -1;
}

// Looks for the ID value in column f1 of the root table and then among the unsaved values, which
// the query cannot see. The entry itself is left out, so a record may be given the ID it already
// has. If two records are given the text A1 before a flush, the second is refused because of the
// first one's pending value.
bool KeyValueTaken(Session* session, const PendingValue& value, int64_t entry) {
  std::unique_ptr<StoreStatement> statement;
  bool text = value.type == 1 || value.type == 2 || value.type == 11;
  StoreConnection* connection = session->file->connection.get();
  std::string sql = "SELECT 1 FROM g0 WHERE " +
                    (text ? DialectCaseBlind(connection, "f1") + "=" + DialectCaseBlindValue(connection) : "f1=?") +
                    " AND id<>? LIMIT 1";
  if (session->file->connection->Prepare(sql, &statement) != kStoreOk) return false;
  if (text)
    statement->BindText(1, value.text.c_str(), static_cast<int32_t>(value.text.size()));
  else if (value.type == 4)
    statement->BindReal(1, value.real[0]);
  else
    statement->BindInt(1, value.integer);
  statement->BindInt(2, entry);
  if (statement->Step() == kStoreRow) return true;
  // Another pending value of this session may hold it too.
  for (const auto& entry_value : session->pending)
    if (entry_value.first.second == 1 && entry_value.first.first != entry && !entry_value.second.clear &&
        entry_value.second.text == value.text && entry_value.second.integer == value.integer)
      return true;
  return false;
}

// Converts a caller's value into a pending value; false with an error when
// the value does not suit the field.
bool MakeValue(const FieldDef& def, const void* value, int32_t length, PendingValue* out) {
  out->type = def.type;
  // The field's type decides what value points to: text for 1, 2 and 11, an int32_t for 3 and 6, a
  // double for 4 and two doubles for 5. For other types a negative length means a Sketch, and a
  // length from 0 up means a packed block of that many bytes.
  switch (def.type) {
    case 1: case 2: case 11: {
      const char* text = static_cast<const char*>(value);
      out->text.assign(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length));
      std::string stored, why;
      // The converted text is not kept; converting it here makes a text the store cannot take fail
      // at the put, not later at the flush. The pending value keeps the caller's form.
      if (!SystemTextToStore(out->text, &stored, &why)) {
        SetDSError(kDSErrRefused, 9, "The value of " + def.name + " cannot be stored: " + why + ".");
        return false;
      }
      // Type 1 has a length limit, counted in characters and not in bytes; a limit of 10 refuses
      // 11 characters.
      if (def.type == 1 && SystemTextCharacters(out->text) > def.length) {
        SetDSError(kDSErrRefused, 4, "The text is longer than the field " + def.name + " allows.");
        return false;
      }
      return true;
    }
    case 3: case 6:
      out->integer = *static_cast<const int32_t*>(value);
      return true;
    case 4:
      out->real[0] = *static_cast<const double*>(value);
      return true;
    case 5:
      std::memcpy(out->real, value, 16);
      return true;
    default:
      if (length < 0) {
        int32_t size = 0;
        QELGlobalHandle packed = PackSketch(const_cast<Sketch*>(static_cast<const Sketch*>(value)), &size);
        if (!packed) {
          SetDSError(kDSErrArgument, 5, "The structure cannot be stored.");
          return false;
        }
        const auto* bytes = static_cast<const unsigned char*>(QELGlobalLock(packed));
        // The bytes are copied while the block is locked, since the packed handle is released
        // right after and the pending value outlives it.
        out->bytes.assign(bytes, bytes + size);
        QELGlobalUnlock(packed);
        qelGlobalFree(packed);
      } else {
        const auto* bytes = static_cast<const unsigned char*>(value);
        out->bytes.assign(bytes, bytes + length);
      }
      return true;
  }
}

}  // namespace

// A field for which no vocabulary can be read takes every value. A vocabulary that may be
// overridden is skipped unless strict is set, as DSCheckVocabulary does. For type 5 both numbers
// must be allowed; types not tested here pass.
bool VocabularyAllows(Session* session, const FieldDef& def, const PendingValue& value, bool strict) {
  Vocabulary vocabulary;
  if (!ReadVocabulary(session->file->connection.get(), def.id, &vocabulary)) return true;
  if (vocabulary.allowOverride && !strict) return true;
  bool ok = true;
  if (def.type == 1 || def.type == 2 || def.type == 11)
    ok = VocabularyAllowsText(vocabulary, value.text);
  else if (def.type == 3 || def.type == 6)
    ok = VocabularyAllowsNumber(vocabulary, static_cast<double>(value.integer));
  else if (def.type == 4)
    ok = VocabularyAllowsNumber(vocabulary, value.real[0]);
  else if (def.type == 5)
    ok = VocabularyAllowsNumber(vocabulary, value.real[0]) && VocabularyAllowsNumber(vocabulary, value.real[1]);
  if (!ok) SetDSError(kDSErrRefused, 5, "The value is not allowed by the vocabulary of " + def.name + ".");
  return ok;
}

namespace {

void MarkEntry(Session* session, int32_t group, int64_t entry) {
  // The first mark is kept. Taking the counter anew at a later put would hide a save another
  // program made in between, and the flush would overwrite it.
  if (session->marked.count({group, entry})) return;
  session->marked[{group, entry}] = ChangeCounter(session, group, entry);
}

}  // namespace

// Writes one value and leaves the transaction and the change counter to its caller. A finished
// statement comes back as kStoreOk even when an UPDATE matched no row, so the caller has to know
// that the entry exists; the flush finds out through ChangeCounter first.
StoreResult WriteValue(Session* session, const FieldDef& def, int64_t entry, const PendingValue& value) {
  StoreConnection* connection = session->file->connection.get();
  std::unique_ptr<StoreStatement> statement;
  StoreResult result;
  if (IsStructureFieldType(def.type)) {
    if (value.clear || value.bytes.empty()) {
      result = connection->Prepare("DELETE FROM " + SideTable(def.id) + " WHERE entry=?", &statement);
      if (result != kStoreOk) return result;
      statement->BindInt(1, entry);
    } else {
      StructureKeys keys;
      ComputeStructureKeys(value.bytes, &keys);
      // The order sets the parameter numbers bound below: entry 1, sketch 2, code 3, k0 to k3 4 to
      // 7, exact 8 and formula 9. The fitform column comes last as 10, so leaving it out does not
      // shift the others.
      std::vector<std::string> columns = {"entry", "sketch", "code", "k0", "k1", "k2", "k3", "exact", "formula"};
      // A server schema older than the fit form has no column for it.
      const bool fitForm = session->file->version >= kFitFormSchemaVersion;
      if (fitForm) columns.push_back("fitform");
      result = connection->Prepare(DialectUpsert(connection, SideTable(def.id), columns, 1), &statement);
      if (result != kStoreOk) return result;
      if (fitForm) {
        const std::vector<unsigned char> form =
            FitFormOfStructure(value.bytes.data(), static_cast<int32_t>(value.bytes.size()));
        statement->BindBlob(10, form.data(), static_cast<int32_t>(form.size()));
      }
      statement->BindInt(1, entry);
      statement->BindBlob(2, value.bytes.data(), static_cast<int32_t>(value.bytes.size()));
      statement->BindBlob(3, keys.compactCode.data(), static_cast<int32_t>(keys.compactCode.size()));
      for (int k = 0; k < 4; ++k) statement->BindInt(4 + k, static_cast<int64_t>(keys.screen[k]));
      statement->BindInt(8, keys.exactKey);
      statement->BindBlob(9, keys.packedFormula.data(), static_cast<int32_t>(keys.packedFormula.size()));
    }
  } else {
    int32_t group = session->file->definition.GroupOf(def.id);
    result = connection->Prepare("UPDATE " + GroupTable(group) + " SET " + FieldColumn(def.id) + "=? WHERE id=?",
                                 &statement);
    if (result != kStoreOk) return result;
    if (value.clear)
      statement->BindNull(1);
    else if (def.type == 3 || def.type == 6)
      statement->BindInt(1, value.integer);
    else if (def.type == 4)
      statement->BindReal(1, value.real[0]);
    else if (def.type == 5)
      statement->BindBlob(1, value.real, 16);
    else
      statement->BindText(1, value.text.c_str(), static_cast<int32_t>(value.text.size()));
    statement->BindInt(2, entry);
  }
  result = statement->Step();
  return result == kStoreDone ? kStoreOk : result;
}

StoreResult BumpCounter(Session* session, int32_t group, int64_t entry) {
  std::unique_ptr<StoreStatement> statement;
  StoreResult result = session->file->connection->Prepare(
      "UPDATE " + GroupTable(group) + " SET chg=chg+1 WHERE id=?", &statement);
  if (result != kStoreOk) return result;
  statement->BindInt(1, entry);
  result = statement->Step();
  return result == kStoreDone ? kStoreOk : result;
}

// An UPDATE whose chg test fails matches no row and still finishes as done, so kStoreOk alone does
// not say that the counter moved.
StoreResult BumpCounterFrom(Session* session, int32_t group, int64_t entry, int64_t expected) {
  std::unique_ptr<StoreStatement> statement;
  StoreResult result = session->file->connection->Prepare(
      "UPDATE " + GroupTable(group) + " SET chg=chg+1 WHERE id=? AND chg=?", &statement);
  if (result != kStoreOk) return result;
  statement->BindInt(1, entry);
  statement->BindInt(2, expected);
  result = statement->Step();
  return result == kStoreDone ? kStoreOk : result;
}

namespace {

// The current entry's value of the field and the type it shows as; false
// without a session, a current entry or a value.
bool CurrentFieldValue(Session* session, int32_t field, const FieldDef** def, PendingValue* value, int32_t* shown) {
  if (!session) return false;
  *def = ValueField(session, field);
  if (!*def) return false;
  *shown = (*def)->type;
  int64_t entry = CurrentEntry(session, session->file->definition.GroupOf(field));
  if (entry == 0) return false;
  // A calculated field's value is computed by the host from the entries of
  // the group below.
  bool read = (*def)->type == kDSCalculated ? CalculatedValue(session, **def, entry, value, shown)
                                            : ValueAt(session, **def, entry, value);
  return read && !value->clear;
}

}  // namespace

// Returns a new handle, or 0 when there is nothing to show. The type shown can differ from the
// field's own, because a calculated field reports the type of its result. With the format %.2f a
// type 4 value of 2.5 gives 2.50, and a type 5 pair of 1.5 and 2.75 gives 1.50 - 2.75; type 3
// ignores the format.
QELGlobalHandle DSGetFormattedField(int32_t field, const char* format, int32_t) {
  Session* session = CurrentSession();
  const FieldDef* def = nullptr;
  PendingValue value;
  int32_t shown = 0;
  if (!CurrentFieldValue(session, field, &def, &value, &shown)) return 0;
  char buffer[64];
  switch (shown) {
    case 3:
      std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value.integer));
      return TextHandle(buffer);
    case 4:
      return TextHandle(FormatReal(value.real[0], format));
    case 5:
      return TextHandle(FormatReal(value.real[0], format) + " - " + FormatReal(value.real[1], format));
    case 6:
      return value.integer == 0 ? 0 : QELDateString(static_cast<int32_t>(value.integer));
    case 1: case 2: case 11:
      return TextHandle(value.text);
    default: {
      // Stored structures pass the sketch reader before anyone sees them.
      Sketch* sketch = UnpackSketchFromBuffer(value.bytes.data(), static_cast<int32_t>(value.bytes.size()));
      // The sketch is unpacked just to prove that the bytes can be read; the packed bytes
      // themselves are returned.
      if (!sketch) {
        DamageError(session->file->connection.get(), 6, "A stored structure of " + def->name + " cannot be read");
        return 0;
      }
      DisposeSketch(sketch);
      return BytesHandle(value.bytes);
    }
  }
}

// Returns how many of the two values were set: 1 for types 3 and 4, 2 for type 5, and 0 for a
// missing value or another type, type 6 included. values[1] is left as it was unless 2 is
// returned.
int32_t DSGetNumericField(int32_t field, double values[2]) {
  const FieldDef* def = nullptr;
  PendingValue value;
  int32_t shown = 0;
  if (!values || !CurrentFieldValue(CurrentSession(), field, &def, &value, &shown)) return 0;
  switch (shown) {
    case 3:
      values[0] = static_cast<double>(value.integer);
      return 1;
    case 4:
      values[0] = value.real[0];
      return 1;
    case 5:
      values[0] = value.real[0];
      values[1] = value.real[1];
      return 2;
    default:
      return 0;
  }
}

// Nothing reaches the store here: the value is checked and then replaces an earlier pending value
// of the same field and entry. A refused value leaves the earlier one in place.
int32_t DSPutField(int32_t field, const void* value, int32_t length) {
  Session* session = CurrentSession();
  if (!session || !RecordWriteAllowed(session)) return 0;
  const FieldDef* def = ValueField(session, field);
  if (!def) return 0;
  if (def->type == kDSCalculated) {
    SetDSError(kDSErrRefused, 4, "A calculated field cannot be changed.");
    return 0;
  }
  int32_t group = session->file->definition.GroupOf(field);
  int64_t entry = CurrentEntry(session, group);
  if (entry == 0) {
    SetDSError(kDSErrArgument, 6, "There is no record to change here.");
    return 0;
  }
  PendingValue pending;
  // Field 1 directly under the root is the record's ID, which must not be cleared and is tested
  // for duplicates.
  bool isKey = field == 1 && def->parent == 0;
  if (!value && length == 0) {
    if (isKey) {
      SetDSError(kDSErrRefused, 7, "The ID field of a record cannot be cleared.");
      return 0;
    }
    pending.clear = true;
    pending.type = def->type;
  } else {
    if (!value || !MakeValue(*def, value, length, &pending) || !VocabularyAllows(session, *def, pending)) {
      if (!value) SetDSError(kDSErrArgument, 8, "No value was given.");
      return 0;
    }
    // A dupIdAction of 4 lets duplicates in, so the search is skipped.
    if (isKey && session->dupIdAction != 4 && KeyValueTaken(session, pending, entry)) {
      SetDSError(kDSErrDuplicate, 1, "The value is not a unique ID.");
      return 0;
    }
  }
  // The mark has to exist before a flush, which treats a pending value of an unmarked entry as a
  // conflict.
  MarkEntry(session, group, entry);
  session->pending[{entry, field}] = pending;
  return 1;
}

int32_t DSIDCheck(int32_t field, const char* value) {
  Session* session = CurrentSession();
  if (!session || !value) return 0;
  const FieldDef* def = ValueField(session, field);
  if (!def) return 0;
  // Fields other than the ID have no uniqueness rule, so they pass at once.
  if (field != 1 || def->parent != 0) return 1;
  PendingValue pending;
  pending.type = def->type;
  pending.text = value;
  pending.integer = std::atoll(value);
  pending.real[0] = std::atof(value);
  int64_t entry = CurrentEntry(session, 0);
  if (KeyValueTaken(session, pending, entry)) {
    SetDSError(kDSErrDuplicate, 1, std::string(value) + " is not a unique ID value.");
    return 0;
  }
  return 1;
}

int32_t DSCheckVocabulary(int32_t field, const char* value) {
  Session* session = CurrentSession();
  if (!session || !value) return 0;
  const FieldDef* def = ValueField(session, field);
  if (!def) return 0;
  PendingValue pending;
  pending.type = def->type;
  pending.text = value;
  pending.integer = std::atoll(value);
  pending.real[0] = pending.real[1] = std::atof(value);
  return VocabularyAllows(session, *def, pending, true) ? 1 : 0;
}

// Compares with the stored structures of the field, not with pending ones. The exact key narrows
// the rows, and StructuresMatchExactly decides, since an equal key alone is not taken as proof. A
// 0 also comes back when the rows cannot be read.
int32_t DSDupStruct(int32_t field, const Sketch* structure) {
  Session* session = CurrentSession();
  if (!session || !structure) return 0;
  const FieldDef* def = ValueField(session, field);
  if (!def || !IsStructureFieldType(def->type)) return 0;
  PendingValue value;
  if (!MakeValue(*def, structure, -1, &value)) return 0;
  StructureKeys keys;
  ComputeStructureKeys(value.bytes, &keys);
  std::unique_ptr<StoreStatement> statement;
  if (session->file->connection->Prepare("SELECT sketch FROM " + SideTable(field) + " WHERE exact=?", &statement) !=
      kStoreOk)
    return 0;
  statement->BindInt(1, keys.exactKey);
  StoreResult step;
  while ((step = statement->Step()) == kStoreRow) {
    int32_t size = 0;
    const auto* bytes = static_cast<const unsigned char*>(statement->ColumnBlob(0, &size));
    if (StructuresMatchExactly(value.bytes, std::vector<unsigned char>(bytes, bytes + size))) return 1;
  }
  if (step != kStoreDone) EngineError(session->file->connection.get(), 7, "The structures cannot be compared");
  return 0;
}

// Adds an empty entry at the end of the context group, under the parent the cursors name. The
// position is one above the highest in use: after 1, 2 and 5 comes 6, and the first entry of an
// empty group gets 1 because COALESCE turns the missing maximum into 0. The insert is made at once
// but stays uncommitted.
int32_t DSNewEntry() {
  Session* session = CurrentSession();
  if (!session || !RecordWriteAllowed(session)) return 0;
  int32_t group = session->context;
  StoreConnection* connection = session->file->connection.get();
  int64_t parentEntry = 0;
  std::vector<int32_t> chain = GroupChain(session->file->definition, group);
  if (chain.empty()) return 0;
  if (chain.size() > 1) {
    parentEntry = CurrentEntry(session, chain[chain.size() - 2]);
    if (parentEntry == 0) {
      SetDSError(kDSErrArgument, 6, "There is no record to add an entry to.");
      return 0;
    }
  }
  std::unique_ptr<StoreStatement> statement;
  std::string table = GroupTable(group);
  std::string sql = group == 0 ? "INSERT INTO g0(pos) SELECT COALESCE(MAX(pos), 0) + 1 FROM g0"
                               : "INSERT INTO " + table + "(parent, pos) SELECT ?, COALESCE(MAX(pos), 0) + 1 FROM " +
                                     table + " WHERE parent=?";
  // The first new entry opens the transaction its flush commits.
  bool opened = session->newEntries.empty();
  if (opened && connection->Begin() != kStoreOk) return EngineError(connection, 8, "The record cannot be added");
  bool ok = connection->Prepare(sql, &statement) == kStoreOk;
  if (ok && group != 0) {
    statement->BindInt(1, parentEntry);
    statement->BindInt(2, parentEntry);
  }
  ok = ok && statement->Step() == kStoreDone;
  int64_t entry = ok ? connection->LastInsertId() : 0;
  if (!ok || entry == 0) {
    EngineError(connection, 8, "The record cannot be added");
    // Rolling back is left to the call that opened the transaction; otherwise the entries added
    // before this one would be lost with it.
    if (opened) connection->Rollback();
    return 0;
  }
  session->newEntries.emplace_back(group, entry);
  // The hit list grows first, because the root's count is its size; the cursor then stands on the
  // last position, that of the new record.
  if (group == 0) session->hitList.push_back(entry);
  session->cursor[group] = CountEntries(session, group, session->cursor);
  return 1;
}

namespace {

// Forgets the entries the held transaction added (it is gone): they leave
// the hit list, their pending values go, and each cursor stays within its
// group.
void ForgetNewEntries(Session* session) {
  if (session->newEntries.empty()) return;
  std::set<int64_t> gone;
  for (const auto& [group, entry] : session->newEntries) {
    gone.insert(entry);
    if (group == 0) std::erase(session->hitList, entry);
  }
  for (auto it = session->pending.begin(); it != session->pending.end();) {
    int32_t group = session->file->definition.GroupOf(it->first.second);
    bool dropped = false;
    // Group and entry are compared together, because ids in two tables can be the same number:
    // entry 4 of group 0 is not entry 4 of group 5.
    for (const auto& added : session->newEntries) dropped |= added == std::make_pair(group, it->first.first);
    it = dropped ? session->pending.erase(it) : std::next(it);
  }
  for (const auto& added : session->newEntries) session->marked.erase(added);
  session->newEntries.clear();
  // With 3 entries left, a cursor at 4 moves to 3. An emptied group leaves 0, which ResolveEntry
  // answers with no entry, and a group whose parent has no entry counts as -1 and is not touched.
  for (auto& [group, index] : session->cursor) {
    int32_t count = CountEntries(session, group, session->cursor);
    if (count >= 0 && index > count) index = count;
  }
}

}  // namespace

bool HoldsNewEntries(Session* session) { return !session->newEntries.empty(); }

// Nothing to commit counts as success. After a failed commit with the transaction still open, the
// new entries stay listed, so the commit can be tried again or the entries dropped.
bool CommitNewEntries(Session* session) {
  if (session->newEntries.empty()) return true;
  StoreConnection* connection = session->file->connection.get();
  if (connection->Commit() == kStoreOk) {
    session->newEntries.clear();
    return true;
  }
  EngineError(connection, 10, "The changes cannot be saved");
  // A commit the engine gave up on took the transaction with it.
  if (!connection->InTransaction()) ForgetNewEntries(session);
  return false;
}

void DropNewEntries(Session* session) {
  if (session->newEntries.empty()) return;
  // The rollback must come first: ForgetNewEntries counts the groups again to limit the cursors,
  // and the added rows have to be gone by then.
  session->file->connection->Rollback();
  ForgetNewEntries(session);
}

// Deletes at once, not through the pending values, so no flush is needed; while new entries hold a
// transaction open, the deletion is part of it.
int32_t DSDelRecord(int32_t context) {
  Session* session = CurrentSession();
  if (!session || !RecordWriteAllowed(session)) return 0;
  int32_t group = session->file->definition.GroupOf(context);
  int64_t entry = CurrentEntry(session, group);
  if (group < 0 || entry == 0) {
    SetDSError(kDSErrArgument, 6, "There is no record to delete here.");
    return 0;
  }
  StoreConnection* connection = session->file->connection.get();
  std::unique_ptr<StoreStatement> statement;
  if (connection->Prepare("DELETE FROM " + GroupTable(group) + " WHERE id=?", &statement) != kStoreOk)
    return EngineError(connection, 9, "The record cannot be deleted");
  statement->BindInt(1, entry);
  // Children go with their parent through the cascading links.
  if (statement->Step() != kStoreDone) return EngineError(connection, 9, "The record cannot be deleted");
  // Taking the id out of the hit list moves the next record to the same position, so an unmoved
  // cursor now names that one.
  if (group == 0) std::erase(session->hitList, entry);
  for (auto it = session->pending.begin(); it != session->pending.end();)
    it = it->first.first == entry ? session->pending.erase(it) : std::next(it);
  return 1;
}

int32_t DSUpdateOK() { return CurrentSession() ? 1 : 0; }

int32_t DSInUpdate() {
  Session* session = CurrentSession();
  return session && (!session->pending.empty() || HoldsNewEntries(session)) ? 1 : 0;
}

int32_t DSParentUpdateOK(int32_t parent) {
  Session* session = CurrentSession();
  if (!session) return 0;
  int32_t group = session->file->definition.GroupOf(parent);
  int64_t entry = CurrentEntry(session, group);
  // A host's record (its Hview) is opened for update before it is
  // changed. A record of a local file opens for update with its first
  // change; only one changed by another user since must be opened again.
  auto it = session->marked.find({group, entry});
  if (session->file->remote) {
    // A record this program is adding is its own until the flush, and so
    // is everything under it: its entries, and a group of it that has no
    // entry yet (its empty table, say).
    const Definition& definition = session->file->definition;
    for (int32_t up = group, guard = 0; up >= 0 && guard <= kDSMaxFields; ++guard) {
      int64_t at = up == group ? entry : CurrentEntry(session, up);
      for (const auto& added : session->newEntries)
        if (added == std::make_pair(up, at)) return 1;
      const FieldDef* def = up == 0 ? nullptr : definition.Find(up);
      up = def ? definition.GroupOf(def->parent) : -1;
    }
    return it != session->marked.end() ? 1 : 0;
  }
  if (it == session->marked.end()) return 1;
  // A local entry marked at 3 whose counter now reads 4 has been saved since, so the answer is 0
  // until it is marked again.
  return it->second == ChangeCounter(session, group, entry) ? 1 : 0;
}

// Takes the counter as it is now and answers 1 when it moved since the last mark, 0 when it did
// not or there was no mark, and -1 without an entry. After a conflict in the flush, this new mark
// lets the kept changes be written: marked at 3 and now at 4, it answers 1, and the next flush
// compares with 4.
int32_t DSMarkParentForUpdate(int32_t parent) {
  Session* session = CurrentSession();
  if (!session) return -1;
  int32_t group = session->file->definition.GroupOf(parent);
  int64_t entry = CurrentEntry(session, group);
  if (entry == 0) return -1;
  int64_t now = ChangeCounter(session, group, entry);
  auto it = session->marked.find({group, entry});
  bool changed = it != session->marked.end() && it->second != now;
  session->marked[{group, entry}] = now;
  return changed ? 1 : 0;
}

int32_t DSBinaryUpdateOK(int32_t field) { return DSGraphicType(field) ? DSUpdateOK() : 0; }
int32_t DSCheckForUpdate(int32_t context) { return DSParentUpdateOK(context); }

// Saves in three steps: check and write the values, move the counters on, commit. A failure in the
// first two rolls back and leaves the pending values and marks in the session for another try.
// After a conflict, *record holds the id of the entry concerned.
int32_t DSFlushPendingUpdates(int32_t* record) {
  Session* session = CurrentSession();
  if (!session || !RecordWriteAllowed(session)) return 0;
  if (record) *record = 0;
  if (session->pending.empty()) return CommitNewEntries(session) ? 1 : 0;
  StoreConnection* connection = session->file->connection.get();
  if (connection->Begin() != kStoreOk) {
    EngineError(connection, 10, "The changes cannot be saved");
    return 0;
  }
  const Definition& definition = session->file->definition;
  // Collects the entries written, so that three changed fields of one record move its counter
  // once, from 7 to 8.
  std::map<std::pair<int32_t, int64_t>, bool> touched;
  size_t written = 0;
  for (const auto& entry : session->pending) {
    const FieldDef* def = definition.Find(entry.first.second);
    int32_t group = definition.GroupOf(entry.first.second);
    auto mark = session->marked.find({group, entry.first.first});
    int64_t now = ChangeCounter(session, group, entry.first.first);
    // A negative counter means that the row is gone or unreadable, a missing mark that the entry
    // was not marked for update, and a different number that it was saved since. One such entry
    // stops the whole flush, and values already written are rolled back.
    if (!def || now < 0 || mark == session->marked.end() || mark->second != now) {
      connection->Rollback();
      // A record another user deleted leaves the hit list: its place shows
      // the record after it, as the other user's list does.
      if (now < 0 && group == 0) std::erase(session->hitList, entry.first.first);
      SetDSError(kDSErrConflict, 1, "The record was changed or deleted by another user; the changes are kept.");
      if (record) *record = static_cast<int32_t>(entry.first.first);
      return 0;
    }
    if (WriteValue(session, *def, entry.first.first, entry.second) != kStoreOk) {
      EngineError(connection, 10, "The changes cannot be saved");
      connection->Rollback();
      return 0;
    }
    touched[{group, entry.first.first}] = true;
    if (!ProgressGoesOn(static_cast<int32_t>(++written))) {
      connection->Rollback();
      SetDSError(kDSErrRefused, 3, "Saving was stopped; the changes are kept.");
      return 0;
    }
  }
  // The counters move after the last value is written. Moved inside the loop above, the first
  // field of an entry would take its counter from 7 to 8, and the second field would then fail the
  // comparison with the mark 7.
  for (const auto& entry : touched) {
    int32_t group = entry.first.first;
    int64_t id = entry.first.second;
    int64_t expected = session->marked[{group, id}];
    if (BumpCounterFrom(session, group, id, expected) != kStoreOk) {
      EngineError(connection, 10, "The changes cannot be saved");
      connection->Rollback();
      return 0;
    }
    // A server's other session may have saved the entry between the check
    // above and this write: the counter moved on only by this bump when the
    // entry is still the one that was marked.
    if (ChangeCounter(session, group, id) != expected + 1) {
      connection->Rollback();
      SetDSError(kDSErrConflict, 1, "The record was changed or deleted by another user; the changes are kept.");
      if (record) *record = static_cast<int32_t>(id);
      return 0;
    }
  }
  if (connection->Commit() != kStoreOk) {
    EngineError(connection, 10, "The changes cannot be saved");
    connection->Rollback();
    return 0;
  }
  // The values are in; the new entries and their values become one commit.
  if (!CommitNewEntries(session)) return 0;
  // Reached after both commits, so a failed one does not empty the session's changes. With the
  // marks gone, the next put reads the counter afresh.
  session->pending.clear();
  session->marked.clear();
  return 1;
}

int32_t DSEndUpdate(int32_t) { return DSFlushPendingUpdates(nullptr); }

void DSAbortUpdate() {
  Session* session = CurrentSession();
  if (!session) return;
  // New entries have to be rolled back in the store; changes to existing entries wait in the
  // session, so forgetting them is enough.
  DropNewEntries(session);
  session->pending.clear();
  session->marked.clear();
}

int32_t DSUpdateNeedsCommit() { return DSInUpdate(); }

// The clear waits for the flush like other values, and is refused for the ID field.
int32_t DSDelField(int32_t field) { return DSPutField(field, nullptr, 0); }
