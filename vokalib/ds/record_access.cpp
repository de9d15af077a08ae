// Entries named by cursor positions.
#include "vokalib/ds/record_access.h"

#include "vokalib/ds/session_state.h"

#include <algorithm>
#include <climits>
#include <memory>

// Turns positions into entry ids by walking from the root down: GroupChain lists the levels,
// GroupEntries fetches one level's ids under the entry found above, and ResolveEntry picks the id
// at that level's index and goes on to the next. CountEntries resolves the level above and counts
// what lies under it. The session's hit list stands for the root level, while deeper levels come
// from the database and then pass through the group's filter and order. A chain that breaks before
// reaching group 0 comes back empty.
std::vector<int32_t> GroupChain(const Definition& definition, int32_t group) {
  std::vector<int32_t> chain;
  if (definition.GroupOf(group) != group) return chain;
  for (int32_t at = group, guard = 0; at >= 0 && guard <= 1000; ++guard) {
    chain.insert(chain.begin(), at);
    if (at == 0) return chain;
    const FieldDef* field = definition.Find(at);
    at = field ? definition.GroupOf(field->parent) : -1;
  }
  return {};
}

bool GroupEntries(Session* session, int32_t group, int64_t parentEntry, std::vector<int64_t>* ids) {
  ids->clear();
  // The hit list is copied as it stands; a filter or rank kept for group 0 is not applied here.
  if (group == 0) {
    *ids = session->hitList;
    return true;
  }
  std::unique_ptr<StoreStatement> statement;
  if (session->file->connection->Prepare("SELECT id FROM " + GroupTable(group) + " WHERE parent=? ORDER BY pos, id",
                                         &statement) != kStoreOk)
    return false;
  statement->BindInt(1, parentEntry);
  StoreResult step;
  while ((step = statement->Step()) == kStoreRow) ids->push_back(statement->ColumnInt(0));
  // A loop that ended on anything but done was cut short, so the ids read so far must not be
  // counted or indexed.
  if (step != kStoreDone) return false;
  ApplyGroupOrderAndFilter(session, group, ids);
  return true;
}

void ApplyGroupOrderAndFilter(Session* session, int32_t group, std::vector<int64_t>* ids) {
  auto filter = session->groupFilter.find(group);
  if (filter != session->groupFilter.end())
    std::erase_if(*ids, [&](int64_t id) { return !filter->second.count(id); });
  // Ids without a rank compare as INT64_MAX and go to the end, where the stable sort keeps their
  // order. Ids 4, 7, 9 with ranks 9:1 and 4:2 become 9, 4, 7.
  auto rank = session->groupRank.find(group);
  if (rank == session->groupRank.end()) return;
  auto rankOf = [&](int64_t id) {
    auto it = rank->second.find(id);
    return it == rank->second.end() ? INT64_MAX : it->second;
  };
  std::stable_sort(ids->begin(), ids->end(), [&](int64_t a, int64_t b) { return rankOf(a) < rankOf(b); });
}

namespace {

// 1 when the entry exists, 0 when not, -1 (with the error set) when it
// cannot be read.
int EntryExists(Session* session, int32_t group, int64_t entry) {
  StoreConnection* connection = session->file->connection.get();
  std::unique_ptr<StoreStatement> statement;
  if (connection->Prepare("SELECT 1 FROM " + GroupTable(group) + " WHERE id=?", &statement) != kStoreOk)
    return EngineError(connection, 7, "The records cannot be read") ? 0 : -1;
  statement->BindInt(1, entry);
  StoreResult step = statement->Step();
  if (step == kStoreRow) return 1;
  if (step == kStoreDone) return 0;
  EngineError(connection, 7, "The records cannot be read");
  return -1;
}

int32_t IndexAt(const std::map<int32_t, int32_t>& indices, int32_t group) {
  auto it = indices.find(group);
  return it == indices.end() ? 1 : it->second;
}

}  // namespace

// With chain 0, 5 and indices 0:3, 5:2, the third record of the hit list is taken first, then the
// second entry of group 5 under it. A level missing from indices counts as 1, and an empty chain
// gives 0.
int64_t ResolveEntry(Session* session, int32_t group, const std::map<int32_t, int32_t>& indices) {
  std::vector<int32_t> chain = GroupChain(session->file->definition, group);
  int64_t entry = 0;
  std::vector<int64_t> ids;
  for (int32_t level : chain) {
    // Entries that cannot be read are an error, never an empty record.
    if (!GroupEntries(session, level, entry, &ids)) {
      EngineError(session->file->connection.get(), 7, "The records cannot be read");
      return 0;
    }
    int32_t index = IndexAt(indices, level);
    if (index < 1 || index > static_cast<int32_t>(ids.size())) return 0;
    entry = ids[index - 1];
  }
  // A hit-list entry another process deleted reads as empty.
  if (group == 0 && entry != 0 && EntryExists(session, 0, entry) != 1) return 0;
  return entry;
}

int32_t CountEntries(Session* session, int32_t group, const std::map<int32_t, int32_t>& indices) {
  std::vector<int32_t> chain = GroupChain(session->file->definition, group);
  if (chain.empty()) return -1;
  int64_t parentEntry = 0;
  if (chain.size() > 1) {
    // The next-to-last chain member is the parent level. No entry there gives -1, which differs
    // from 0, a parent that was found and has nothing below it.
    parentEntry = ResolveEntry(session, chain[chain.size() - 2], indices);
    if (parentEntry == 0) return -1;
  }
  std::vector<int64_t> ids;
  if (!GroupEntries(session, group, parentEntry, &ids)) return -1;
  return static_cast<int32_t>(ids.size());
}

int64_t CurrentEntry(Session* session, int32_t group) { return ResolveEntry(session, group, session->cursor); }
