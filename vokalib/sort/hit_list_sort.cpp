// Sorting by the attached sort: the hit list by the root's instructions,
// and every deeper level's entries through the per-group order the record
// paths read. Text compares without case, empty values come last in either
// direction, and entries that compare equal keep their order.
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/sort/hit_list_sort.h"
#include "vokalib/sort/sort_object.h"
#include "vokalib/sort/srt_layer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

// Turns the attached sort into orders the rest of the session can use. DSSort reads the attached
// instructions, drops those SortKeyFits rejects and gathers the others by level. Level 0 reorders
// session->hitList in place, while a deeper level leaves its table alone and fills
// session->groupRank with a position for each entry id. Both go through SortIds, which loads one
// map of values per key with ReadValues and then sorts the ids with Compare.
bool SortKeyFits(const Definition& definition, const SortKey& key, int32_t* level, int32_t* field);

namespace {

struct SortValue {
  bool empty = true;
  bool text = false;
  double number = 0;
  std::string words;
};

struct LevelKey {
  int32_t field;
  bool ascending;
};

// Every entry's value of one field of the level's table.
bool ReadValues(Session* session, int32_t level, const FieldDef& def, std::map<int64_t, SortValue>* values) {
  std::unique_ptr<StoreStatement> statement;
  if (session->file->connection->Prepare("SELECT id, " + FieldColumn(def.id) + " FROM " + GroupTable(level),
                                         &statement) != kStoreOk)
    return false;
  StoreResult step;
  while ((step = statement->Step()) == kStoreRow) {
    // The value starts out empty and stays so for a null, a zero-length text or a blob that is not
    // 16 bytes long, so such entries land at the end.
    SortValue value;
    StoreColumnType type = statement->ColumnType(1);
    if (type == kStoreText) {
      value.words = statement->ColumnText(1);
      value.text = true;
      value.empty = value.words.empty();
    } else if (type == kStoreInteger || type == kStoreReal) {
      value.number = statement->ColumnReal(1);
      value.empty = false;
    } else if (type == kStoreBlob) {
      int32_t size = 0;
      const void* bytes = statement->ColumnBlob(1, &size);
      if (size == 16 && bytes) {  // a range sorts by its low end
        std::memcpy(&value.number, bytes, sizeof value.number);
        value.empty = false;
      }
    }
    (*values)[statement->ColumnInt(0)] = value;
  }
  // The loop also stops on an error, so only kStoreDone proves that each row was read.
  return step == kStoreDone;
}

// -1, 0, 1 with empty values after all others.
int Compare(const SortValue& a, const SortValue& b, bool ascending) {
  // Empties are settled before the direction is applied; negating this result too would bring them
  // to the front of a descending sort.
  if (a.empty || b.empty) return a.empty == b.empty ? 0 : (a.empty ? 1 : -1);
  int order = 0;
  // A number beside a text is compared through its unset words, so ascending 5 comes before "abc".
  if (a.text || b.text) {
    order = strcasecmp(a.words.c_str(), b.words.c_str());
    order = order < 0 ? -1 : order > 0 ? 1 : 0;
  } else {
    order = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
  }
  return ascending ? order : -order;
}

bool SortIds(Session* session, int32_t level, const std::vector<LevelKey>& keys, std::vector<int64_t>* ids) {
  std::vector<std::map<int64_t, SortValue>> values(keys.size());
  // Find is dereferenced unchecked, which relies on SortKeyFits having found the definition of
  // each key's field.
  for (size_t k = 0; k < keys.size(); ++k)
    if (!ReadValues(session, level, *session->file->definition.Find(keys[k].field), &values[k])) return false;
  // Stands in for an id that has no row in the table, so it sorts last like an empty value.
  static const SortValue kEmpty;
  auto valueOf = [&](size_t k, int64_t id) -> const SortValue& {
    auto it = values[k].find(id);
    return it == values[k].end() ? kEmpty : it->second;
  };
  std::stable_sort(ids->begin(), ids->end(), [&](int64_t a, int64_t b) {
    // The first key that tells two entries apart decides; later keys only break ties.
    for (size_t k = 0; k < keys.size(); ++k) {
      int order = Compare(valueOf(k, a), valueOf(k, b), keys[k].ascending);
      if (order) return order < 0;
    }
    return false;
  });
  return true;
}

}  // namespace

int32_t DSSort(int32_t) {
  Session* session = CurrentSession();
  if (!session) return 0;
  SortContents contents;
  if (!ReadSortObject(SrtGetAttached(), &contents)) return 1;  // nothing attached: the order stays
  std::map<int32_t, std::vector<LevelKey>> levels;
  for (const SortKey& key : contents.keys) {
    int32_t level = 0, field = 0;
    // Keys are appended in instruction order, so a level's first instruction is its primary key.
    if (SortKeyFits(session->file->definition, key, &level, &field)) levels[level].push_back({field, key.ascending});
  }
  // Without this, a level the new sort no longer mentions would keep its old ranks.
  session->groupRank.clear();
  for (const auto& [level, keys] : levels) {
    if (level == 0) {
      if (!SortIds(session, 0, keys, &session->hitList))
        return EngineError(session->file->connection.get(), 22, "The hit list cannot be sorted");
      continue;
    }
    // Starting from the stored order lets the stable sort leave ties as they were.
    std::vector<int64_t> ids;
    std::unique_ptr<StoreStatement> statement;
    if (session->file->connection->Prepare("SELECT id FROM " + GroupTable(level) + " ORDER BY pos, id", &statement) !=
        kStoreOk)
      return EngineError(session->file->connection.get(), 22, "The entries cannot be sorted");
    StoreResult step;
    while ((step = statement->Step()) == kStoreRow) ids.push_back(statement->ColumnInt(0));
    if (step != kStoreDone || !SortIds(session, level, keys, &ids))
      return EngineError(session->file->connection.get(), 22, "The entries cannot be sorted");
    auto& rank = session->groupRank[level];
    // Ranks count from 0 over the whole level table: sorted ids 7, 3 give rank[7] = 0 and rank[3]
    // = 1.
    for (size_t k = 0; k < ids.size(); ++k) rank[ids[k]] = static_cast<int64_t>(k);
  }
  return 1;
}

int32_t SortNewHitList() { return DSGetSortOnSearch() && SrtKeyCnt(SrtGetAttached()) > 0 ? DSSort(0) : 1; }
