// Lists that may be tree views: the same calls serve a tree-view control
// (items found by their item data) and a list box (items by index).
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"

#include <cstdint>

// 1 when the control is a tree view.
int32_t qelIsTreeView(HWND control);

// Tree: the text loses its leading blanks and tabs (in place) and becomes
// the last child of parent (0: top level) with that image and item data;
// with at most one item in the tree, the item whose data is 0 is selected.
// The new item. List box: QELLBoxAddString's answer.
intptr_t QELAddTreeViewItem(QELWindowRecord* record, int32_t id, char* text, int32_t image,
                            HTREEITEM parent, LPARAM data);
// Tree: the selected item's data (0 when none); list: the selected index.
LPARAM QELTreeViewGetCurrent(QELWindowRecord* record, int32_t id);
// Tree: selects the first item, depth first from the top, whose data is
// value; list: selects index value.
void QELTreeViewSetCurrent(QELWindowRecord* record, int32_t id, LPARAM value);
// Tree: the item with that data, 0 when none; list: 0.
HTREEITEM QELTreeViewGetItem(QELWindowRecord* record, int32_t id, LPARAM value);
int32_t QELTreeViewGetTotal(QELWindowRecord* record, int32_t id);
// Tree: the item with data value gets the text (leading blanks removed in
// place); 1, 0 when missing. List: QELLBoxReplaceItem at index value.
int32_t QELTreeViewReplaceItem(QELWindowRecord* record, int32_t id, LPARAM value, char* text);
void QELTreeViewClearList(QELWindowRecord* record, int32_t id);
// Switches redrawing; a tree is also enabled or disabled with it.
void QELTreeViewRedraw(QELWindowRecord* record, int32_t id, int on);
void QELTreeViewUpdate(QELWindowRecord* record, int32_t id);
void QELTreeViewExpand(QELWindowRecord* record, int32_t id, HTREEITEM item);
