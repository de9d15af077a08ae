// Stepping, counting, resetting and synchronising the cursor tree of a
// branched table. The tree is an array of nodes in depth-first order; the
// first child of node i is node i + 1 when that node's field is 0 or more,
// and a negative field ends a list of children (a column's reference
// entry follows its context node).
#include "base/browse/branch_cursors.h"

#include "base/browse/table_browse_rows.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// The node after a leaf may belong to another branch, hence the parent test. A context node
// directly followed by its reference entry has no first child and counts as a leaf.
int32_t FirstChild(const UncoupledMapEntry* tree, int32_t count, int32_t node) {
  int32_t c = node + 1;
  return c < count && tree[c].element >= 0 && tree[c].parent == node ? c : -1;
}

// Climbs the parents of j; a node is not its own descendant. The guard ends the climb after count
// + 1 steps should the parent links form a ring.
bool Descends(const UncoupledMapEntry* tree, int32_t count, int32_t j, int32_t node) {
  for (int32_t p = tree[j].parent, guard = 0; p >= 0 && p < count && guard <= count; p = tree[p].parent, ++guard)
    if (p == node) return true;
  return false;
}

// The table's tree, locked for the duration of one operation.
struct TreeAccess {
  // Leaves ok() false for anything but a table, for a failed lock and for a table without a tree.
  // The number of nodes comes from the tree's size in bytes, not from the block, which may be
  // longer.
  explicit TreeAccess(FormObject* t) : table(t) {
    if (table == nullptr || table->kind != kObjTable || !LockFormObj(table)) return;
    locked = true;
    handle = table->table->map;
    count = table->table->mapSize / static_cast<int32_t>(sizeof(UncoupledMapEntry));
    nodes = handle != 0 ? static_cast<UncoupledMapEntry*>(QELGlobalLock(handle)) : nullptr;
    if (nodes == nullptr) count = 0;
  }
  ~TreeAccess() { release(); }
  // Unlocks early, before the tree is replaced.
  void release() {
    // The tree is unlocked before the table that owns it. The members are cleared afterwards, so
    // the destructor does nothing more after an early release.
    if (nodes != nullptr) QELGlobalUnlock(handle);
    if (locked) UnlockFormObj(table);
    nodes = nullptr;
    locked = false;
    count = 0;
  }
  bool ok() const { return nodes != nullptr && count > 0; }
  FormObject* table;
  bool locked = false;
  QELGlobalHandle handle = 0;
  UncoupledMapEntry* nodes = nullptr;
  int32_t count = 0;
};

// Columns in chain order from column 0.
std::vector<int32_t> ColumnChain(FormObject* table) {
  std::vector<int32_t> chain;
  int32_t columns = GetTableColumnCount(table);
  if (columns <= 0 || !LockFormObj(table)) return chain;
  // Remembers visited columns, so a chain that runs in a ring ends: links 0 to 2 to 1 to 0 give
  // the columns 0, 2, 1. A negative or too large link ends it as well.
  std::vector<bool> seen(static_cast<size_t>(columns), false);
  for (int32_t c = 0; c >= 0 && c < columns && !seen[static_cast<size_t>(c)];
       c = TableColumn(table->table, c)->nextInGroup) {
    seen[static_cast<size_t>(c)] = true;
    chain.push_back(c);
  }
  UnlockFormObj(table);
  return chain;
}

// The index of the column's reference entry in the tree, or -1. It is called while a TreeAccess
// holds the same table, so the table's locks have to nest.
int32_t ColumnEntry(FormObject* table, int32_t column) {
  if (!LockFormObj(table)) return -1;
  int32_t entry = column >= 0 && column < table->table->columnCount ? TableColumn(table->table, column)->groupEntry : -1;
  UnlockFormObj(table);
  return entry;
}

int32_t ContextNodeOf(const TreeAccess& t, int32_t entry) {
  // Entry 0 has no node before it and therefore no context node.
  return entry >= 1 && entry < t.count ? entry - 1 : -1;
}

// Moves the data source's cursors to where the tree says the node stands. The path is temporary
// and freed here; when none can be built the cursors stay where they are.
void PositionOnNode(const UncoupledMapEntry* tree, int32_t count, int32_t node) {
  QELGlobalHandle path = BuildNodePath(tree, count, node);
  if (path != 0) {
    DSSetPath(path);
    DSDeletePath(path);
  }
}

// Moves the tree one row on or back by stepping the context node of each column, and returns the
// field of the outermost node that moved, or -1 when none did. The field argument limits how far
// out a step may carry. It changes just the tree and the cursors; the rows are filled elsewhere.
int32_t StepBranchCursor(FormObject* table, bool forward, int32_t field) {
  TreeAccess t(table);
  if (!t.ok()) return -1;
  std::vector<UncoupledMapEntry> kept(t.nodes, t.nodes + t.count);
  std::vector<int32_t> chain = ColumnChain(table);
  // Marks each column's reference entry as still to be stepped. Columns that share an entry share
  // the mark, so their node moves once.
  for (int32_t c : chain) {
    int32_t e = ColumnEntry(table, c);
    if (e >= 0 && e < t.count) t.nodes[e].recordIndex = 1;
  }
  // Without a field the step may carry up to the tree's root, so the rows
  // run on into the next outer entry.
  int32_t level = DSGetFieldLevel(field >= 0 ? field : t.nodes[0].element);
  int32_t result = -1;
  int32_t best = INT_MAX;
  for (int32_t c : chain) {
    int32_t e = ColumnEntry(table, c);
    int32_t node = ContextNodeOf(t, e);
    // A forward carry resets the branches below the parent and clears their marks. Their columns
    // are skipped here, since another step would take them past the first entry they have just
    // been put on.
    if (node < 0 || t.nodes[e].recordIndex != 1) continue;
    t.nodes[e].recordIndex = 0;
    // The columns share the data source's cursors, and the column before may have left them in
    // another branch.
    PositionOnNode(t.nodes, t.count, node);
    int32_t moved = forward ? IncrementCursorNode(t.nodes, t.count, node, level)
                            : DecrementCursorNode(t.nodes, t.count, node, level);
    if (moved < 0) continue;
    int32_t movedLevel = DSGetFieldLevel(t.nodes[moved].element);
    // A smaller level lies further out, so an outer move outranks the inner moves of the same
    // step.
    if (movedLevel < best) {
      best = movedLevel;
      result = t.nodes[moved].element;
    }
  }
  // A step that moved nothing has still raised indices, lowered child counts and cleared marks;
  // the kept copy takes all that back.
  if (result < 0) std::memcpy(t.nodes, kept.data(), kept.size() * sizeof(UncoupledMapEntry));
  return result;
}

// Puts the leaves below a node on a given row, or on their last entry when there is no row. The
// row may lie beyond a leaf's total: row 3 in a branch of 1 entry gives index 3, which marks the
// branch as used up, so its cells are cleared. Such a child is not counted in childCount.
void SetLeaves(UncoupledMapEntry* tree, int32_t count, int32_t node, int32_t rows, int32_t hasRows) {
  int32_t child = FirstChild(tree, count, node);
  if (child < 0) {
    int32_t total = tree[node].rowCount;
    if (hasRows) tree[node].recordIndex = rows;
    else tree[node].recordIndex = total > 0 && total != kUnknownTotal ? total : 1;
    return;
  }
  tree[node].childCount = 0;
  for (int32_t c = child; c >= 0 && c < count; c = tree[c].nextSibling) {
    SetLeaves(tree, count, c, rows, hasRows);
    if (tree[c].recordIndex <= tree[c].rowCount) ++tree[node].childCount;
  }
}

// Where a tree stands against a path's entries: -1 before, 0 on them, 1
// after; -2 when a field of the path has no node in the tree.
int32_t ComparePathToTree(const std::vector<RecordPathEntry>& path, const UncoupledMapEntry* tree, int32_t count) {
  // The path runs from the root inwards, so the first difference decides. For a path with indices
  // 2, 5 a tree at 2, 3 stands before it, and a tree at 3, 1 after it.
  for (const RecordPathEntry& entry : path) {
    int32_t node = FindCursorNode(tree, count, entry.field);
    if (node < 0) return -2;
    if (tree[node].recordIndex != entry.index) return tree[node].recordIndex < entry.index ? -1 : 1;
  }
  return 0;
}

// The first row of browse data whose stored tree is not before the path;
// when it stands on the path, it becomes the table's tree and its current
// row. True when such a row was found.
bool TakeRowOnPath(FormObject* table, const std::vector<RecordPathEntry>& path) {
  int32_t rows = GetTableRowCount(table, 0);
  int32_t size = GetTableMapSize(table, 0);
  for (int32_t r = 0; r < rows; ++r) {
    QELGlobalHandle tree = GetTableRowPath(table, 0, r);
    if (tree == 0) continue;
    // The stored block may be longer or shorter than the table's tree; the smaller size keeps the
    // reading inside both.
    int32_t count = std::min(size, QELGlobalSize(tree)) / static_cast<int32_t>(sizeof(UncoupledMapEntry));
    int32_t compared = ComparePathToTree(path, static_cast<const UncoupledMapEntry*>(QELGlobalLock(tree)), count);
    QELGlobalUnlock(tree);
    // Rows follow one another in tree order, so the first row that is not before the path settles
    // the search: it is either the wanted one or proof that the entry is not loaded.
    if (compared == -1) continue;
    if (compared != 0) return false;
    // This replaces the table's tree, so no caller may hold a TreeAccess on the table here. The
    // row keeps its own tree, because SetBranchPath takes a copy.
    SetBranchPath(table, tree);
    SetTableCurRow(table, 0, r);
    return true;
  }
  return false;
}

}  // namespace

// The copy belongs to the caller, who must free it. The result is 0 for no tree, for a size of 0
// or less and when the allocation fails.
QELGlobalHandle CopyCursorTree(QELGlobalHandle tree, int32_t bytes) {
  if (tree == 0 || bytes <= 0) return 0;
  // A block is longer than asked (slack and rounding): the copy takes the
  // tree's own size, so that copies of copies never grow.
  int32_t held = std::min(bytes, QELGlobalSize(tree));
  QELGlobalHandle copy = qelGlobalAlloc(bytes);
  if (copy == 0) return 0;
  std::memcpy(QELGlobalLock(copy), QELGlobalLock(tree), static_cast<size_t>(held));
  QELGlobalUnlock(tree);
  QELGlobalUnlock(copy);
  return copy;
}

// Reference entries are passed over, so a negative field is not found. If a field stood in several
// nodes, the first in depth-first order would be returned.
int32_t FindCursorNode(const UncoupledMapEntry* tree, int32_t count, int32_t field) {
  for (int32_t i = 0; i < count; ++i)
    if (tree[i].element >= 0 && tree[i].element == field) return i;
  return -1;
}

// Collects the entries from the node up to the root, turns them round and closes them with field
// -1, the mark at which SyncBranchTable stops reading. The caller frees the path with
// DSDeletePath.
QELGlobalHandle BuildNodePath(const UncoupledMapEntry* tree, int32_t count, int32_t node) {
  if (node < 0 || node >= count) return 0;
  std::vector<RecordPathEntry> entries;
  for (int32_t i = node; i >= 0 && i < count; i = tree[i].parent) {
    if (tree[i].element < 0) continue;
    // The node itself joins the path when its field is 0 or has type 8; otherwise the path ends at
    // its parent.
    if (i == node && tree[i].element != 0 && DSGetFieldType(tree[i].element) != 8) continue;
    int32_t index = tree[i].recordIndex;
    // A used-up branch stands past its total, but a path must name an entry: index 3 of 2 becomes
    // 2, and with a total of 0 the index ends up as 1.
    if (tree[i].rowCount != kUnknownTotal && index > tree[i].rowCount) index = tree[i].rowCount;
    entries.push_back(RecordPathEntry{tree[i].element, index < 1 ? 1 : index});
    // Stops a climb through parent links that form a ring.
    if (entries.size() > static_cast<size_t>(count)) break;
  }
  std::reverse(entries.begin(), entries.end());
  entries.push_back(RecordPathEntry{-1, 0});
  int32_t bytes = static_cast<int32_t>(entries.size() * sizeof(RecordPathEntry));
  QELGlobalHandle path = qelGlobalAlloc(bytes);
  if (path == 0) return 0;
  std::memcpy(QELGlobalLock(path), entries.data(), static_cast<size_t>(bytes));
  QELGlobalUnlock(path);
  return path;
}

// Puts everything below a node on its first entry and counts the children that have one. The data
// source must already stand on the node's entry, because the children are tried from there.
// hasEntries 0 says the node has no entry, so its children are marked empty without asking. With
// resetTotals the node's own total is forgotten too.
void ResetCursorSubtree(UncoupledMapEntry* tree, int32_t count, int32_t node, int32_t hasEntries,
                        int32_t resetTotals) {
  if (node < 0 || node >= count) return;
  if (tree[node].element < 0) {
    tree[node].recordIndex = 0;
    return;
  }
  tree[node].childCount = 0;
  if (hasEntries && resetTotals) tree[node].rowCount = kUnknownTotal;
  for (int32_t c = FirstChild(tree, count, node); c >= 0 && c < count; c = tree[c].nextSibling) {
    if (tree[c].element < 0) {
      tree[c].recordIndex = 0;
      continue;
    }
    // An empty child gets index 1 with total 0. It thus stands past its end from the start and its
    // cells stay blank.
    tree[c].recordIndex = 1;
    bool has = hasEntries && DSSetCursorContext(tree[c].element) && DSSetCursorIndex(1);
    // The entry the parent moved to has its own number of inner entries,
    // so a total counted for the entry before is not kept.
    tree[c].rowCount = has ? kUnknownTotal : 0;
    if (has) ++tree[node].childCount;
    ResetCursorSubtree(tree, count, c, has ? 1 : 0, resetTotals);
  }
  // The reference entries of the subtree lose their marks.
  for (int32_t j = node + 1; j < count && Descends(tree, count, j, node); ++j)
    if (tree[j].element < 0) tree[j].recordIndex = 0;
}

// Moves a node to its next entry and returns the node that moved, or -1. A parent is moved on once
// its last branch is used up and level allows it. With branches of 3 and 1 entries, the parent's
// childCount goes from 2 to 1 after the first row and to 0 after the third, and then the parent
// moves.
int32_t IncrementCursorNode(UncoupledMapEntry* tree, int32_t count, int32_t node, int32_t level) {
  if (node < 0 || node >= count || tree[node].element < 0) return -1;
  UncoupledMapEntry& n = tree[node];
  ++n.recordIndex;
  if (n.recordIndex <= n.rowCount && DSSetCursorContext(n.element) && DSSetCursorIndex(n.recordIndex)) {
    ResetCursorSubtree(tree, count, node, 1, 0);
    return node;
  }
  // The step that fails reveals the total: if entry 4 does not exist, there are 3.
  if (n.rowCount == kUnknownTotal) n.rowCount = n.recordIndex - 1;
  int32_t p = n.parent;
  if (p < 0) return -1;
  // Just the first step past the end takes the branch off the parent's count. The short branch
  // keeps being stepped while a longer one runs, and must not be taken off again.
  bool justPast = n.recordIndex == n.rowCount + 1;
  if (justPast || tree[p].childCount <= 0) --tree[p].childCount;
  if (level < DSGetFieldLevel(n.element) && tree[p].childCount <= 0) {
    // The failed step has touched the cursors, so they go back to the parent's current entry
    // before it is moved.
    PositionOnNode(tree, count, p);
    return IncrementCursorNode(tree, count, p, level);
  }
  return -1;
}

// Moves a node back by one entry and returns the node that moved, or -1 at the very start. On its
// first entry a node passes the step to its parent when level allows it, without looking at its
// sibling branches.
int32_t DecrementCursorNode(UncoupledMapEntry* tree, int32_t count, int32_t node, int32_t level) {
  if (node < 0 || node >= count || tree[node].element < 0) return -1;
  UncoupledMapEntry& n = tree[node];
  if (n.recordIndex <= 1) {
    if (n.parent >= 0 && level < DSGetFieldLevel(n.element)) {
      PositionOnNode(tree, count, n.parent);
      return DecrementCursorNode(tree, count, n.parent, level);
    }
    return -1;
  }
  // The counterpart of the deduction in IncrementCursorNode: coming back from one past the total,
  // the branch has entries again.
  if (n.parent >= 0 && n.rowCount != kUnknownTotal && n.recordIndex == n.rowCount + 1) ++tree[n.parent].childCount;
  --n.recordIndex;
  if (n.rowCount != kUnknownTotal && n.recordIndex > n.rowCount) n.recordIndex = n.rowCount;
  DSSetCursorContext(n.element);
  DSSetCursorIndex(n.recordIndex);
  // A step back must land on the last row of the entry before. The rows of that entry are counted,
  // then its branches are put on that row: with branches of 3 and 1 entries both leaves get index
  // 3, and the short one stays blank. For a leaf, the count just refreshes its total.
  int32_t rows = CountNodeRows(tree, count, node, 0, 0);
  ShiftNodeIndices(tree, count, node, rows, rows > 0 ? 1 : 0);
  return node;
}

// Counts the rows a node fills and adds them to start. An entry takes as many rows as its longest
// branch, and with all set the entries are summed: two entries with branches of 3 and 1, then 2
// and 4 entries, fill 3 + 4 = 7 rows. Without all, just the current entry counts; a leaf gives its
// whole total either way. Totals are stored in the nodes on the way, and the data source's cursors
// are moved.
int32_t CountNodeRows(UncoupledMapEntry* tree, int32_t count, int32_t node, int32_t start, int32_t all) {
  if (node < 0 || node >= count || tree[node].element < 0) return start;
  UncoupledMapEntry& n = tree[node];
  int32_t child = FirstChild(tree, count, node);
  if (child < 0) {
    DSSetCursorContext(n.element);
    int32_t total = DSGetCursorTot(1);
    if (total < 0) total = 0;
    n.rowCount = total;
    return start + total;
  }
  DSSetCursorContext(n.element);
  int32_t entries = all ? DSGetCursorTot(1) : 1;
  int32_t rows = start;
  for (int32_t k = 1; k <= entries; ++k) {
    // Counting the inner branches has changed the cursor context, so it is set again in each
    // round.
    DSSetCursorContext(n.element);
    if (!DSSetCursorIndex(all ? k : n.recordIndex)) break;
    int32_t longest = 0;
    for (int32_t c = child; c >= 0 && c < count; c = tree[c].nextSibling)
      longest = std::max(longest, CountNodeRows(tree, count, c, 0, 1));
    rows += longest;
  }
  // The totals left in the children are those of the last entry visited, so the node's index is
  // set to that entry to match.
  if (all) {
    n.rowCount = entries < 0 ? 0 : entries;
    n.recordIndex = entries > 0 ? entries : 1;
  }
  return rows;
}

// Puts the branches below a node on the given row and counts again which of them have an entry
// there. The node's own index stays; a leaf has nothing to shift.
void ShiftNodeIndices(UncoupledMapEntry* tree, int32_t count, int32_t node, int32_t rows, int32_t hasRows) {
  if (node < 0 || node >= count || tree[node].element < 0) return;
  int32_t child = FirstChild(tree, count, node);
  if (child < 0) return;
  tree[node].childCount = 0;
  for (int32_t c = child; c >= 0 && c < count; c = tree[c].nextSibling) {
    SetLeaves(tree, count, c, rows, hasRows);
    if (tree[c].recordIndex <= tree[c].rowCount) ++tree[node].childCount;
  }
}

// For an uncoupled table the result is a node index, and 0 is a valid one; for others it is 1 as a
// plain yes. Callers should test for 0 or more.
int32_t FindTableContext(FormObject* table, int32_t field) {
  if (table == nullptr || table->kind != kObjTable) return -1;
  if ((table->flags & kObjUncoupled) == 0) {
    int32_t context = GetTableContextField(table);
    return context >= 0 && DSIsParent(field, context) ? 1 : -1;
  }
  TreeAccess t(table);
  return t.ok() ? FindCursorNode(t.nodes, t.count, field) : -1;
}

// The copy belongs to the caller; later steps of the table do not change it.
QELGlobalHandle GetBranchPath(FormObject* table) {
  if (!LockFormObj(table)) return 0;
  QELGlobalHandle copy = CopyCursorTree(table->table->map, table->table->mapSize);
  UnlockFormObj(table);
  return copy;
}

void SetBranchPath(FormObject* table, QELGlobalHandle tree) {
  if (tree == 0 || !LockFormObj(table)) return;
  // The tree keeps the size the column layout gave it: every row's copy
  // has the same nodes.
  if (tree != table->table->map) {
    // The copy is made before the old tree is freed, so a failed allocation leaves the table with
    // the tree it had. The handle passed in stays the caller's, and a TreeAccess still open on the
    // table would point into the freed block.
    QELGlobalHandle copy = CopyCursorTree(tree, table->table->mapSize);
    if (copy != 0) {
      if (table->table->map != 0) qelGlobalFree(table->table->map);
      table->table->map = copy;
    }
  }
  UnlockFormObj(table);
}

int32_t GetColumnNodeField(FormObject* table, int32_t column) {
  TreeAccess t(table);
  if (!t.ok()) return -1;
  int32_t node = ContextNodeOf(t, ColumnEntry(table, column));
  return node >= 0 ? t.nodes[node].element : -1;
}

QELGlobalHandle FirstColumnNodePath(FormObject* table) {
  // A first column without a field has no data to give a path, so the second one stands in for it.
  int32_t column = GetColumnField(table, 0) < 0 ? 1 : 0;
  TreeAccess t(table);
  if (!t.ok()) return 0;
  int32_t node = ContextNodeOf(t, ColumnEntry(table, column));
  return node >= 0 ? BuildNodePath(t.nodes, t.count, node) : 0;
}

// Builds the path from the table's tree, not from the tree stored with the current row. Column 0
// or none gives no path. The two trees are compared to fill movedField, which stays -1 when they
// agree or the row has no stored tree.
QELGlobalHandle CurrentBranchPath(FormObject* table, int32_t* movedField, int32_t set) {
  int32_t column = GetTableCurColumn(table, set);
  if (movedField != nullptr) *movedField = -1;
  if (column <= 0) return 0;
  TreeAccess t(table);
  if (!t.ok()) return 0;
  int32_t node = ContextNodeOf(t, ColumnEntry(table, column));
  if (node < 0) return 0;
  QELGlobalHandle path = BuildNodePath(t.nodes, t.count, node);
  int32_t row = GetTableCurRow(table, set);
  QELGlobalHandle stored = GetTableRowPath(table, set, row);
  if (movedField != nullptr && stored != 0) {
    const auto* other = static_cast<const UncoupledMapEntry*>(QELGlobalLock(stored));
    int32_t n = std::min(t.count, QELGlobalSize(stored) / static_cast<int32_t>(sizeof(UncoupledMapEntry)));
    for (int32_t i = 0; i < n; ++i) {
      // Outer nodes come first in depth-first order, so the loop can stop at the first difference:
      // it is never inside another node that differs.
      if (t.nodes[i].element >= 0 && t.nodes[i].recordIndex != other[i].recordIndex) {
        *movedField = t.nodes[i].element;
        break;
      }
    }
    QELGlobalUnlock(stored);
  }
  return path;
}

int32_t NextBranchRow(FormObject* table) { return StepBranchCursor(table, true, -1); }
int32_t PreviousBranchRow(FormObject* table) { return StepBranchCursor(table, false, -1); }
int32_t NextBranchRowAt(FormObject* table, int32_t field) { return StepBranchCursor(table, true, field); }

// Moves the root on at once, whatever rows its branches still have. Returns 0, the root's node
// index, on success and -1 at the end.
int32_t AdvanceBranchRoot(FormObject* table) {
  TreeAccess t(table);
  if (!t.ok()) return -1;
  PositionOnNode(t.nodes, t.count, 0);
  UncoupledMapEntry& root = t.nodes[0];
  ++root.recordIndex;
  if (root.recordIndex <= root.rowCount && DSSetCursorContext(root.element) && DSSetCursorIndex(root.recordIndex)) {
    ResetCursorSubtree(t.nodes, t.count, 0, 1, 0);
    return 0;
  }
  // The index goes back, so the tree still names an entry that exists.
  --root.recordIndex;
  return -1;
}

// Goes to entry index of a branch or, with 0 or less, to the last entry of the longest branch.
// Returns 1 on success and 0 with the tree as it was. For a positive index, when several branches
// have that entry, the last one in column order is taken.
int32_t GoToBranchRecord(FormObject* table, int32_t index) {
  TreeAccess t(table);
  if (!t.ok()) return 0;
  std::vector<UncoupledMapEntry> kept(t.nodes, t.nodes + t.count);
  std::vector<int32_t> visited;
  int32_t chosen = -1;
  int32_t chosenIndex = index;
  int32_t largest = -1;
  for (int32_t c : ColumnChain(table)) {
    int32_t node = ContextNodeOf(t, ColumnEntry(table, c));
    // Columns with the same context node would ask the data source the same question again.
    if (node < 0 || std::find(visited.begin(), visited.end(), node) != visited.end()) continue;
    visited.push_back(node);
    // A branch's entries are counted under its parent's current entry, so the cursors go there
    // first.
    PositionOnNode(t.nodes, t.count, t.nodes[node].parent >= 0 ? t.nodes[node].parent : node);
    if (!DSSetCursorContext(t.nodes[node].element)) continue;
    if (index > 0) {
      // A known total rules the branch out without asking the data source.
      if (t.nodes[node].rowCount != kUnknownTotal && t.nodes[node].rowCount < index) continue;
      if (DSSetCursorIndex(index)) chosen = node;
    } else {
      int32_t total = DSGetCursorTot(1);
      t.nodes[node].rowCount = total;
      if (total > largest) {
        largest = total;
        chosen = node;
        chosenIndex = total;
      }
    }
  }
  // If all branches are empty, the largest total is 0: a node was chosen, but there is no entry to
  // go to.
  if (chosen < 0 || chosenIndex <= 0) {
    std::memcpy(t.nodes, kept.data(), kept.size() * sizeof(UncoupledMapEntry));
    return 0;
  }
  // The chosen branch's path ends at the record's entry.
  std::vector<RecordPathEntry> path;
  for (int32_t i = chosen; i >= 0 && i < t.count && path.size() <= static_cast<size_t>(t.count);
       i = t.nodes[i].parent) {
    if (t.nodes[i].element >= 0)
      path.push_back(RecordPathEntry{t.nodes[i].element, i == chosen ? chosenIndex : t.nodes[i].recordIndex});
  }
  std::reverse(path.begin(), path.end());
  // TakeRowOnPath may free this tree and put another in its place, so the lock must be given up
  // first.
  t.release();
  // A row already loaded for that entry is taken as it stands, so that the
  // rows above it stay in view; otherwise the tree moves to the entry and
  // the table is refilled from it.
  if (TakeRowOnPath(table, path)) return 1;
  // The node pointers ended with the release, so the tree is locked anew. chosen is an index and
  // still fits, as the layout has not changed.
  TreeAccess moved(table);
  if (!moved.ok()) return 0;
  moved.nodes[chosen].recordIndex = chosenIndex;
  PositionOnNode(moved.nodes, moved.count, moved.nodes[chosen].parent >= 0 ? moved.nodes[chosen].parent : chosen);
  DSSetCursorContext(moved.nodes[chosen].element);
  DSSetCursorIndex(chosenIndex);
  ResetCursorSubtree(moved.nodes, moved.count, chosen, 1, 0);
  return 1;
}

// Brings the uncoupled tables that hold the field to the form's entry, or to entry 1 with restart,
// and starts their inner branches again. The table at index except is left alone. Nothing happens
// when the form's path has no entry for the field.
void ResetBranchCursors(FormRecord* form, int32_t except, int32_t field, int32_t restart) {
  if (form == nullptr || field < 0 || form->path == 0) return;
  int32_t index = DSGetIndexAtContext(form->path, field);
  if (index < 1) return;
  for (int32_t i = 0; i < form->count; ++i) {
    if (i == except) continue;
    FormObject* object = FormObjAt(form, i);
    if (object->kind != kObjTable || (object->flags & kObjUncoupled) == 0) continue;
    TreeAccess t(object);
    if (!t.ok()) continue;
    int32_t node = FindCursorNode(t.nodes, t.count, field);
    if (node < 0) continue;
    // The node's branches start afresh from where the form now stands.
    t.nodes[node].recordIndex = restart ? 1 : index;
    // Resetting the table before has moved the cursors, so each table starts again from the form's
    // path.
    DSSetPath(form->path);
    DSSetCursorContext(field);
    DSSetCursorIndex(t.nodes[node].recordIndex);
    ResetCursorSubtree(t.nodes, t.count, node, 1, 1);
  }
  // Leaves the data source where the form stands, not in the last table's branches.
  DSSetPath(form->path);
}

// Moves a table to the entry a path names. Loaded rows are kept when one of them stands on that
// entry; otherwise the tree moves and the rows are cleared. If the field has no node or the entry
// does not exist, the rows stay.
void SyncBranchTable(FormObject* table, QELGlobalHandle path) {
  if (table == nullptr || path == 0) return;
  std::vector<RecordPathEntry> entries;
  int32_t n = QELGlobalSize(path) / static_cast<int32_t>(sizeof(RecordPathEntry));
  const auto* pairs = static_cast<const RecordPathEntry*>(QELGlobalLock(path));
  for (int32_t i = 0; i < n && pairs[i].field != -1; ++i) entries.push_back(pairs[i]);
  QELGlobalUnlock(path);
  if (entries.empty()) return;
  size_t deepest = entries.size() - 1;
  // The same rule as in BuildNodePath: a last field that is neither 0 nor of type 8 is no entry of
  // its own, so the one before it counts.
  if (entries[deepest].field != 0 && DSGetFieldType(entries[deepest].field) != 8 && deepest > 0) --deepest;
  int32_t field = entries[deepest].field;
  int32_t index = entries[deepest].index;
  // A row already loaded for the path's entry keeps the rows as they are.
  entries.resize(deepest + 1);
  if (TakeRowOnPath(table, entries)) return;
  TreeAccess t(table);
  if (!t.ok()) return;
  int32_t node = FindCursorNode(t.nodes, t.count, field);
  if (node < 0) return;
  // A tree as the layout built it stands on no entry yet: it starts at the
  // path's entry like a tree that has to move there.
  bool fresh = false;
  for (int32_t i = 0; i < t.count; ++i)
    if (t.nodes[i].element >= 0 && t.nodes[i].recordIndex < 1) fresh = true;
  if (!fresh && t.nodes[node].recordIndex == index) return;
  // The tree goes to the path's entry; its inner branches start afresh.
  PositionOnNode(t.nodes, t.count, t.nodes[node].parent >= 0 ? t.nodes[node].parent : node);
  if (!DSSetCursorContext(field) || !DSSetCursorIndex(index)) return;
  t.nodes[node].recordIndex = index;
  ResetCursorSubtree(t.nodes, t.count, node, 1, 1);
  // The loaded rows belong to the old position. They are cleared in the even-numbered data sets,
  // and not before the data source has accepted the new entry.
  for (int32_t set = 0; set < kDataSets; set += 2) {
    ClearTableRows(table, set);
    ResetTableDataSet(table, set);
  }
}

// Replaces the form's path by the branch path of the first uncoupled table whose tree holds the
// parent field of the object at index. Without such a table the path stays as it is.
void AdjustPathToBranches(FormRecord* form, int32_t, QELGlobalHandle path, int32_t index, int32_t* context) {
  if (form == nullptr || path == 0 || index < 0 || index >= form->count) return;
  int32_t own = CalcObjParentField(FormObjAt(form, index));
  if (own < 0) return;
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if (object->kind != kObjTable || (object->flags & kObjUncoupled) == 0) continue;
    TreeAccess t(object);
    if (!t.ok()) continue;
    int32_t node = FindCursorNode(t.nodes, t.count, own);
    if (node < 0) continue;
    QELGlobalHandle branch = BuildNodePath(t.nodes, t.count, node);
    if (branch == 0) continue;
    int32_t bytes = QELGlobalSize(branch);
    QELGlobalHandle grown = qelGlobalReAlloc(path, bytes);
    // The caller knows the path by its handle, so the contents are replaced just when resizing has
    // kept that handle.
    if (grown == path) {
      std::memcpy(QELGlobalLock(path), QELGlobalLock(branch), static_cast<size_t>(bytes));
      QELGlobalUnlock(branch);
      QELGlobalUnlock(path);
      // A context field that the new path does not contain would have no index, so the object's
      // own parent field takes its place.
      if (context != nullptr && DSGetIndexAtContext(path, *context) < 1) *context = own;
    }
    DSDeletePath(branch);
    return;
  }
}

// Formats the cells of one row from where the tree stands now. A column whose branch is used up
// gets an empty cell, while longer branches beside it go on.
void FillBranchRowCells(FormObject* table, int32_t set, int32_t row) {
  TreeAccess t(table);
  if (!t.ok()) return;
  int32_t repeats = GetTableRepeats(table);
  int32_t positioned = -1;
  for (int32_t c : ColumnChain(table)) {
    MaskColumnFlags(table, c, ~kColumnShowsData);
    int32_t field = GetColumnField(table, c);
    int32_t node = ContextNodeOf(t, ColumnEntry(table, c));
    if (field < 0 || node < 0) continue;
    // Neighbouring columns often share a node, and the cursors are moved just when the node
    // changes.
    if (node != positioned) {
      PositionOnNode(t.nodes, t.count, node);
      positioned = node;
    }
    const UncoupledMapEntry& n = t.nodes[node];
    bool has = n.recordIndex >= 1 && (n.rowCount == kUnknownTotal || n.recordIndex <= n.rowCount);
    bool first = true;
    // A column may show a field from further out than its node. The climb from the node to the
    // field's own parent finds out whether this is the first row of that outer entry. Beside 3
    // inner entries the outer value is shown in row 1 and left blank in rows 2 and 3, unless the
    // table repeats values.
    for (int32_t p = node; p >= 0 && t.nodes[p].element != DSGetFieldParent(field); p = t.nodes[p].parent)
      if (t.nodes[p].recordIndex != 1) first = false;
    if (has && (repeats || first || DSGetFieldParent(field) == n.element)) FormatCell(table, set, row, c);
    else ClearCell(table, set, row, c);
  }
}

// Two missing trees are equal, a missing and a present one are not. Fields and indices are
// compared, but not totals, which can become known without any move. Reference entries are skipped
// because their index is a mark for stepping.
int32_t BranchPathsEqual(QELGlobalHandle a, QELGlobalHandle b, int32_t size) {
  if (a == 0 && b == 0) return 1;
  if (a == 0 || b == 0) return 0;
  // Compares as far as the shortest of both blocks and size; a size of 0 or less sets no limit.
  int32_t n = std::min({QELGlobalSize(a), QELGlobalSize(b), size > 0 ? size : INT32_MAX}) /
              static_cast<int32_t>(sizeof(UncoupledMapEntry));
  const auto* x = static_cast<const UncoupledMapEntry*>(QELGlobalLock(a));
  const auto* y = static_cast<const UncoupledMapEntry*>(QELGlobalLock(b));
  int32_t equal = 1;
  for (int32_t i = 0; i < n && equal; ++i)
    if (x[i].element >= 0 && (x[i].element != y[i].element || x[i].recordIndex != y[i].recordIndex)) equal = 0;
  QELGlobalUnlock(a);
  QELGlobalUnlock(b);
  return equal;
}
