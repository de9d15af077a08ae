/*
 * Serves tree views and list boxes through one set of calls. Most calls first ask TreeOf for the
 * control: a handle leads to tree-view messages, and 0 passes the call to the matching list box
 * function or ends it. In a tree an item is named by its item data, which FindByData looks up
 * afresh at each use, so nothing is cached between calls. Callers that want to reach an item later
 * should therefore give it data of its own.
 */
#include "core/controls/tree_lists.h"

#include "core/controls/control_access.h"
#include "core/controls/dialog_controls.h"
#include "core/controls/list_boxes.h"
#include "core/strings/string_edit.h"

#include <strings.h>

namespace {

HTREEITEM Next(HWND tree, UINT relation, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(
      SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// A failed query gives 0, which cannot be told from an item whose data is 0.
LPARAM DataOf(HWND tree, HTREEITEM item) {
  TVITEMA info{};
  info.mask = TVIF_PARAM | TVIF_HANDLE;
  info.hItem = item;
  if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info))) return 0;
  return info.lParam;
}

// Depth first from the first top-level item, without recursion: a tree
// nested deeply cannot exhaust the stack.
HTREEITEM FindByData(HWND tree, LPARAM value) {
  HTREEITEM item = Next(tree, TVGN_ROOT, nullptr);
  while (item != nullptr) {
    // Where several items share the same data, the first one in depth-first order wins.
    if (DataOf(tree, item) == value) return item;
    HTREEITEM child = Next(tree, TVGN_CHILD, item);
    if (child != nullptr) {
      item = child;
      continue;
    }
    // No children: go to the next sibling, or climb until an ancestor has one. With root 0 holding
    // 7, 7 holding 9, and 11 beside root, the search climbs from 9 through 7 to 0 and moves on to
    // 11. Climbing past the top level gives null, which ends both loops.
    while (item != nullptr) {
      HTREEITEM sibling = Next(tree, TVGN_NEXT, item);
      if (sibling != nullptr) {
        item = sibling;
        break;
      }
      item = Next(tree, TVGN_PARENT, item);
    }
  }
  return nullptr;
}

// 0 stands for a missing control as well as for one that is not a tree.
HWND TreeOf(QELWindowRecord* record, int32_t id) {
  HWND control = qelControlOf(record, id);
  return qelIsTreeView(control) ? control : 0;
}

}  // namespace

int32_t qelIsTreeView(HWND control) {
  if (control == 0) return 0;
  char name[32] = {0};
  GetClassNameA(control, name, sizeof name);
  return strcasecmp(name, WC_TREEVIEW) == 0 ? 1 : 0;
}

intptr_t QELAddTreeViewItem(QELWindowRecord* record, int32_t id, char* text, int32_t image,
                            HTREEITEM parent, LPARAM data) {
  HWND tree = TreeOf(record, id);
  // A list box takes the text alone; image, parent and data are dropped.
  if (tree == 0) return QELLBoxAddString(record, id, text);
  if (text == nullptr) return 0;
  QELljust(text);
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent != nullptr ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  insert.item.pszText = text;
  insert.item.iImage = image;
  // The same image in both states, so selecting an item does not change its picture.
  insert.item.iSelectedImage = image;
  insert.item.lParam = data;
  LRESULT item = SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
  // Counted after the insertion, so 1 means this is the first item. The search is for data 0, so a
  // first item with data 7 is not selected by this call.
  if (SendMessageA(tree, TVM_GETCOUNT, 0, 0) <= 1) QELTreeViewSetCurrent(record, id, 0);
  return static_cast<intptr_t>(item);
}

LPARAM QELTreeViewGetCurrent(QELWindowRecord* record, int32_t id) {
  HWND tree = TreeOf(record, id);
  if (tree == 0) return QELLBoxGetCurrent(record, id);
  HTREEITEM selected = Next(tree, TVGN_CARET, nullptr);
  // 0 means either that nothing is selected or that the selected item's data is 0.
  return selected != nullptr ? DataOf(tree, selected) : 0;
}

void QELTreeViewSetCurrent(QELWindowRecord* record, int32_t id, LPARAM value) {
  HWND tree = TreeOf(record, id);
  if (tree == 0) {
    QELLBoxSetCurrent(record, id, static_cast<int32_t>(value));
    return;
  }
  HTREEITEM item = FindByData(tree, value);
  // Without a match the selection stays as it is.
  if (item != nullptr) {
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  }
}

HTREEITEM QELTreeViewGetItem(QELWindowRecord* record, int32_t id, LPARAM value) {
  HWND tree = TreeOf(record, id);
  return tree != 0 ? FindByData(tree, value) : nullptr;
}

int32_t QELTreeViewGetTotal(QELWindowRecord* record, int32_t id) {
  HWND tree = TreeOf(record, id);
  if (tree == 0) return QELLBoxGetTotal(record, id);
  return static_cast<int32_t>(SendMessageA(tree, TVM_GETCOUNT, 0, 0));
}

int32_t QELTreeViewReplaceItem(QELWindowRecord* record, int32_t id, LPARAM value, char* text) {
  HWND tree = TreeOf(record, id);
  if (tree == 0) return QELLBoxReplaceItem(record, id, static_cast<int32_t>(value), text);
  if (text == nullptr) return 0;
  // Searched before the text is trimmed, so the caller's buffer is unchanged when the item is
  // missing.
  HTREEITEM item = FindByData(tree, value);
  if (item == nullptr) return 0;
  QELljust(text);
  TVITEMA info{};
  info.mask = TVIF_TEXT | TVIF_HANDLE;
  info.hItem = item;
  info.pszText = text;
  return SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&info)) ? 1 : 0;
}

void QELTreeViewClearList(QELWindowRecord* record, int32_t id) {
  HWND tree = TreeOf(record, id);
  if (tree == 0) {
    QELLBoxClearList(record, id);
    return;
  }
  // Deleting TVI_ROOT removes all items of the tree at once.
  SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

void QELTreeViewRedraw(QELWindowRecord* record, int32_t id, int on) {
  HWND control = qelControlOf(record, id);
  if (control == 0) return;
  // Sent to both kinds of control; enabling and disabling below is for trees alone.
  SendMessageA(control, WM_SETREDRAW, on ? TRUE : FALSE, 0);
  if (!qelIsTreeView(control)) return;
  if (on) {
    QELEnableControl(record, id);
  } else {
    QELDisableControl(record, id);
  }
}

// Goes to the list box call without asking what kind of control it is.
void QELTreeViewUpdate(QELWindowRecord* record, int32_t id) { QELLBoxUpdate(record, id); }

void QELTreeViewExpand(QELWindowRecord* record, int32_t id, HTREEITEM item) {
  HWND tree = TreeOf(record, id);
  if (tree != 0 && item != nullptr) {
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
  }
}
