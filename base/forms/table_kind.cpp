// What kind of table a table box is, from the fields of its columns:
// simple (every column under one parent), layered (columns at several
// depths of one chain of parents), or uncoupled (columns under different
// parent records, shown as independent lists side by side through a map of
// the record paths).
#include "base/browse/branch_cursors.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "core/dialogs/message_boxes.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"

#include <cstdint>
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// Set in an entry's element, this bit makes the number negative, so a marked entry still passes
// for the end of a path. The remaining bits hold the index of an entry.
constexpr uint32_t kAncestorMark = 0x80000000u;
constexpr int32_t kMsgOutOfMemory = 5141;  // "Out of memory."

// Climbs the parents until the level is no deeper than asked. A field already at or above that
// level comes back unchanged, so the result can lie higher than the level given.
int32_t AncestorAtLevel(int32_t field, int32_t level) {
  while (field > 0 && DSGetFieldLevel(field) > level) field = DSGetFieldParent(field);
  return field;
}

// Copies the pairs up to the one with field -1, or to the end of the block if there is none. The
// caller still has to delete the path.
std::vector<RecordPathEntry> PathElements(QELGlobalHandle path) {
  std::vector<RecordPathEntry> elements;
  if (!path) return elements;
  int32_t count = QELGlobalSize(path) / static_cast<int32_t>(sizeof(RecordPathEntry));
  auto* pairs = static_cast<const RecordPathEntry*>(QELGlobalLock(path));
  for (int32_t i = 0; i < count && pairs[i].field != -1; ++i) elements.push_back(pairs[i]);
  QELGlobalUnlock(path);
  return elements;
}

// The level is the sort key for building the map: that of the record the column belongs to, or -1
// for a column without a valid field.
struct MapColumn {
  int32_t level;
  int32_t column;
  std::vector<RecordPathEntry> path;
  bool hasPath;
};

// Adds a branch for path[from...] under parent p from entry a; the index
// after the last entry filled. The element ending the path fills one entry
// more; that entry and the one before it have no children.
int32_t AddMapBranch(std::vector<UncoupledMapEntry>& map, int32_t p, int32_t a,
                     const std::vector<RecordPathEntry>& path, size_t from, bool counted) {
  // The first child of an entry sits directly after it and needs no link. A branch placed
  // elsewhere is hung on the end of the chain of siblings that starts there.
  if (p >= 0) {
    ++map[static_cast<size_t>(p)].childCount;
    int32_t child = p + 1;
    if (child != a) {
      while (map[static_cast<size_t>(child)].nextSibling >= 0) child = map[static_cast<size_t>(child)].nextSibling;
      map[static_cast<size_t>(child)].nextSibling = a;
    }
  }
  int32_t parent = p;
  for (size_t i = from; i <= path.size(); ++i) {
    // Growing the map can move its entries, so the reference below is taken only afterwards.
    if (static_cast<size_t>(a) >= map.size()) map.resize(static_cast<size_t>(a) + 1);
    UncoupledMapEntry& e = map[static_cast<size_t>(a)];
    bool end = i == path.size();
    e.element = end ? -1 : path[i].field;
    e.recordIndex = end ? 0 : (counted ? path[i].index : 1);
    e.rowCount = INT32_MAX;
    e.nextSibling = -1;
    e.childCount = end ? 0 : 1;
    e.parent = parent;
    parent = a;
    ++a;
  }
  // A path of three elements added at 0 fills entries 0 to 2 and the end entry 3, and a is then 4.
  // Entry 2 got a child count of 1 in the loop, which is set back to 0 here.
  if (a >= 2) map[static_cast<size_t>(a - 2)].childCount = 0;
  return a;
}

// The entry among i's children whose element is the given one; -1 none.
int32_t FindChild(const std::vector<UncoupledMapEntry>& map, int32_t i, int32_t element) {
  if (map[static_cast<size_t>(i)].childCount <= 0 || map[static_cast<size_t>(i)].element < 0) return -1;
  for (int32_t c = i + 1; c >= 0 && static_cast<size_t>(c) < map.size(); c = map[static_cast<size_t>(c)].nextSibling)
    if (map[static_cast<size_t>(c)].element == element) return c;
  return -1;
}

// Steps through consecutive entries, which means following first children down to the end of that
// branch. In a map with elements in 0 to 2 and the end in 3, starting at 1 gives 3.
int32_t EndBelow(const std::vector<UncoupledMapEntry>& map, int32_t i) {
  while (static_cast<size_t>(i) < map.size() && map[static_cast<size_t>(i)].element >= 0) ++i;
  return i;
}

// Fills in row counts and indices from the data source, moving its cursor on the way. At the last
// element of a path with 5 rows and a = 10, a counted call returns 15. An uncounted call stores 10
// as the record index and returns the index held before.
int32_t CountMapRows(std::vector<UncoupledMapEntry>& map, int32_t i, int32_t a, bool counted) {
  UncoupledMapEntry& e = map[static_cast<size_t>(i)];
  if (e.element < 0) return a;
  DSSetCursorContext(e.element);
  int32_t child = i + 1;
  // Both a plain end entry and one carrying an ancestor mark are negative, so either shows that
  // this is the last element.
  if (static_cast<size_t>(child) < map.size() && map[static_cast<size_t>(child)].element < 0) {
    e.rowCount = DSGetCursorTot(1);
    if (counted) return a + e.rowCount;
    int32_t index = e.recordIndex;
    e.recordIndex = a;
    return index;
  }
  int32_t best = a;
  // An uncounted call visits only the entry's own record. A counted one starts at record 1: with
  // index 3, the children are counted for records 1 and 2 and called uncounted for record 3.
  for (int32_t k = counted ? 1 : e.recordIndex; DSSetCursorIndex(k) && k <= e.recordIndex; ++k) {
    for (int32_t c = child; c >= 0 && static_cast<size_t>(c) < map.size(); c = map[static_cast<size_t>(c)].nextSibling)
      best = std::max(best, CountMapRows(map, c, a, k < e.recordIndex));
  }
  return best;
}

}  // namespace

// Picks the parent with the lowest level among the columns' fields; on equal levels the first
// column decides. This differs from the contextField that CalcTableKind stores, which comes from
// the deepest field. Without any field the result is -1.
int32_t CalcTableContextField(FormObject* object) {
  if (!object || object->kind != kObjTable || !LockFormObj(object)) return -1;
  TableRecord* table = object->table;
  int32_t best = -1;
  int32_t bestLevel = INT32_MAX;
  for (int32_t c = 0; c < table->columnCount; ++c) {
    int32_t field = TableColumn(table, c)->display.field;
    if (field <= 0) continue;
    int32_t parent = DSGetFieldParent(field);
    int32_t level = DSGetFieldLevel(parent);
    if (best == -1 || level < bestLevel) {
      best = parent;
      bestLevel = level;
    }
  }
  UnlockFormObj(object);
  return best;
}

int32_t CalcObjParentField(FormObject* object) {
  if (!object) return -1;
  if (object->kind == kObjBox) {
    int32_t field = GetBoxField(object);
    return DSGetFieldParent(field);
  }
  if (object->kind == kObjTable) return CalcTableContextField(object);
  return -1;
}

// The caller owns the copy and has to free it. A result of 0 can mean no map, no memory or no
// table box.
QELGlobalHandle CopyTableMap(FormObject* object) {
  if (!object || object->kind != kObjTable || !LockFormObj(object)) return 0;
  TableRecord* table = object->table;
  QELGlobalHandle copy = 0;
  if (table->map && table->mapSize > 0) {
    copy = qelGlobalAlloc(table->mapSize);
    if (copy) {
      std::memcpy(QELGlobalLock(copy), QELGlobalLock(table->map), static_cast<size_t>(table->mapSize));
      QELGlobalUnlock(table->map);
      QELGlobalUnlock(copy);
    }
  }
  UnlockFormObj(object);
  return copy;
}

// Works out the kind anew and builds the map if the table is uncoupled. The old map is freed and
// all results are reset first, so the early return for simple and layered tables leaves no
// outdated map behind.
void CalcTableKind(FormObject* object) {
  if (!object || object->kind != kObjTable || !LockFormObj(object)) return;
  TableRecord* table = object->table;
  table->kind = kTableSimple;
  object->flags &= ~kObjUncoupled;
  if (table->map) qelGlobalFree(table->map);
  table->map = 0;
  table->mapSize = 0;

  int32_t deepest = -1;
  int32_t deepestLevel = -1;
  for (int32_t c = 0; c < table->columnCount; ++c) {
    int32_t field = TableColumn(table, c)->display.field;
    if (field <= 0 || !DSValidField(field)) continue;
    int32_t level = DSGetFieldLevel(field);
    if (level > deepestLevel) {
      deepest = field;
      deepestLevel = level;
    }
  }
  table->contextField = deepest > 0 ? DSGetFieldParent(deepest) : -1;
  for (int32_t c = 0; c < table->columnCount; ++c) {
    int32_t field = TableColumn(table, c)->display.field;
    if (field > 0 && DSGetFieldParent(field) != table->contextField) table->kind = kTableLayered;
  }
  if (table->kind == kTableLayered) {
    // At each level above the deepest column, the columns' parent records must agree. Two fields
    // at level 2 under different parents at level 1 already differ in the first pass and make the
    // table uncoupled. Columns that do not reach the level with a parent field have no say.
    for (int32_t level = 1; level < deepestLevel && table->kind != kTableUncoupled; ++level) {
      int32_t seen = -1;
      for (int32_t c = 0; c < table->columnCount; ++c) {
        int32_t field = TableColumn(table, c)->display.field;
        if (field <= 0) continue;
        int32_t ancestor = AncestorAtLevel(field, level);
        if (ancestor <= 0 || DSGetFieldType(ancestor) != kDSParent) continue;
        if (seen == -1) seen = ancestor;
        else if (seen != ancestor) table->kind = kTableUncoupled;
      }
    }
  }
  if (table->kind != kTableUncoupled) {
    UnlockFormObj(object);
    return;
  }

  // The map of an uncoupled table: the deepest columns first, columns
  // without a field last.
  std::vector<MapColumn> order;
  for (int32_t c = 0; c < table->columnCount; ++c) {
    ColumnRecord* column = TableColumn(table, c);
    int32_t field = column->display.field;
    MapColumn m{-1, c, {}, false};
    if (field > 0 && DSValidField(field)) {
      bool parent = DSGetFieldType(field) == kDSParent;
      // An ordinary field belongs to the record one level up, a parent field to its own level. A
      // field at level 3 therefore gets level 2 and keeps at most three path elements.
      m.level = DSGetFieldLevel(field) - (parent ? 0 : 1);
      QELGlobalHandle path = DSGetPath(field);
      m.path = PathElements(path);
      if (path) DSDeletePath(path);
      if (!parent && m.path.size() > static_cast<size_t>(m.level + 1)) m.path.resize(static_cast<size_t>(m.level + 1));
      m.hasPath = !m.path.empty();
    }
    // Links from an earlier run are cleared; a column without a path keeps -1 as its group.
    column->groupEntry = -1;
    column->nextInGroup = -1;
    order.push_back(std::move(m));
  }
  // With the deepest paths entered first, a shallower column can find its path already in the map
  // and join that group. Columns of equal level keep their order in the table.
  std::stable_sort(order.begin(), order.end(), [](const MapColumn& a, const MapColumn& b) { return a.level > b.level; });

  QELGlobalHandle root = DSGetPath(0);
  std::vector<RecordPathEntry> rootPath = PathElements(root);
  if (root) DSDeletePath(root);
  // Without a current record at the root, the entries get index 1 and no rows are counted.
  bool counted = !rootPath.empty() && rootPath[0].index > 0;

  std::vector<UncoupledMapEntry> map;
  int32_t next = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    const MapColumn& m = order[k];
    ColumnRecord* column = TableColumn(table, m.column);
    if (!m.hasPath) continue;
    // The first path lays down the root as entry 0. Later columns start comparing at element 1,
    // taking the root as shared.
    if (next == 0) {
      next = AddMapBranch(map, -1, 0, m.path, 0, counted);
      column->groupEntry = next - 1;
      continue;
    }
    int32_t reached = 0;
    size_t i = 1;
    for (; i < m.path.size(); ++i) {
      int32_t child = FindChild(map, reached, m.path[i].field);
      if (child < 0) break;
      reached = child;
    }
    if (i < m.path.size()) {
      next = AddMapBranch(map, reached, next, m.path, i, counted);
      // A group is known by the end entry of its branch, which is the last one just filled.
      column->groupEntry = next - 1;
    } else {
      // The whole path is already in the map, so the column joins the group of the first branch
      // below the entry reached.
      column->groupEntry = EndBelow(map, reached);
    }
  }

  // Columns chained in group order: column 0's group first, then each
  // further group in order of its first column.
  std::vector<int32_t> chain;
  // If columns 0, 1 and 2 have groups 3, 6 and 3, the chain becomes 0, 2, 1. Columns without a
  // path share the group -1 and are chained together as well.
  std::vector<bool> placed(static_cast<size_t>(table->columnCount), false);
  for (int32_t c = 0; c < table->columnCount; ++c) {
    if (placed[static_cast<size_t>(c)]) continue;
    int32_t group = TableColumn(table, c)->groupEntry;
    for (int32_t d = c; d < table->columnCount; ++d) {
      if (placed[static_cast<size_t>(d)] || TableColumn(table, d)->groupEntry != group) continue;
      placed[static_cast<size_t>(d)] = true;
      chain.push_back(d);
    }
  }
  for (size_t k = 0; k < chain.size(); ++k)
    TableColumn(table, chain[k])->nextInGroup = k + 1 < chain.size() ? chain[k + 1] : -1;

  // Each group records the entry nearest the root whose element is the
  // context of one of the table's column fields.
  int32_t previous = -2;
  for (int32_t c : chain) {
    int32_t g = TableColumn(table, c)->groupEntry;
    if (g == previous || g < 1 || static_cast<size_t>(g) >= map.size()) {
      previous = g;
      continue;
    }
    previous = g;
    int32_t marked = -1;
    // The search climbs from the branch's last element to the root and overwrites marked at each
    // match, so the highest match remains.
    for (int32_t e = g - 1; e >= 0; e = map[static_cast<size_t>(e)].parent) {
      for (int32_t d = 0; d < table->columnCount; ++d) {
        int32_t context = -1;
        int32_t field = TableColumn(table, d)->display.field;
        if (field > 0 && DSGetFieldInfo(field, nullptr, nullptr, nullptr, &context) &&
            context == map[static_cast<size_t>(e)].element)
          marked = e;
      }
    }
    // Replaces the -1 of the end entry: with marked = 1 the element becomes 0x80000001.
    if (marked >= 0) map[static_cast<size_t>(g)].element = static_cast<int32_t>(kAncestorMark | static_cast<uint32_t>(marked));
  }

  int32_t bytes = static_cast<int32_t>(map.size() * sizeof(UncoupledMapEntry));
  QELGlobalHandle handle = bytes > 0 ? qelGlobalAlloc(bytes) : 0;
  if (bytes > 0 && !handle) {
    // The lock is released before the message appears. The table is left with no map, size 0 and
    // kObjUncoupled not set.
    UnlockFormObj(object);
    QELErrorWindow(nullptr, kMsgOutOfMemory, nullptr, nullptr);
    return;
  }
  if (handle) {
    if (counted) {
      // CountMapRows writes into the vector, so the copy into the handle has to come afterwards.
      int32_t rows = CountMapRows(map, 0, 0, false);
      ShiftNodeIndices(map.data(), static_cast<int32_t>(map.size()), 0, rows, rows > 0 ? 1 : 0);
    }
    std::memcpy(QELGlobalLock(handle), map.data(), static_cast<size_t>(bytes));
    QELGlobalUnlock(handle);
  }
  // The table owns the handle from here on; the next call of CalcTableKind frees it.
  table->map = handle;
  table->mapSize = bytes;
  object->flags |= kObjUncoupled;
  UnlockFormObj(object);
}
