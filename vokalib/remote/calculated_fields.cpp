// The CALC object calls and the values of calculated fields.
#include "vokalib/remote/calculated_fields.h"

#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/remote/remote_link.h"

#include "core/memory/global_handle.h"
#include "platform/byte_order.h"

using voka::GetLE16s;
using voka::GetLE32s;
using voka::PutLE16;
using voka::PutLE32;

#include <cstring>
#include <memory>

namespace {

// The count's offset is taken from the start of the block, while the offsets below it are taken
// from the start of a record, so they need 64 + k * 308 added first.
constexpr int kCountAt = 56;
constexpr int kTypeAt = 0;
constexpr int kFieldAt = 8;
constexpr int kNameAt = 12;
constexpr int kNameSize = 32;
constexpr int kSourceAt = 44;
constexpr int kPathAt = 48;
constexpr int kPathSize = 256;
// Checked before a stored count is used to size or walk a block; it also stops CalcObjWrite from
// appending beyond 1000 records.
constexpr int32_t kMaxCalcRecords = 1000;
const char kCalcName[] = "CALC";

// Reads at most size - 1 characters, so a field without a NUL cannot run on into the next one: a
// 32-byte name gives at most 31 characters.
std::string FixedText(const unsigned char* at, size_t size) {
  const char* text = reinterpret_cast<const char*>(at);
  return std::string(text, strnlen(text, size - 1));
}

// The server connection of the current remote Hview, null otherwise.
StoreConnection* HviewServer() {
  Session* session = CurrentSession();
  if (!session) return nullptr;
  StoreConnection* server = ServerConnection(session->file.get());
  // A read-only file is refused with the same error as a local one. Without a session the function
  // returns null earlier and sets no error itself.
  if (!server || session->file->readOnly) {
    SetDSError(kDSErrNotAvailable, 4, "Calculated fields need a remote database.");
    return nullptr;
  }
  return server;
}

// True with empty bytes means that nothing is stored yet, either no row or a null blob; false is
// kept for a failing statement. Callers rely on that difference to treat an Hview without
// calculated fields as normal.
bool ReadCalcBytes(StoreConnection* server, std::vector<unsigned char>* bytes) {
  std::unique_ptr<StoreStatement> statement;
  if (server->Prepare("SELECT data FROM objects WHERE type = 0 AND name = ?", &statement) != kStoreOk) return false;
  statement->BindText(1, kCalcName, -1);
  StoreResult step = statement->Step();
  bytes->clear();
  if (step == kStoreRow) {
    int32_t size = 0;
    const unsigned char* data = static_cast<const unsigned char*>(statement->ColumnBlob(0, &size));
    if (data) bytes->assign(data, data + size);
    return true;
  }
  return step == kStoreDone;
}

// The caller owns the new block, which CalcObjWrite later frees; 0 when no memory could be had.
QELGlobalHandle BlockOf(const std::vector<unsigned char>& bytes) {
  QELGlobalHandle handle = qelGlobalAlloc(static_cast<int32_t>(bytes.size()));
  if (!handle) return 0;
  std::memcpy(QELGlobalLock(handle), bytes.data(), bytes.size());
  QELGlobalUnlock(handle);
  return handle;
}

// The object's bytes: the head and its records, without the block's slack.
std::vector<unsigned char> BytesOf(QELGlobalHandle handle) {
  std::vector<unsigned char> bytes(static_cast<size_t>(QELGlobalSize(handle)));
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), QELGlobalLock(handle), bytes.size());
    QELGlobalUnlock(handle);
  }
  // The trimmed length follows from the record count: with 2 records it is 64 + 2 * 308 = 680, so
  // a block of 704 bytes loses 24. When the count is negative, too large or needs more bytes than
  // there are, nothing is trimmed and ParseCalcObject rejects the block afterwards.
  if (bytes.size() >= static_cast<size_t>(kCalcHeadSize)) {
    int32_t count = GetLE32s(bytes.data() + kCountAt);
    size_t exact = kCalcHeadSize + static_cast<size_t>(count < 0 ? 0 : count) * kCalcRecordSize;
    if (count >= 0 && count <= kMaxCalcRecords && exact <= bytes.size()) bytes.resize(exact);
  }
  return bytes;
}

bool ValidBlock(const std::vector<unsigned char>& bytes) {
  std::vector<CalcRecord> records;
  return ParseCalcObject(bytes.data(), bytes.size(), &records);
}

}  // namespace

// The list is cleared first and filled only after all checks have passed, so a false return leaves
// it empty. Bytes after the last counted record are accepted and ignored.
bool ParseCalcObject(const unsigned char* bytes, size_t size, std::vector<CalcRecord>* records) {
  records->clear();
  if (!bytes || size < static_cast<size_t>(kCalcHeadSize)) return false;
  int32_t count = GetLE32s(bytes + kCountAt);
  // The count is bounded before it is multiplied, so the size needed is at most 64 + 1000 * 308 =
  // 308064.
  if (count < 0 || count > kMaxCalcRecords ||
      size < static_cast<size_t>(kCalcHeadSize) + static_cast<size_t>(count) * kCalcRecordSize)
    return false;
  for (int32_t k = 0; k < count; ++k) {
    const unsigned char* at = bytes + kCalcHeadSize + static_cast<size_t>(k) * kCalcRecordSize;
    CalcRecord record;
    record.type = GetLE16s(at + kTypeAt);
    record.field = GetLE32s(at + kFieldAt);
    record.name = FixedText(at + kNameAt, kNameSize);
    record.source = GetLE32s(at + kSourceAt);
    record.path = FixedText(at + kPathAt, kPathSize);
    records->push_back(record);
  }
  return true;
}

// Hands out a private copy of the stored object. Changes made to it reach the database only
// through CalcObjWrite; any name other than exactly "CALC" gives 0.
QELGlobalHandle CalcObjRead(const char* name, int32_t) {
  StoreConnection* server = HviewServer();
  if (!server || !name || std::strcmp(name, kCalcName) != 0) return 0;
  std::vector<unsigned char> bytes;
  if (!ReadCalcBytes(server, &bytes)) return EngineError(server, 43, "The calculated fields cannot be read") ? 0 : 0;
  // An Hview without calculated fields yet starts with an empty object, so
  // the first one added has somewhere to go.
  if (bytes.empty()) bytes.assign(kCalcHeadSize, 0);
  if (!ValidBlock(bytes)) {
    SetDSError(kDSErrFile, 43, "The calculated fields of the Hview are damaged.");
    return 0;
  }
  return BlockOf(bytes);
}

// Appends one record and returns the handle to use from then on, since growing the block may give
// a different one. When an argument is null, the block is damaged or memory runs out, the handle
// passed in comes back.
QELGlobalHandle CalcObjAddCalc(QELGlobalHandle object, const void* record) {
  if (!object || !record) return object;
  std::vector<unsigned char> bytes = BytesOf(object);
  if (!ValidBlock(bytes)) return object;
  int32_t count = GetLE32s(bytes.data() + kCountAt);
  size_t at = kCalcHeadSize + static_cast<size_t>(count) * kCalcRecordSize;
  // In an empty object the record goes to byte 64 and the block grows to 372. The caller's record
  // has only 304 bytes, up to the end of the path (48 + 256); the zero fill covers the last 4.
  bytes.resize(at + kCalcRecordSize, 0);
  std::memcpy(bytes.data() + at, record, kCalcAddedRecordSize);
  PutLE32(bytes.data() + kCountAt, static_cast<uint32_t>(count + 1));
  QELGlobalHandle grown = qelGlobalReAlloc(object, static_cast<int32_t>(bytes.size()));
  if (!grown) return object;
  std::memcpy(QELGlobalLock(grown), bytes.data(), bytes.size());
  QELGlobalUnlock(grown);
  return grown;
}

// The record keeps its place and only its type becomes 0. Removing it would shift the later
// records, and CalcObjWrite pairs records with the stored ones by position.
void CalcObjInvalidateCalc(QELGlobalHandle object, int32_t calcIndex) {
  if (!object) return;
  std::vector<unsigned char> bytes = BytesOf(object);
  if (!ValidBlock(bytes) || calcIndex < 0 || calcIndex >= GetLE32s(bytes.data() + kCountAt)) return;
  // The checks ran on a copy; the change has to go into the block itself.
  unsigned char* at = static_cast<unsigned char*>(QELGlobalLock(object));
  PutLE16(at + kCalcHeadSize + static_cast<size_t>(calcIndex) * kCalcRecordSize + kTypeAt, 0);
  QELGlobalUnlock(object);
}

// The block the program hands back is merged into the one stored now, not
// written over it: another program may have added or invalidated
// calculated fields since this one read the object. A record of the
// program's that stands at the same place as a stored one (same field and
// name) is that record, and passes on only its invalidation; any other is
// one the program added, kept when the Hview has its field and holds no
// live record for it yet (a batch rolled back leaves none to keep).
int32_t CalcObjWrite(QELGlobalHandle object) {
  // The block is freed as soon as its bytes are copied, whatever the outcome, so the caller must
  // not use the handle again even after a 0.
  if (!object) return 0;
  std::vector<unsigned char> bytes = BytesOf(object);
  qelGlobalFree(object);
  StoreConnection* server = HviewServer();
  if (!server) return 0;
  std::vector<CalcRecord> ours;
  if (!ParseCalcObject(bytes.data(), bytes.size(), &ours)) {
    SetDSError(kDSErrArgument, 4, "That is not a calculated-field object.");
    return 0;
  }
  if (server->Begin() != kStoreOk) return EngineError(server, 44, "The calculated fields cannot be saved");
  std::vector<unsigned char> stored;
  std::unique_ptr<StoreStatement> lock;
  // FOR UPDATE holds the stored row until commit or rollback, so another program's merge cannot
  // slip in between this read and the rewrite below.
  bool ok = server->Prepare("SELECT data FROM objects WHERE type = 0 AND name = ? FOR UPDATE", &lock) == kStoreOk &&
            lock->BindText(1, kCalcName, -1) == kStoreOk;
  StoreResult step = ok ? lock->Step() : kStoreError;
  if (step == kStoreRow) {
    int32_t size = 0;
    const unsigned char* data = static_cast<const unsigned char*>(lock->ColumnBlob(0, &size));
    if (data) stored.assign(data, data + size);
  }
  lock.reset();
  ok = ok && (step == kStoreRow || step == kStoreDone);
  std::vector<CalcRecord> current;
  if (ok && !stored.empty() && !ParseCalcObject(stored.data(), stored.size(), &current)) {
    server->Rollback();
    SetDSError(kDSErrFile, 43, "The calculated fields of the Hview are damaged.");
    return 0;
  }
  if (stored.size() < static_cast<size_t>(kCalcHeadSize)) stored.assign(kCalcHeadSize, 0);
  // Cuts the stored bytes to the head and the parsed records. From here on record k of current
  // lies at 64 + k * 308 in stored, which both the type change and the appending below depend on.
  stored.resize(kCalcHeadSize + current.size() * kCalcRecordSize);
  const Definition& definition = CurrentSession()->file->definition;
  bool changed = false;
  for (size_t k = 0; ok && k < ours.size(); ++k) {
    const CalcRecord& record = ours[k];
    unsigned char* mine = bytes.data() + kCalcHeadSize + k * kCalcRecordSize;
    // With A, B stored and A, B, C handed in, C has no partner at place 2 and goes on to the tests
    // below. If another program has meanwhile stored D there, field and name differ, and C is
    // appended after D.
    if (k < current.size() && current[k].field == record.field && current[k].name == record.name) {
      if (record.type == 0 && current[k].type != 0) {
        PutLE16(stored.data() + kCalcHeadSize + k * kCalcRecordSize + kTypeAt, 0);
        current[k].type = 0;
        changed = true;
      }
      // A record that is live here but invalidated in the database stays invalidated, so an old
      // copy cannot bring it back.
      continue;
    }
    bool live = false;
    // current also holds the records appended by this loop, so two new records for the same field
    // yield only the first.
    for (const CalcRecord& c : current) live = live || (c.field == record.field && c.type != 0);
    if (record.type == 0 || live || !definition.Find(record.field) || current.size() >= kMaxCalcRecords) continue;
    stored.insert(stored.end(), mine, mine + kCalcRecordSize);
    current.push_back(record);
    changed = true;
  }
  // With nothing to store, the rollback just ends the transaction and releases the row, and the
  // call still counts as a success.
  if (!ok || !changed) {
    server->Rollback();
    return ok ? 1 : EngineError(server, 44, "The calculated fields cannot be saved");
  }
  PutLE32(stored.data() + kCountAt, static_cast<uint32_t>(current.size()));
  std::unique_ptr<StoreStatement> remove, insert;
  // The row is replaced inside the open transaction, so a failure at any step leaves the old
  // object in place after the rollback. The && chain stops at the first step that fails.
  ok = server->Prepare("DELETE FROM objects WHERE type = 0 AND name = ?", &remove) == kStoreOk &&
       remove->BindText(1, kCalcName, -1) == kStoreOk && remove->Step() == kStoreDone &&
       server->Prepare("INSERT INTO objects(type, name, descr, flags, date, time, data) VALUES(0, ?, '', 0, 0, 0, ?)",
                       &insert) == kStoreOk &&
       insert->BindText(1, kCalcName, -1) == kStoreOk &&
       insert->BindBlob(2, stored.data(), static_cast<int32_t>(stored.size())) == kStoreOk &&
       insert->Step() == kStoreDone;
  remove.reset();
  insert.reset();
  if (ok && server->Commit() == kStoreOk) return 1;
  EngineError(server, 44, "The calculated fields cannot be saved");
  server->Rollback();
  return 0;
}

// Reads the CALC object anew on each call and uses the first live record for the field. True with
// value->clear still set means there is no value, for instance when the source field is gone;
// false means that an error was set.
bool CalculatedValue(Session* session, const FieldDef& field, int64_t entry, PendingValue* value, int32_t* type) {
  value->clear = true;
  *type = 0;
  StoreConnection* server = ServerConnection(session->file.get());
  std::vector<unsigned char> bytes;
  std::vector<CalcRecord> records;
  if (!server || !ReadCalcBytes(server, &bytes)) return EngineError(server ? server : session->file->connection.get(), 43, "The calculated fields cannot be read");
  if (!bytes.empty() && !ParseCalcObject(bytes.data(), bytes.size(), &records)) {
    SetDSError(kDSErrFile, 43, "The calculated fields of the Hview are damaged.");
    return false;
  }
  const Definition& definition = session->file->definition;
  for (const CalcRecord& record : records) {
    if (record.field != field.id || record.type == 0) continue;
    const FieldDef* source = definition.Find(record.source);
    if (!source) return true;
    int32_t group = definition.GroupOf(source->id);
    // The source's group is a child of the calculated field's group.
    if (group <= 0 || definition.GroupOf(definition.Find(group)->parent) != definition.GroupOf(field.id)) return true;
    *type = CalcGetDataType(source->type, record.type);
    // No result type for this pair of source type and function: the field stays empty and no query
    // is sent.
    if (*type == 0) return true;
    // Structure fields are aggregated over the entry ids in their side table, so the join leaves
    // out entries that have no row there.
    std::string column = IsStructureFieldType(source->type) ? "s.entry" : "e." + FieldColumn(source->id);
    std::string from = GroupTable(group) + " e";
    if (IsStructureFieldType(source->type)) from += " JOIN " + SideTable(source->id) + " s ON s.entry = e.id";
    // Indexed by the record's type, with an unused first place because type 0 was skipped above.
    // Each text leaves one parenthesis open for the ")" added below: type 3 gives
    // "AVG(e.<column>)". The median interpolates, so 1 and 2 give 1.5.
    const char* aggregate[] = {"", "MIN(", "MAX(", "AVG(", "SUM(", "COUNT(", "percentile_cont(0.5) WITHIN GROUP (ORDER BY "};
    std::string sql = "SELECT " + std::string(aggregate[record.type]) + column + ") FROM " + from + " WHERE e.parent = ?";
    std::unique_ptr<StoreStatement> statement;
    if (server->Prepare(sql, &statement) != kStoreOk) return EngineError(server, 45, "The calculated field cannot be read");
    // The entry is the parent of the rows aggregated, which limits the result to the current
    // record's part of the source group.
    statement->BindInt(1, entry);
    // An aggregate without GROUP BY returns one row even when no entry matches, so a missing row
    // is an error and not an empty result.
    if (statement->Step() != kStoreRow) return EngineError(server, 45, "The calculated field cannot be read");
    // MIN, MAX, AVG, SUM and the median are NULL when there is nothing to aggregate, which leaves
    // the field empty. COUNT gives 0 instead, which is a value.
    if (statement->ColumnType(0) == kStoreNull) return true;
    value->clear = false;
    if (*type == kDSReal) value->real[0] = statement->ColumnReal(0);
    else value->integer = statement->ColumnInt(0);
    return true;
  }
  return true;
}
