// Record paths and cursors. A path is a movable block of {field, index}
// pairs from the root down, ended by field -1; every path a caller hands in
// is read with its block size checked.
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/record_access.h"
#include "vokalib/ds/session_state.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

// Keeps two kinds of position, the session's cursors and path blocks held by the caller, and
// converts between them. Path functions work on a copy: ReadPath unpacks the block into a vector,
// and WritePath puts the changed vector back or MakePath allocates a new block. Reading stops at
// field -1 or at the end of the block, whichever comes first, and a null handle reads as an empty
// path. Cursor functions act on session->context, the level being moved, and on session->cursor, a
// 1-based index per group.
std::vector<RecordPathEntry> ReadPath(QELGlobalHandle path) {
  std::vector<RecordPathEntry> entries;
  if (!path) return entries;
  int32_t size = QELGlobalSize(path);
  auto* pairs = static_cast<const RecordPathEntry*>(QELGlobalLock(path));
  if (!pairs) return entries;
  int32_t count = size / static_cast<int32_t>(sizeof(RecordPathEntry));
  for (int32_t i = 0; i < count && pairs[i].field != -1; ++i) entries.push_back(pairs[i]);
  QELGlobalUnlock(path);
  return entries;
}

QELGlobalHandle MakePath(const std::vector<RecordPathEntry>& entries) {
  // The extra pair is the terminator, so an empty vector still makes a valid block of one pair.
  // The caller owns the handle and frees it with DSDeletePath.
  int32_t bytes = static_cast<int32_t>((entries.size() + 1) * sizeof(RecordPathEntry));
  QELGlobalHandle path = qelGlobalAlloc(bytes);
  if (!path) return 0;
  auto* pairs = static_cast<RecordPathEntry*>(QELGlobalLock(path));
  for (size_t i = 0; i < entries.size(); ++i) pairs[i] = entries[i];
  pairs[entries.size()] = RecordPathEntry{-1, 0};
  QELGlobalUnlock(path);
  return path;
}

// Writes entries back into the caller's block (growing it when needed).
void WritePath(QELGlobalHandle path, const std::vector<RecordPathEntry>& entries) {
  int32_t bytes = static_cast<int32_t>((entries.size() + 1) * sizeof(RecordPathEntry));
  // The block is grown but not shrunk; the terminator marks where a shorter path ends. When
  // growing fails, the old contents stay as they were.
  if (QELGlobalSize(path) < bytes && !qelGlobalReAlloc(path, bytes)) return;
  auto* pairs = static_cast<RecordPathEntry*>(QELGlobalLock(path));
  if (!pairs) return;
  for (size_t i = 0; i < entries.size(); ++i) pairs[i] = entries[i];
  pairs[entries.size()] = RecordPathEntry{-1, 0};
  QELGlobalUnlock(path);
}

std::map<int32_t, int32_t> Indices(const std::vector<RecordPathEntry>& entries) {
  std::map<int32_t, int32_t> indices;
  for (const RecordPathEntry& entry : entries) indices[entry.field] = entry.index;
  return indices;
}

// Moves one level of the path by delta and returns its group, or -1 with the path untouched. At
// index 3 of 3 with delta 1, next is 4 and the step is refused. A parent without an entry counts
// as -1, which refuses the step too.
int32_t Step(QELGlobalHandle path, int32_t field, int32_t delta) {
  Session* session = CurrentSession();
  if (!session) return -1;
  int32_t group = session->file->definition.GroupOf(field);
  std::vector<RecordPathEntry> entries = ReadPath(path);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].field != group) continue;
    int32_t next = entries[i].index + delta;
    int32_t total = CountEntries(session, group, Indices(entries));
    if (next < 1 || next > total) return -1;
    entries[i].index = next;
    // The deeper indices belonged to the entry just left, so they go back to 1 under the new one.
    for (size_t k = i + 1; k < entries.size(); ++k) entries[k].index = 1;
    WritePath(path, entries);
    return group;
  }
  return -1;
}

}  // namespace

QELGlobalHandle DSGetPath(int32_t field) {
  Session* session = CurrentSession();
  if (!session) return 0;
  int32_t group = session->file->definition.GroupOf(field);
  std::vector<RecordPathEntry> entries;
  for (int32_t level : GroupChain(session->file->definition, group)) {
    auto it = session->cursor.find(level);
    entries.push_back(RecordPathEntry{level, it == session->cursor.end() ? 1 : it->second});
  }
  return MakePath(entries);
}

// Stops at the first pair that is not a group or has an index below 1, keeping the cursors set
// before it. Indices are not compared with the number of entries, and cursors of groups the path
// does not name stay where they are. Returns the last group set, or -1 with the context unchanged.
int32_t DSSetPath(QELGlobalHandle path) {
  Session* session = CurrentSession();
  if (!session) return -1;
  std::vector<RecordPathEntry> entries = ReadPath(path);
  int32_t deepest = -1;
  for (const RecordPathEntry& entry : entries) {
    if (session->file->definition.GroupOf(entry.field) != entry.field || entry.index < 1) break;
    session->cursor[entry.field] = entry.index;
    deepest = entry.field;
  }
  if (deepest >= 0) session->context = deepest;
  return deepest;
}

QELGlobalHandle DSCopyPath(QELGlobalHandle path) { return MakePath(ReadPath(path)); }
void DSDeletePath(QELGlobalHandle path) {
  if (path) qelGlobalFree(path);
}

void DSClearPath(QELGlobalHandle path) { DSClearPathFromContext(path, -1); }

void DSClearPathFromContext(QELGlobalHandle path, int32_t context) {
  std::vector<RecordPathEntry> entries = ReadPath(path);
  bool below = context < 0;
  for (RecordPathEntry& entry : entries) {
    // This test comes before the one for context, so the context level keeps its own index and
    // just the levels after it go to 1. A negative context starts with below set and resets the
    // whole path.
    if (below) entry.index = 1;
    if (entry.field == context) below = true;
  }
  WritePath(path, entries);
}

// Builds a new path along the chain of the context's group, taking indices from the old path and 1
// for levels it lacks: {0,4} extended to a group 5 under the root gives {0,4}, {5,1}. Pairs
// outside that chain are dropped, and the given path is not changed.
QELGlobalHandle DSCopyAndExtendPath(QELGlobalHandle path, int32_t context, int32_t) {
  Session* session = CurrentSession();
  if (!session) return 0;
  std::vector<RecordPathEntry> entries = ReadPath(path);
  std::map<int32_t, int32_t> indices = Indices(entries);
  std::vector<RecordPathEntry> extended;
  for (int32_t level : GroupChain(session->file->definition, session->file->definition.GroupOf(context))) {
    auto it = indices.find(level);
    extended.push_back(RecordPathEntry{level, it == indices.end() ? 1 : it->second});
  }
  return MakePath(extended);
}

int32_t DSPathsEqual(QELGlobalHandle a, QELGlobalHandle b) {
  std::vector<RecordPathEntry> x = ReadPath(a);
  std::vector<RecordPathEntry> y = ReadPath(b);
  if (x.size() != y.size()) return 0;
  for (size_t i = 0; i < x.size(); ++i)
    if (x[i].field != y[i].field || x[i].index != y[i].index) return 0;
  return 1;
}

// Shifts positions from index onwards at one level. With index 3 and delta -1, a path at 5 moves
// to 4 and one at 2 stays. A shift that would end below 1 is not made.
void DSAdjustPath(QELGlobalHandle path, int32_t context, int32_t index, int32_t delta) {
  std::vector<RecordPathEntry> entries = ReadPath(path);
  for (RecordPathEntry& entry : entries)
    if (entry.field == context && entry.index >= index && entry.index + delta >= 1) entry.index += delta;
  WritePath(path, entries);
}

int32_t DSIncrementPath(QELGlobalHandle path, int32_t field) { return Step(path, field, 1); }
int32_t DSDecrementPath(QELGlobalHandle path, int32_t field) { return Step(path, field, -1); }
int32_t DSIncrementPathAtRoot(QELGlobalHandle path) { return Step(path, 0, 1); }

int32_t DSRepeatingDataContext(QELGlobalHandle path) {
  std::vector<RecordPathEntry> entries = ReadPath(path);
  return entries.empty() ? -1 : entries.back().field;
}

int32_t DSGetIndexAtContext(QELGlobalHandle path, int32_t field) {
  for (const RecordPathEntry& entry : ReadPath(path))
    if (entry.field == field) return entry.index;
  return -1;
}

int32_t DSGetLeafFieldFromPath(QELGlobalHandle path) { return DSRepeatingDataContext(path); }
int32_t DSContextInPath(QELGlobalHandle path, int32_t field) { return DSGetIndexAtContext(path, field) > 0 ? 1 : 0; }

int32_t DSSetCursorContext(int32_t field) {
  Session* session = CurrentSession();
  if (!session || session->file->definition.GroupOf(field) != field) return 0;
  session->context = field;
  if (!session->cursor.count(field)) session->cursor[field] = 1;
  return 1;
}

int32_t DSGetCursorContext() {
  Session* session = CurrentSession();
  return session ? session->context : -1;
}

int32_t DSSetCursorIndex(int32_t index) {
  Session* session = CurrentSession();
  if (!session || index < 1) return 0;
  int32_t total = CountEntries(session, session->context, session->cursor);
  // The move is refused, but the level has now been counted. Remembering the other cursors lets
  // DSGetCursorTot give the total while they stay the same.
  if (index > total) {
    session->countedContext = session->context;
    session->countedCursor = session->cursor;
    session->countedCursor.erase(session->context);
    return 0;
  }
  session->cursor[session->context] = index;
  // Levels below start again at their first entry.
  for (auto& entry : session->cursor)
    if (entry.first != session->context &&
        session->file->definition.IsAncestorOrSelf(session->context, entry.first))
      entry.second = 1;
  return 1;
}

int32_t DSGetCursorIndex() {
  Session* session = CurrentSession();
  if (!session) return 0;
  auto it = session->cursor.find(session->context);
  return it == session->cursor.end() ? 1 : it->second;
}

int32_t DSGetCursorTot(int32_t count) {
  Session* session = CurrentSession();
  if (!session) return -1;
  // Only the hit list's total is known without counting, and a level's
  // total once a move past its end counted it.
  bool counted = session->countedContext == session->context;
  // The level's own index is left out of the comparison, because moving within a level does not
  // change its total, while moving a level above it selects another parent.
  if (counted) {
    std::map<int32_t, int32_t> others = session->cursor;
    others.erase(session->context);
    counted = others == session->countedCursor;
  }
  if (!count && session->context != 0 && !counted) return -1;
  return CountEntries(session, session->context, session->cursor);
}

int32_t DSGetRootTot(int32_t) {
  Session* session = CurrentSession();
  return session && session->haveList ? static_cast<int32_t>(session->hitList.size()) : -1;
}

QELGlobalHandle DSSaveCursorState() {
  Session* session = CurrentSession();
  if (!session) return 0;
  std::vector<RecordPathEntry> entries;
  // The first pair carries the context in its field, with an unused index 0; the cursors follow.
  // DSRestoreCursorState relies on that order.
  entries.push_back(RecordPathEntry{session->context, 0});
  for (const auto& entry : session->cursor) entries.push_back(RecordPathEntry{entry.first, entry.second});
  return MakePath(entries);
}

void DSRestoreCursorState(QELGlobalHandle state) {
  Session* session = CurrentSession();
  std::vector<RecordPathEntry> entries = ReadPath(state);
  if (session && !entries.empty()) {
    session->context = entries[0].field;
    session->cursor.clear();
    for (size_t i = 1; i < entries.size(); ++i) session->cursor[entries[i].field] = entries[i].index;
  }
  // The state is freed even without a session, so it can be restored once and the handle must not
  // be used again.
  DSDeletePath(state);
}
