// Building, storing and restoring a field's record path through the core.
#include "controls/common/field_path.h"

#include "controls/common/vokadispatch.h"

namespace {

// A level count beyond this is no database's; it guards the allocation
// against a core that answers nonsense.
constexpr int32_t kMaxLevels = 1000;

}  // namespace

// A field at level 2 gets four entries: positions 0 to 2 for its ancestors and itself, position 3
// for the end marker. A level that is negative or 1000 and above leaves the path empty, although
// field_ and level_ already hold the new values.
bool CPath::BuildPath(CVOKADispatch* client, int32_t field) {
  entries_.clear();
  if (client == nullptr) return false;
  field_ = field;
  level_ = client->GetFieldLevel(field);
  if (level_ >= 0 && level_ < kMaxLevels) {
    entries_.assign(static_cast<size_t>(level_) + 2, PathEntry{});
    StoreCursors(client);
  }
  return !entries_.empty();
}

bool CPath::StoreCursors(CVOKADispatch* client) {
  if (client == nullptr || entries_.empty() || field_ < 0 || level_ < 0) return false;
  int32_t current = field_;
  // Filled from the field upwards, because the core is asked for one parent at a time.
  for (int32_t pos = level_; pos >= 0; --pos) {
    PathEntry& e = entries_[static_cast<size_t>(pos)];
    e.field = current;
    e.index = 0;
    if (current != -1 && client->GetFieldType(current) == kCursorFieldType) {
      // GetCursorIndex takes no field, so the context has to be set first; it stays changed
      // afterwards.
      client->SetCursorContext(current);
      int32_t index = client->GetCursorIndex();
      e.index = index < 1 ? 1 : index;
    }
    current = client->GetFieldParent(current);
  }
  entries_.back() = PathEntry{};
  return true;
}

// Stops at the first field without a cursor. lastField then receives that field, the field whose
// index was refused, or -1 when the end marker was reached.
bool CPath::RestoreCursors(CVOKADispatch* client, int32_t* lastField) {
  if (client == nullptr || entries_.empty()) return false;
  int32_t last = -1;
  bool result = true;
  for (const PathEntry& e : entries_) {
    last = e.field;
    if (e.field == -1) break;
    if (client->GetFieldType(e.field) != kCursorFieldType) break;
    client->SetCursorContext(e.field);
    if (!client->SetCursorIndex(e.index)) {
      result = false;
      break;
    }
  }
  if (lastField != nullptr) *lastField = last;
  return result;
}
