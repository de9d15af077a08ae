// The menu table over a frame menu bar laid out like the drawing
// program's.
#include "core/framework/tests/framework_fixture.h"
#include "core/menus/menu_table.h"

#include <string>

namespace {

// Lays a File/Edit menu bar on the frame, has the menu table built from it, and checks lookups,
// edits, item numbering and fixed limits through the table. A command number carries its menu in
// the high byte and its item in the low byte, so 0x0209 is item 9 of menu 0x0200. The bar must be
// complete and attached before QELInitMenuTable runs. Edit starts empty, and the tests that need
// items there add their own.
class MenuTableTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    HMENU bar = CreateMenu();
    file_ = CreatePopupMenu();
    for (int i = 1; i <= 15; ++i) {
      // Items 9 and 10 are popups and get no command number of their own here. The table has to
      // reach them through their place in File, so 0x0209 means Import.
      if (i == 9) {
        import_ = CreatePopupMenu();
        AppendMenuA(import_, MF_STRING, 0x1A01, "Molfile");
        AppendMenuA(import_, MF_STRING, 0x1A02, "Rxnfile");
        AppendMenuA(file_, MF_POPUP, static_cast<UINT_PTR>(import_), "Import");
      } else if (i == 10) {
        HMENU exp = CreatePopupMenu();
        AppendMenuA(exp, MF_STRING, 0x0B01, "Molfile");
        AppendMenuA(file_, MF_POPUP, static_cast<UINT_PTR>(exp), "Export");
      } else {
        // The low byte equals the 1-based place, so item 3 is 0x0203. The temporary string lives
        // until AppendMenuA returns, which keeps its c_str() valid.
        AppendMenuA(file_, MF_STRING, static_cast<UINT_PTR>(0x0200 + i),
                    i == 8 ? "Save As..." : ("Item " + std::to_string(i)).c_str());
      }
    }
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(file_), "File");
    edit_ = CreatePopupMenu();
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(edit_), "Edit");
    for (const char* name : {"Options", "Object", "Text", "Templates", "Chemistry", "Window",
                             "Help"}) {
      AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(CreatePopupMenu()), name);
    }
    SetMenu(QELGetFrameHandle(), bar);
    QELInitMenuTable();
  }
  HMENU file_ = 0;
  HMENU import_ = 0;
  HMENU edit_ = 0;
};

TEST_F(MenuTableTest, TheTableNamesSubmenusByKeyAndByParentItem) {
  // The setup makes only 11 popups, nine on the bar and two under File, so the count is not the
  // number of popups present.
  ASSERT_EQ(qelMenuTableCount(), 21);  // the drawing program's menu bar and submenus
  int32_t position = 0;
  // A key with low byte 0 names the submenu itself and gives position 0. A popup item such as
  // 0x0209 gives its 1-based place in the parent, while a plain item such as 0x0203 gives 0.
  EXPECT_EQ(qelGetMenuOfCommand(0x1A00, &position), import_);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(qelGetMenuOfCommand(0x0209, &position), file_);
  EXPECT_EQ(position, 9);
  EXPECT_EQ(qelGetMenuOfCommand(0x0203, &position), file_);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(qelGetMenuOfCommand(0x0F01, &position), 0u);
  EXPECT_EQ(qelIsMenuTopLevel(0x0100, &position), 1);
  // Help is ninth on the bar: File, Edit, then the seven names of the setup loop.
  EXPECT_EQ(position, 9);
  EXPECT_EQ(qelIsMenuTopLevel(0x1A00, nullptr), 0);
}

TEST_F(MenuTableTest, RenamingASubmenuItemKeepsItsSubmenu) {
  QELSetMenuItemStrWithCharPtr(0x0209, "Bring In");
  // GetSubMenu counts from 0, so item 9 is at index 8. The popup handle must survive the change of
  // text.
  EXPECT_EQ(GetSubMenu(file_, 8), import_);
  char text[80];
  EXPECT_EQ(QELGetMenuString(0x0209, text), 8);
  EXPECT_STREQ(text, "Bring In");
  EXPECT_EQ(QELGetMenuString(0x1A02, text), 7);
  EXPECT_STREQ(text, "Rxnfile");
  EXPECT_EQ(GetMenuItemCount(file_), 15);
}

TEST_F(MenuTableTest, AppendingAfter254GivesTheHighestUnusedNumbers) {
  AppendMenuA(edit_, MF_STRING, 0x0301, "one");
  AppendMenuA(edit_, MF_STRING, 0x03FE, "two-five-four");
  // 255 is free and goes first; 254 is taken, so the count then drops to 253 and 252.
  EXPECT_EQ(QELAppendMenuItem(0x0300, "a"), 0x03FF);
  EXPECT_EQ(QELAppendMenuItem(0x0300, "b"), 0x03FD);
  EXPECT_EQ(QELAppendMenuItem(0x0300, "c"), 0x03FC);
}

TEST_F(MenuTableTest, AnEmptyMenuCountsDownFrom255) {
  while (GetMenuItemCount(edit_) > 0) DeleteMenu(edit_, 0, MF_BYPOSITION);
  EXPECT_EQ(QELAppendMenuItem(0x0300, "a"), 0x03FF);
  EXPECT_EQ(QELAppendMenuItem(0x0300, "b"), 0x03FE);
  EXPECT_EQ(QELAppendMenuItem(0x0F00, "unknown"), 0);
}

// An item numbered 0 marks no number above 0: the next is 255, not 1.
TEST_F(MenuTableTest, AnItemNumberedZeroLeavesTheCountFrom255) {
  while (GetMenuItemCount(edit_) > 0) DeleteMenu(edit_, 0, MF_BYPOSITION);
  AppendMenuA(edit_, MF_STRING, 0x0300, "zero");
  EXPECT_EQ(QELAppendMenuItem(0x0300, "a"), 0x03FF);
}

TEST_F(MenuTableTest, PermanentlyDisabledCommandsStayGray) {
  // The mark set with 1 outranks a later QELEnableMenuItem; only after it is cleared with 0 does
  // enabling take effect.
  QELPermDisableMenuItem(0x0202, 1);
  QELEnableMenuItem(0x0202);
  EXPECT_EQ(QELIsMenuItemDisabled(0x0202), 1);
  QELPermDisableMenuItem(0x0202, 0);
  QELEnableMenuItem(0x0202);
  EXPECT_EQ(QELIsMenuItemDisabled(0x0202), 0);
  // A submenu is disabled at its position in the parent.
  QELDisableMenuItem(0x0209);
  EXPECT_NE(GetMenuState(file_, 8, MF_BYPOSITION) & MF_GRAYED, 0u);
  EXPECT_EQ(QELIsMenuItemDisabled(0x0209), 1);
}

TEST_F(MenuTableTest, InsertingInFrontOfASubmenuMovesItsPosition) {
  EXPECT_NE(QELInsertMenuItem(0x0200, 1, "New first"), 0);
  int32_t position = 0;
  qelGetMenuOfCommand(0x0209, &position);
  // The new first item pushes Import from place 9 to 10, yet 0x0209 still names it. The rename
  // that follows must therefore act on index 9, not on the old index 8.
  EXPECT_EQ(position, 10);
  QELSetMenuItemStrWithCharPtr(0x0209, "Import again");
  EXPECT_EQ(GetSubMenu(file_, 9), import_);
}

TEST_F(MenuTableTest, HierarchicalMenusFreeTheirNumberWhenDeleted) {
  QELCommandId item = 0;
  // The result is the key of the new popup, while item receives the number of its entry in Edit.
  int32_t key = QELInsertHierMenu(0x0300, 1, "More", &item, "First");
  EXPECT_EQ(key, 237 * 256);
  // The new popup is in the menu but not yet registered when its own item
  // number is taken: it holds 255, so the item gets 254.
  EXPECT_EQ(item, 0x03FE);
  // The popup's second item is numbered 2, not counted down from 255 as in an empty menu.
  EXPECT_EQ(QELAppendMenuItem(key, "Second"), key + 2);
  QELDeleteMenuItem(item);
  EXPECT_EQ(GetMenuItemCount(edit_), 0);
  // Deleting the parent item released key 237, so the next popup gets it again. A null item
  // pointer is accepted.
  EXPECT_EQ(QELInsertHierMenu(0x0300, 1, "Again", nullptr, "First"), 237 * 256);
}

TEST_F(MenuTableTest, PositionFromTextIgnoresCase) {
  // Positions count from 1, which leaves 0 free to mean no match or an unknown menu.
  EXPECT_EQ(QELGetMenuPosFromString(0x0200, "save as..."), 8);
  EXPECT_EQ(QELGetMenuPosFromString(0x0200, "nothing"), 0);
  EXPECT_EQ(QELGetMenuPosFromString(0x0F00, "Save As..."), 0);
}

TEST_F(MenuTableTest, CheckSeriesChecksOnlyTheChosenItem) {
  QELCheckMenuSeries(0x0201, 0x0204, 0x0203);
  EXPECT_EQ(QELIsMenuItemChecked(0x0201), 0);
  EXPECT_NE(QELIsMenuItemChecked(0x0203), 0);
  // 0x0207 lies outside the series 0x0201 to 0x0204, so the call only clears the old check mark.
  QELCheckMenuSeries(0x0201, 0x0204, 0x0207);
  EXPECT_EQ(QELIsMenuItemChecked(0x0203), 0);
  // An unknown command answers -1, distinct from 0 for an unchecked item.
  EXPECT_EQ(QELIsMenuItemChecked(0x0F01), -1);
}

TEST_F(MenuTableTest, AnEleventhOwnerDrawnItemIsRefused) {
  for (int i = 1; i <= 11; ++i) {
    AppendMenuA(edit_, MF_STRING, static_cast<UINT_PTR>(0x0300 + i), "item");
  }
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(QELSetOwnerDrawMenuItem(0x0300 + i), 1) << i;
  EXPECT_EQ(QELSetOwnerDrawMenuItem(0x030B), 0);
  // 0x030B is the eleventh item. Refusal must leave it a plain string item, not half converted.
  EXPECT_EQ(GetMenuState(edit_, 0x030B, MF_BYCOMMAND) & MF_OWNERDRAW, 0u);
  EXPECT_EQ(QELSetOwnerDrawMenuItem(0x0F01), 0);
  QELFreeOwnerDrawMenuItems();
}

TEST_F(MenuTableTest, AFiftyFirstMenuGraphicIsRefused) {
  for (int i = 1; i <= 51; ++i) {
    AppendMenuA(edit_, MF_STRING, static_cast<UINT_PTR>(0x0300 + i), "item");
  }
  for (int i = 1; i <= 50; ++i) {
    QELCommandId id = 0;
    // The test does not delete the 50 accepted bitmaps; QELFreeMenuGraphics is called for them at
    // the end.
    EXPECT_EQ(qelAddMenuGraphic(CreateBitmap(8, 8, 1, 1, nullptr), 0x0300, i, &id), 1);
    EXPECT_EQ(id, 0x0300 + i);
  }
  HBITMAP extra = CreateBitmap(8, 8, 1, 1, nullptr);
  EXPECT_EQ(qelAddMenuGraphic(extra, 0x0300, 51, nullptr), 0);
  EXPECT_EQ(GetMenuState(edit_, 0x0333, MF_BYCOMMAND) & MF_BITMAP, 0u);
  // A refused bitmap stays with the caller, who has to delete it. Item 51 is 0x0333, and it must
  // not have become a bitmap item.
  DeleteObject(extra);
  QELFreeMenuGraphics();
}

}  // namespace
