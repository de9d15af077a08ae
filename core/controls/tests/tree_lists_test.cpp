// Lists that may be tree views: items by their data in a tree, by index
// in a list box.
#include "core/controls/tests/control_dialog_fixture.h"

#include <string>

namespace {

using TreeListTest = ControlDialogTest;

std::string ItemText(HWND tree, HTREEITEM item) {
  // Zeroed, so a failed query reads as an empty string.
  char text[64] = {0};
  TVITEMA info{};
  info.mask = TVIF_TEXT | TVIF_HANDLE;
  info.hItem = item;
  info.pszText = text;
  info.cchTextMax = sizeof text;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
  return text;
}

TEST_F(TreeListTest, TreeItemsAreFoundByTheirData) {
  ASSERT_EQ(qelIsTreeView(Control(kTree)), 1);
  // A writable array, since the leading blanks are removed in the caller's own buffer.
  char root_text[] = " \troot";
  intptr_t root = QELAddTreeViewItem(record_, kTree, root_text, 0, nullptr, 0);
  ASSERT_NE(root, 0);
  EXPECT_STREQ(root_text, "root");
  HTREEITEM root_item = reinterpret_cast<HTREEITEM>(root);
  char child_text[] = "child";
  char deep_text[] = "  deep";
  char second_text[] = "second";
  intptr_t child = QELAddTreeViewItem(record_, kTree, child_text, 1, root_item, 7);
  QELAddTreeViewItem(record_, kTree, deep_text, 1, reinterpret_cast<HTREEITEM>(child), 9);
  // Without a parent the item goes to the top level, next to root. The data, depth first, are then
  // 0, 7, 9, 11.
  QELAddTreeViewItem(record_, kTree, second_text, 2, nullptr, 11);
  EXPECT_EQ(QELTreeViewGetTotal(record_, kTree), 4);
  // The first item (data 0) was selected when the tree held one item.
  EXPECT_EQ(QELTreeViewGetCurrent(record_, kTree), 0);
  // Data 9 lies two levels down. Reaching 11 afterwards means climbing from there back to the top
  // level, so the pair tests both directions of the search.
  QELTreeViewSetCurrent(record_, kTree, 9);
  EXPECT_EQ(QELTreeViewGetCurrent(record_, kTree), 9);
  QELTreeViewSetCurrent(record_, kTree, 11);
  EXPECT_EQ(QELTreeViewGetCurrent(record_, kTree), 11);
  // Data that no item has leaves the selection where it was.
  QELTreeViewSetCurrent(record_, kTree, 42);
  EXPECT_EQ(QELTreeViewGetCurrent(record_, kTree), 11);
  EXPECT_EQ(QELTreeViewGetItem(record_, kTree, 7), reinterpret_cast<HTREEITEM>(child));
  EXPECT_EQ(QELTreeViewGetItem(record_, kTree, 42), nullptr);
  char renamed[] = "\t renamed";
  EXPECT_EQ(QELTreeViewReplaceItem(record_, kTree, 9, renamed), 1);
  EXPECT_EQ(ItemText(Control(kTree), QELTreeViewGetItem(record_, kTree, 9)), "renamed");
  EXPECT_EQ(QELTreeViewReplaceItem(record_, kTree, 42, renamed), 0);
  QELTreeViewExpand(record_, kTree, root_item);
  QELTreeViewRedraw(record_, kTree, 0);
  // Switching redrawing off also disables a tree, and switching it on enables it again.
  EXPECT_FALSE(IsWindowEnabled(Control(kTree)));
  QELTreeViewRedraw(record_, kTree, 1);
  EXPECT_TRUE(IsWindowEnabled(Control(kTree)));
  QELTreeViewClearList(record_, kTree);
  EXPECT_EQ(QELTreeViewGetTotal(record_, kTree), 0);
  // An empty tree answers 0, the same as a selected item whose data is 0, so the total above is
  // what proves the list empty.
  EXPECT_EQ(QELTreeViewGetCurrent(record_, kTree), 0);
}

// A sorted list box shares its style bit with the tree's lines: it is
// still served as a list box.
TEST_F(TreeListTest, SortedListBoxStaysAListBox) {
  EXPECT_EQ(qelIsTreeView(Control(kSortedList)), 0);
  char b[] = "b";
  char a[] = "a";
  // The list box call answers 1 here, where a tree would give the new item's handle. The data 5 is
  // not stored.
  EXPECT_EQ(QELAddTreeViewItem(record_, kSortedList, b, 0, nullptr, 5), 1);
  EXPECT_EQ(QELAddTreeViewItem(record_, kSortedList, a, 0, nullptr, 6), 1);
  EXPECT_EQ(QELTreeViewGetTotal(record_, kSortedList), 2);
  // For a list box the value is an index, so 1 means the second entry and not an entry with data
  // 1.
  QELTreeViewSetCurrent(record_, kSortedList, 1);
  EXPECT_EQ(QELTreeViewGetCurrent(record_, kSortedList), 1);
  // List box entries have no item handle, hence null even for a valid index.
  EXPECT_EQ(QELTreeViewGetItem(record_, kSortedList, 1), nullptr);
  char c[] = "c";
  EXPECT_EQ(QELTreeViewReplaceItem(record_, kSortedList, 0, c), 1);
  QELTreeViewClearList(record_, kSortedList);
  EXPECT_EQ(QELTreeViewGetTotal(record_, kSortedList), 0);
}

}  // namespace
