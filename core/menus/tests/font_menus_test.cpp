// Menus of font names and sizes, and checking an item by its text.
#include "core/fonts/font_list.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/menus/font_menus.h"
#include "core/menus/menu_table.h"
#include "core/menus/popup_defs.h"

#include <string>
#include <vector>

namespace {

// Starts each test with a File menu of eight items, 0x0201 to 0x0208, and an Edit menu without
// items. The two differ in how added items get their ids, which the tests below rely on.
class FontMenusTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    HMENU bar = CreateMenu();
    file_ = CreatePopupMenu();
    for (int i = 1; i <= 8; ++i) {
      // The temporary string lives until the end of the whole call, so its c_str() is still valid
      // when AppendMenuA reads it.
      AppendMenuA(file_, MF_STRING, static_cast<UINT_PTR>(0x0200 + i),
                  i == 8 ? "Save As..." : ("Item " + std::to_string(i)).c_str());
    }
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(file_), "File");
    edit_ = CreatePopupMenu();
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(edit_), "Edit");
    SetMenu(QELGetFrameHandle(), bar);
    // Called once the bar is complete and set on the frame, so that the table is made with these
    // menus in place.
    QELInitMenuTable();
    qelResetFontMenus();
  }
  // Collects the ids of the checked items from key + from to key + to, both ends included, so one
  // comparison shows what is checked and that nothing else is.
  std::vector<QELCommandId> Checked(int32_t key, int32_t from, int32_t to) {
    std::vector<QELCommandId> ids;
    for (int32_t n = from; n <= to; ++n) {
      if (QELIsMenuItemChecked(key + n) > 0) ids.push_back(key + n);
    }
    return ids;
  }
  static std::string Text(QELCommandId id) {
    char buffer[80];
    QELGetMenuString(id, buffer);
    return buffer;
  }
  HMENU file_ = 0;
  HMENU edit_ = 0;
};

TEST_F(FontMenusTest, CheckingByTextIgnoresCaseAndStartsAtTheFirstId) {
  QELCheckMenuItem(0x0202, 1);
  // Item 0x0202 loses its check and 0x0208 gains one, although the case of the text differs.
  QELCheckMenuItemByString(0x0201, "save as...");
  EXPECT_EQ(Checked(0x0200, 1, 8), std::vector<QELCommandId>{0x0208});
  // A match before the first id is not checked; everything from it is
  // unchecked.
  QELCheckMenuItem(0x0201, 1);
  QELCheckMenuItemByString(0x0203, "Item 2");
  EXPECT_EQ(Checked(0x0200, 1, 8), std::vector<QELCommandId>{0x0201});
  // A text found nowhere still clears the range, here the check left on 0x0201.
  QELCheckMenuItemByString(0x0201, "nothing like it");
  EXPECT_TRUE(Checked(0x0200, 1, 8).empty());
}

TEST_F(FontMenusTest, SizeListOfAScalableFaceInWholePoints) {
  // A popup definition without texts takes the sizes as its items.
  int32_t def = QELPopupFindDef(0x4000);
  ASSERT_GE(def, 0);
  QELFillFontSizeMenu(0x4000, "Arial");
  int32_t sizes[kQELFontSizeMenuMax];
  int32_t count = qelFontSizeMenuSizes(sizes, kQELFontSizeMenuMax);
  ASSERT_GT(count, 3);
  // The popup definition's own count has to grow with the sizes, since its items are not in the
  // frame's menu bar.
  EXPECT_EQ(QELPopupDefItemCount(def), count);
  for (int32_t i = 0; i < count; ++i) {
    // Sizes are in tenths of a point and the texts are rounded to whole points: 105 would read
    // "11".
    EXPECT_EQ(Text(0x4000 + i + 1), std::to_string((sizes[i] + 5) / 10)) << i;
  }
  QELCheckFontSizeMenu(0x4000, sizes[2]);
  // sizes[2] is the third entry and items count from 1, hence 0x4003.
  EXPECT_EQ(Checked(0x4000, 1, count), std::vector<QELCommandId>{0x4003});
  QELCheckFontSizeMenu(0x4000, 1);  // not offered: nothing checked
  EXPECT_TRUE(Checked(0x4000, 1, count).empty());
  // Filling again replaces the list instead of adding to it.
  QELFillFontSizeMenu(0x4000, "Arial");
  EXPECT_EQ(QELPopupDefItemCount(def), count);
  EXPECT_EQ(Text(0x4001), std::to_string((sizes[0] + 5) / 10));
}

TEST_F(FontMenusTest, SizesInAnEmptiedRealMenuAreCheckedByTheirOwnItems) {
  // Appended to an empty menu the items are numbered from 255 down.
  QELFillFontSizeMenu(0x0300, "Times New Roman");
  int32_t sizes[kQELFontSizeMenuMax];
  int32_t count = qelFontSizeMenuSizes(sizes, kQELFontSizeMenuMax);
  ASSERT_GT(count, 2);
  EXPECT_EQ(GetMenuItemCount(edit_), count);
  // Checked by position and not by id, because ids that run downwards do not follow menu number
  // plus position.
  QELCheckFontSizeMenu(0x0300, sizes[1]);
  EXPECT_EQ(GetMenuState(edit_, 1, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(edit_, 0, MF_BYPOSITION) & MF_CHECKED, 0u);
  // The count staying the same shows that the second fill took the first one's items out.
  QELFillFontSizeMenu(0x0300, "Times New Roman");
  EXPECT_EQ(GetMenuItemCount(edit_), count);
}

TEST_F(FontMenusTest, FontNamesFollowTheMenusOwnItemsAndAreReplaced) {
  int32_t fonts = 0;
  HGLOBAL list = QELGetFontList(&fonts);
  ASSERT_GT(fonts, 1);
  // The font at index 1 of the list is the second name, expected at 0x020A: eight own items, then
  // the first name at 0x0209.
  char second[32];
  QELGetFontListName(list, 1, second, sizeof second);
  std::string lower = second;
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // char above 127 can be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Passing the name in lower case shows that the current font is matched without regard to case.
  QELFillFontNameMenu(0x0200, lower.c_str());
  EXPECT_EQ(qelFirstFontNameItem(), 0x0209);
  EXPECT_EQ(qelLastFontNameItem(), 0x0208 + fonts);
  EXPECT_EQ(GetMenuItemCount(file_), 8 + fonts);
  EXPECT_EQ(Text(0x020A), second);
  EXPECT_EQ(Checked(0x0200, 1, 8 + fonts), std::vector<QELCommandId>{0x020A});
  // An unknown name checks nothing and also clears the check set by the fill.
  QELCheckFontNameMenu(0x0200, "no such face");
  EXPECT_TRUE(Checked(0x0200, 1, 8 + fonts).empty());
  // A second fill replaces the names and keeps the menu's own items.
  QELFillFontNameMenu(0x0200, nullptr);
  EXPECT_EQ(GetMenuItemCount(file_), 8 + fonts);
  // The last of the menu's own items sits right before the names, so it would be the first lost if
  // a refill removed too much.
  EXPECT_EQ(Text(0x0208), "Save As...");
  EXPECT_EQ(qelFirstFontNameItem(), 0x0209);
}

}  // namespace

namespace {

TEST_F(FontMenusTest, NamesInAnEmptyRealMenuAreCheckedAndReplaced) {
  int32_t fonts = 0;
  HGLOBAL list = QELGetFontList(&fonts);
  ASSERT_GT(fonts, 2);
  char third[32];
  QELGetFontListName(list, 2, third, sizeof third);
  // The Edit menu is empty: its names are numbered from 255 down.
  QELFillFontNameMenu(0x0300, third);
  // 0x0300 plus 255: the first name gets the highest id of the menu, and the ids go down from
  // there.
  EXPECT_EQ(qelFirstFontNameItem(), 0x03FF);
  EXPECT_EQ(GetMenuItemCount(edit_), fonts);
  for (int p = 0; p < fonts; ++p) {
    UINT state = GetMenuState(edit_, static_cast<UINT>(p), MF_BYPOSITION);
    // The ids run backwards, so the check is looked for by position: index 2 of the font list is
    // the third entry.
    EXPECT_EQ((state & MF_CHECKED) != 0, p == 2) << p;
  }
  QELFillFontNameMenu(0x0300, nullptr);
  EXPECT_EQ(GetMenuItemCount(edit_), fonts);
}

}  // namespace
