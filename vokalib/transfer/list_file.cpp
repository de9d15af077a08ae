// List files: the hit list as its records' key values, one a line (text
// keys as they are, numbers in decimal, dates as their packed number).
// Reading finds each key's records in file order; a line that names no
// record is reported by number and the rest is read. A list of entry ids
// instead of keys (byKey 0) is read the same way. On a remote database
// the "file" is a host file name: a list kept on the server under that
// name for this login, never a path on either machine.
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/record_access.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/query/value_parse.h"
#include "vokalib/remote/host_lists.h"
#include "vokalib/remote/remote_link.h"
#include "vokalib/sort/hit_list_sort.h"

#include <cstdio>
#include <fstream>
#include <set>

namespace {

constexpr size_t kMaxReportedLines = 10;

bool IsText(int32_t type) { return type == 1 || type == 2 || type == 11; }

// The key field of the root level, or null with an error.
const FieldDef* KeyField(Session* session) {
  int32_t key = -1;
  const FieldDef* def = DSKeyField(&key) ? session->file->definition.Find(key) : nullptr;
  if (!def || def->type == 5) SetDSError(kDSErrArgument, 13, "The database has no key field for list files.");
  return def && def->type != 5 ? def : nullptr;
}

bool FindLine(Session* session, const FieldDef* key, const std::string& line, std::vector<int64_t>* ids) {
  std::unique_ptr<StoreStatement> statement;
  StoreConnection* connection = session->file->connection.get();
  if (!key) {
    double real = 0;
    if (!ParseRealValue(line, &real) || real < 1 || real > 9.0e15 || real != static_cast<int64_t>(real)) return false;
    if (connection->Prepare("SELECT id FROM g0 WHERE id=?", &statement) != kStoreOk) return false;
    statement->BindInt(1, static_cast<int64_t>(real));
  } else {
    std::string sql = "SELECT id FROM g0 WHERE " + FieldColumn(key->id) + "=?" +
                      (IsText(key->type) ? " COLLATE NOCASE" : "") + " ORDER BY pos, id";
    if (connection->Prepare(sql, &statement) != kStoreOk) return false;
    int32_t whole = 0;
    double real = 0;
    if (IsText(key->type)) {
      statement->BindText(1, line.c_str(), static_cast<int32_t>(line.size()));
    } else if ((key->type == 3 || key->type == 6) && ParseIntegerValue(line, &whole)) {
      statement->BindInt(1, whole);
    } else if (key->type == 4 && ParseRealValue(line, &real)) {
      statement->BindReal(1, real);
    } else {
      return false;
    }
  }
  size_t before = ids->size();
  while (statement->Step() == kStoreRow) ids->push_back(statement->ColumnInt(0));
  return ids->size() > before;
}

// A host list becomes the hit list without the records deleted since it
// was saved.
int32_t ReadHostList(Session* session, StoreConnection* server, const char* name) {
  std::vector<int64_t> saved, ids;
  std::string error;
  if (!HostListLoad(server, name, &saved, &error)) {
    if (server->IsLost()) return EngineError(server, 14, "The host list cannot be read") ? 0 : 0;
    SetDSError(kDSErrFile, 14, error);
    return 0;
  }
  std::unique_ptr<StoreStatement> statement;
  StoreConnection* records = session->file->connection.get();
  if (records->Prepare("SELECT id FROM g0 WHERE id=?", &statement) != kStoreOk)
    return EngineError(records, 14, "The host list cannot be read") ? 0 : 0;
  std::set<int64_t> seen;
  for (int64_t id : saved) {
    statement->Reset();
    statement->BindInt(1, id);
    if (statement->Step() == kStoreRow && seen.insert(id).second) ids.push_back(id);
  }
  MakeCurrentList(session, ids);
  return SortNewHitList();
}

int32_t WriteHostList(Session* session, StoreConnection* server, const char* name) {
  std::string error;
  if (HostListSave(server, name, session->hitList, &error)) return 1;
  if (server->IsLost()) return EngineError(server, 17, "The host list cannot be saved") ? 0 : 0;
  SetDSError(kDSErrFile, 17, error);
  return 0;
}

}  // namespace

int32_t DSReadCurrentListFromFile(const char* path, int32_t byKey) {
  Session* session = CurrentSession();
  if (!session || !path) return 0;
  // What the caller hears afterwards is about this read alone.
  ClearDSError();
  if (StoreConnection* server = ServerConnection(session->file.get())) return ReadHostList(session, server, path);
  const FieldDef* key = nullptr;
  if (byKey && !(key = KeyField(session))) return 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetDSError(kDSErrFile, 14, std::string("The list file ") + path + " cannot be read.");
    return 0;
  }
  std::vector<int64_t> found, ids;
  std::vector<int> bad;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (!FindLine(session, key, line, &found)) bad.push_back(number);
  }
  // A file none of whose lines names a record (another kind of file, a
  // list of another database) is no list: the hit list stays.
  if (found.empty() && !bad.empty()) {
    SetDSError(kDSErrFile, 15, std::string("No line of the list file ") + path + " names a record of this database.");
    return 0;
  }
  std::set<int64_t> seen;
  for (int64_t id : found)
    if (seen.insert(id).second) ids.push_back(id);
  MakeCurrentList(session, ids);
  if (!bad.empty()) {
    std::string lines;
    for (size_t k = 0; k < bad.size() && k < kMaxReportedLines; ++k)
      lines += (k ? ", " : "") + std::to_string(bad[k]);
    if (bad.size() > kMaxReportedLines) lines += " and " + std::to_string(bad.size() - kMaxReportedLines) + " more";
    SetDSError(kDSErrFile, 15, "Lines of the list file that name no record were left out: " + lines + ".");
    SortNewHitList();
    return 1;
  }
  return SortNewHitList();
}

int32_t DSWriteCurrentListToFile(const char* path) {
  Session* session = CurrentSession();
  if (!session || !path) return 0;
  // What the caller hears afterwards is about this write alone.
  ClearDSError();
  if (StoreConnection* server = ServerConnection(session->file.get())) return WriteHostList(session, server, path);
  const FieldDef* key = KeyField(session);
  if (!key) return 0;
  std::unique_ptr<StoreStatement> statement;
  if (session->file->connection->Prepare("SELECT " + FieldColumn(key->id) + " FROM g0 WHERE id=?", &statement) !=
      kStoreOk)
    return EngineError(session->file->connection.get(), 23, "The list cannot be written");
  std::string text;
  size_t withoutKey = 0;
  for (int64_t id : session->hitList) {
    statement->Reset();
    statement->BindInt(1, id);
    if (statement->Step() != kStoreRow || statement->ColumnType(0) == kStoreNull) {
      ++withoutKey;  // a record that no line could name
      continue;
    }
    std::string value;
    if (statement->ColumnType(0) == kStoreReal) {
      char buffer[40];
      std::snprintf(buffer, sizeof buffer, "%.17g", statement->ColumnReal(0));
      value = buffer;
    } else {
      value = statement->ColumnText(0);
    }
    if (value.find_first_of("\r\n") != std::string::npos) {
      SetDSError(kDSErrRefused, 16, "A key value holds a line break; the list cannot be written as lines.");
      return 0;
    }
    text += value + "\n";
  }
  // A file that names none of the records would read back as an empty
  // list: nothing is written, and the user hears why.
  if (withoutKey > 0 && withoutKey == session->hitList.size()) {
    SetDSError(kDSErrRefused, 16, "No record of the list has a key value; the list file was not written.");
    return 0;
  }
  std::string temporary = std::string(path) + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      SetDSError(kDSErrFile, 17, std::string("The list file ") + path + " cannot be written.");
      return 0;
    }
  }
  if (std::rename(temporary.c_str(), path) != 0) {
    std::remove(temporary.c_str());
    SetDSError(kDSErrFile, 17, std::string("The list file ") + path + " cannot be written.");
    return 0;
  }
  if (withoutKey > 0)
    SetDSError(kDSErrFile, 16,
               "Records of the list without a key value were left out of the list file: " + std::to_string(withoutKey) +
                   ".");
  return 1;
}
