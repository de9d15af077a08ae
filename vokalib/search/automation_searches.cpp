// The searches the database core offers its automation clients: a search
// with a saved query structure and a search by key values.
#include "vokalib/ds/ds_query.h"
#include "vokalib/ds/record_access.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/query/value_parse.h"
#include "vokalib/ds/structure_keys.h"
#include "vokalib/search/query_structures.h"
#include "vokalib/search/search_internal.h"
#include "vokalib/store/store_dialect.h"

#include <set>
#include <string>

namespace {

// Restores saved query structures and runs searches by structure or by key value.
// RestoreQueryStructure registers a structure found by name; ExecuteMolSearch looks one up by
// number, unpacks it and hands it to the substructure or exact search. ExecuteIDQuery works apart
// from these: it runs one prepared SELECT per key value and makes the collected entries the
// current list.
constexpr int32_t kSearchSubstructure = 0;
constexpr int32_t kSearchExact = 10;

// Runs of separators give no empty values: "1,, 2;3" becomes 1, 2 and 3. A value can't itself
// contain a comma, semicolon or white space, even for a text key.
std::vector<std::string> SplitValues(const std::string& text) {
  std::vector<std::string> values;
  std::string current;
  for (char c : text) {
    if (c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!current.empty()) values.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) values.push_back(current);
  return values;
}

}  // namespace

int32_t RestoreQueryStructure(const char* name) {
  if (!name || !*name) return 0;
  std::vector<unsigned char> packed;
  if (!ResolveQueryStructure(name, true, &packed)) return 0;
  // Unpacking serves as a check here: the sketch is dropped and the packed bytes are what gets
  // registered.
  OwnedSketch sketch = UnpackStructure(packed);
  if (!sketch) return 0;
  return RegisterQueryStructure(packed);
}

int32_t ExecuteMolSearch(int32_t queryStructure, int32_t field, int32_t searchType) {
  std::vector<unsigned char> packed;
  if (!ResolveQueryStructure(std::to_string(queryStructure), false, &packed)) {
    SetDSError(kDSErrArgument, 3, "There is no query structure " + std::to_string(queryStructure) + ".");
    return 0;
  }
  OwnedSketch query = UnpackStructure(packed);
  if (!query) return 0;
  if (searchType == kSearchSubstructure) return DSSubStructureSearch(query.get(), field, 0);
  if (searchType == kSearchExact) return DSFindCurrent(query.get(), field, 1, 0, 0, 0);
  SetDSError(kDSErrArgument, 6, "The search type is 0 (substructure) or 10 (exact).");
  return 0;
}

// Null or blank input holds no values, so it yields an empty list and returns 1.
int32_t ExecuteIDQuery(const char* keyValues) {
  Session* session = CurrentSession();
  if (!session) return 0;
  const FieldDef* key = session->file->definition.Find(1);
  if (!key || key->parent != 0 || !IsScalarFieldType(key->type)) {
    SetDSError(kDSErrArgument, 2, "The database has no key field.");
    return 0;
  }
  // Text keys are compared case-blind; types 3 and 4 are parsed as integer and real. With another
  // scalar type the first value ends in the error below.
  bool text = key->type == 1 || key->type == 2 || key->type == 11;
  StoreConnection* connection = session->file->connection.get();
  std::string sql = "SELECT id FROM g0 WHERE " +
                    (text ? DialectCaseBlind(connection, FieldColumn(1)) + " = " + DialectCaseBlindValue(connection)
                          : FieldColumn(1) + " = ?") +
                    " ORDER BY pos, id";
  std::unique_ptr<StoreStatement> statement;
  if (connection->Prepare(sql, &statement) != kStoreOk) return EngineError(connection, 20, "The search failed");
  std::set<int64_t> domain(session->domain.begin(), session->domain.end());
  std::set<int64_t> seen;
  std::vector<int64_t> ids;
  for (const std::string& value : SplitValues(keyValues ? keyValues : "")) {
    // The statement is prepared once, so it must be reset before the next value is bound.
    statement->Reset();
    int32_t number = 0;
    double real = 0;
    if (text) {
      statement->BindText(1, value.c_str(), static_cast<int32_t>(value.size()));
    } else if (key->type == 3 && ParseIntegerValue(value, &number)) {
      statement->BindInt(1, number);
    } else if (key->type == 4 && ParseRealValue(value, &real)) {
      statement->BindReal(1, real);
    } else {
      // One bad value ends the whole search: with an integer key, "3,abc" looks up 3, then returns
      // 0 before the current list is touched.
      SetDSError(kDSErrArgument, 5, "\"" + value + "\" is no value of the key field.");
      return 0;
    }
    StoreResult step;
    while ((step = statement->Step()) == kStoreRow) {
      int64_t id = statement->ColumnInt(0);
      if (session->domainSet && !domain.count(id)) continue;
      // Entries keep the order of the values given, and by pos within one value. A repeated value,
      // as in "3,1,3", adds nothing the second time.
      if (seen.insert(id).second) ids.push_back(id);
    }
    // The loop also stops on an engine error, which must not pass for the end of the rows.
    if (step != kStoreDone) return EngineError(connection, 20, "The search failed");
  }
  MakeCurrentList(session, ids);
  ClearDSError();
  return 1;
}
