// The field trees of the dialogs: the open database's fields, filtered by
// flags, by subtree and by reserved names, added to a tree (or list)
// control in map order.
#include "base/definition/field_trees.h"

#include "base/browse/branch_cursors.h"
#include "base/forms/form_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_record.h"
#include "core/controls/tree_lists.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/resource_strings.h"
#include "core/memory/small_alloc.h"
#include "vokalib/ds/ds_fields.h"

#include <cctype>
#include <cstring>

namespace {

// A code's place in the list is its popup position, counted from 1: 15 sits at position 7 and 8 at
// position 10, so the order must match the popup's items.
constexpr int32_t kLocalTypes[] = {1, 2, 3, 4, 5, 6, 15, 9, 10, 8, -1};
constexpr int32_t kRemoteTypes[] = {1, 2, 3, 4, 5, 6, 15, 9, 10, 8, 17, -1};
constexpr int32_t kMaxIndent = 169;
constexpr size_t kLabelMax = 200;

// Next free entry of the map being built, shared by the builders below. Each build restarts it, so
// FieldMapCount describes the latest map alone.
int32_t g_count = 0;

int32_t* NewMap() {
  int32_t entries = DSGetFieldTot() + 50;
  auto* map = static_cast<int32_t*>(qelmalloc(entries * static_cast<int32_t>(sizeof(int32_t))));
  if (map) std::memset(map, 0, static_cast<size_t>(entries) * sizeof(int32_t));
  return map;
}

bool InMap(const int32_t* map, int32_t field) { return FindFieldInMap(field, map, g_count) >= 0; }

// Walks the fields depth first. A field that fails the flag or name test takes its whole branch
// with it, while one left out only by subtree is still descended through, its children going under
// the nearest item added above.
void AddFieldTreeBranch(QELWindowRecord* window, int32_t* map, int32_t field, int32_t control, int32_t flagMask,
                        int32_t subtree, int32_t includeReserved, HTREEITEM parentItem, int32_t depth) {
  // The second limit is the entry count NewMap allocated, so the write below stays inside the map;
  // the first ends a descent through looping links.
  if (depth > kDSMaxFields || g_count >= DSGetFieldTot() + 50) return;
  if (flagMask != 0 && (DSGetFieldFlags(field) & flagMask) == 0) return;
  bool add = true;
  if (subtree == kSubtreeRootLevel) {
    // Deeper fields are still visited, but they fail the parent test and are not listed.
    add = field == 0 || (!DSIsParentType(field) && DSGetFieldParent(field) == 0);
  } else if (subtree >= 0) {
    // The fields on the way from the root to the subtree's field: the
    // contexts a print of that field can start from.
    add = DSIsParent(field, subtree) && !InMap(map, field);
  }
  char name[32] = "";
  int32_t type = 0;
  DSGetFieldInfo(field, name, &type, nullptr, nullptr);
  if (DSHiddenName(name) || (!includeReserved && DSReservedName(name))) return;
  HTREEITEM item = parentItem;
  if (add) {
    std::string label = FieldTreeLabel(DSGetFieldLevel(field), name, type == 8 || field == 0);
    // The item carries its map index as its parameter, which ties a tree item to its field.
    int32_t position = g_count;
    map[g_count++] = field;
    std::string text = label;
    item = reinterpret_cast<HTREEITEM>(
        QELAddTreeViewItem(window, control, text.data(), 0, parentItem, static_cast<LPARAM>(position)));
  }
  // The guard ends the loop even when sibling links run in a circle.
  int guard = 0;
  for (int32_t child = DSGetFirstChild(field); child > 0 && guard < kDSMaxFields; child = DSGetSibling(child), ++guard) {
    AddFieldTreeBranch(window, map, child, control, flagMask, subtree, includeReserved, add ? item : parentItem,
                       depth + 1);
  }
  if (!parentItem && add && item) QELTreeViewExpand(window, control, item);
}

}  // namespace

const int32_t* GetLocalFieldTypeList() { return kLocalTypes; }
const int32_t* GetRemoteFieldTypeList() { return kRemoteTypes; }

int32_t FieldTypeAt(const int32_t* list, int32_t position) {
  for (int32_t i = 0; list[i] != -1; ++i)
    if (i + 1 == position) return list[i];
  return 0;
}

// Inverse of FieldTypeAt for listed codes: 17 gives 11 in the remote list, but 1 in the local
// list, which lacks it.
int32_t FieldTypePosition(const int32_t* list, int32_t type) {
  for (int32_t i = 0; list[i] != -1; ++i)
    if (list[i] == type) return i + 1;
  return 1;
}

std::string FieldTreeLabel(int32_t level, const char* name, int32_t parent) {
  int32_t indent = level * 3;
  // Level 57 would need 171 blanks and is held at 169; a negative level gets 169 too.
  if (indent > kMaxIndent || indent < 0) indent = kMaxIndent;
  std::string label(static_cast<size_t>(indent), ' ');
  std::string text = name;
  for (char& c : text) {
    c = static_cast<char>(parent ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
  }
  // Brackets are added only where they fit: 169 blanks and 28 letters make 197, or 199 with
  // brackets; 29 letters go without.
  if (parent && label.size() + text.size() < 198) text = "<" + text + ">";
  label += text;
  if (label.size() > kLabelMax) label.resize(kLabelMax);
  return label;
}

int32_t FieldMapCount() { return g_count; }

int32_t FindFieldInMap(int32_t field, const int32_t* map, int32_t count) {
  for (int32_t i = 0; map && i < count; ++i)
    if (map[i] == field) return i;
  return -1;
}

int32_t* BuildFieldTree(QELWindowRecord* window, int32_t control, int32_t flagMask, int32_t subtree,
                        int32_t includeReserved) {
  int32_t* map = NewMap();
  if (!map) return nullptr;
  g_count = 0;
  QELTreeViewRedraw(window, control, 0);
  AddFieldTreeBranch(window, map, 0, control, flagMask, subtree, includeReserved, nullptr, 0);
  QELTreeViewRedraw(window, control, 1);
  QELTreeViewUpdate(window, control);
  return map;
}

int32_t* BuildFieldTreeWithNone(QELWindowRecord* window, int32_t control, int32_t flagMask, int32_t subtree,
                                int32_t includeReserved) {
  int32_t* map = NewMap();
  if (!map) return nullptr;
  g_count = 0;
  char none[121] = "";
  QELLoadString(5628, none, sizeof none);
  // Entry 0 belongs to the none item and holds -1, which is no field id, so the root, when listed,
  // moves to entry 1.
  map[g_count++] = -1;
  QELTreeViewRedraw(window, control, 0);
  QELAddTreeViewItem(window, control, none, 0, nullptr, 0);
  AddFieldTreeBranch(window, map, 0, control, flagMask, subtree, includeReserved, nullptr, 0);
  QELTreeViewRedraw(window, control, 1);
  QELTreeViewUpdate(window, control);
  if (window && window->window) InvalidateRect(GetDlgItem(window->window, control), nullptr, TRUE);
  return map;
}

// Lists the contexts of a table's columns with one walk from the root per distinct column field:
// columns at fields 3, 3 and 5 give two walks into one map. The table stays locked while its
// columns are read, so each exit past the lock must unlock it.
int32_t* BuildTableFieldTree(QELWindowRecord* window, int32_t control, int32_t flagMask, FormObject* table,
                             int32_t includeReserved) {
  if (!table || !(table->flags & kObjUncoupled) || !LockFormObj(table)) return nullptr;
  int32_t* map = NewMap();
  if (!map) {
    UnlockFormObj(table);
    QELErrorWindow(nullptr, 5141, nullptr, nullptr);
    return nullptr;
  }
  g_count = 0;
  int32_t done[64];
  int32_t doneCount = 0;
  int32_t columns = GetTableColumnCount(table);
  for (int32_t c = 0; c < columns; ++c) {
    // The column's context: the field of its cursor node.
    int32_t node = GetColumnNodeField(table, c);
    if (node < 0) node = 0;
    bool seen = false;
    for (int32_t i = 0; i < doneCount; ++i) seen = seen || done[i] == node;
    if (seen) continue;
    // Beyond 64 distinct fields a repeat is walked again, but the map check in AddFieldTreeBranch
    // still keeps its fields from being listed twice.
    if (doneCount < 64) done[doneCount++] = node;
    AddFieldTreeBranch(window, map, 0, control, flagMask, node, includeReserved, nullptr, 0);
  }
  UnlockFormObj(table);
  return map;
}
