// Popup definitions built from the program's resources.
#include "core/menus/menu_table.h"
#include "core/menus/popup_defs.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PopupDefsTest : public ::testing::Test {
 protected:
  // Runs before each test, with TearDown after it, so the items that tests append, delete or
  // rename below are not carried into the next one.
  void SetUp() override { QELPopupInitDefs(); }
  void TearDown() override { QELPopupFreeDefs(); }
  static std::string Text(int32_t def, int32_t n) {
    char buffer[kQELPopupTextMax + 1];
    QELPopupGetItemText(def, n, buffer);
    // The buffer starts uninitialised, so QELPopupGetItemText has to write a terminated string
    // even for an item without text; the empty-string checks below rely on that.
    return buffer;
  }
};

TEST_F(PopupDefsTest, TheFirstOfTwoDefinitionsWins) {
  // An exact total: adding or removing a built-in definition means changing this number too.
  ASSERT_EQ(qelPopupDefCount(), 69);
  int32_t first = -1;
  int32_t second = -1;
  for (int32_t i = 0; i < qelPopupDefCount(); ++i) {
    // The first match goes to first and a later one to second, so both indexes are known without
    // relying on the lookup under test.
    if (qelPopupDef(i)->menu_number != 0x7500) continue;
    (first < 0 ? first : second) = i;
  }
  // Proves that 0x7500 really occurs twice; with a single definition the checks below would not
  // show which one wins.
  ASSERT_GE(second, 0);
  // An item number finds the definition of its menu: 0x7501 is item 1 of 0x7500.
  EXPECT_EQ(QELPopupFindDef(0x7501), first);
  EXPECT_EQ(QELPopupFindDef(0x7500), first);
  EXPECT_EQ(Text(first, 2), "Snap to standard");
}

TEST_F(PopupDefsTest, UnknownMenuNumbersAreNotFound) {
  // 0x7A01 belongs to the run-time menu 0x7A00, which has a definition only between
  // QELPopupAddMenuDef and the matching removal.
  for (int32_t id : {0x0F00, 0x0F05, 0x0000, 0x0200, 0x7A01}) {
    EXPECT_EQ(QELPopupFindDef(id), -1) << std::hex << id;
  }
  // TearDown frees the definitions again, so QELPopupFreeDefs has to accept a second call. The
  // number looked up next is one that other tests do find.
  QELPopupFreeDefs();
  EXPECT_EQ(QELPopupFindDef(0x6100), -1);
}

TEST_F(PopupDefsTest, StringListsReadTheirTexts) {
  // Items are numbered from 1, so a case whose n equals its count reads the last text of the list,
  // such as item 14 of 14 in 0x5600.
  struct Case {
    int32_t number;
    int32_t count;
    int32_t n;
    const char* text;
  } cases[] = {
      {0x6100, 3, 2, "Inversion"},    {0x5600, 14, 14, "12:00 (top)"},
      {0x4800, 9, 9, "Other"},        {0x5C00, 4, 4, "^^"},
      {0x2A00, 9, 1, "White"},        {0x3900, 6, 6, "Delimited"},
  };
  for (const Case& c : cases) {
    int32_t def = QELPopupFindDef(c.number);
    ASSERT_GE(def, 0) << std::hex << c.number;
    EXPECT_EQ(QELPopupDefItemCount(def), c.count) << std::hex << c.number;
    EXPECT_EQ(Text(def, c.n), c.text) << std::hex << c.number;
  }
  // Item numbers outside the list have no text.
  int32_t def = QELPopupFindDef(0x6100);
  // The list has three items, so 0 and 4 are the nearest numbers outside it on either side.
  EXPECT_EQ(Text(def, 0), "");
  EXPECT_EQ(Text(def, 4), "");
}

// 0x2200 is a three-item list the core carries no texts for; a program's
// RCDATA may hold fewer texts than the count and need not end with a NUL.
TEST(PopupStringLists, AListIsReadNoFurtherThanItsResource) {
  // Seven bytes with no NUL after "Two": the end of the last text can come only from the size
  // given in the entry.
  static const unsigned char kTexts[] = {'O', 'n', 'e', ';', 'T', 'w', 'o'};
  VokaResourceEntry entry{nullptr, 10, nullptr, 0x2200, kTexts, sizeof kTexts};
  VokaRegisterResources("", &entry, 1);
  // The fixture is not used here, because its SetUp would build the definitions before the
  // resource is registered.
  QELPopupInitDefs();
  int32_t def = QELPopupFindDef(0x2200);
  ASSERT_GE(def, 0);
  // The count comes from the definition, not from the texts: two texts still give three items, and
  // the third reads as empty.
  EXPECT_EQ(QELPopupDefItemCount(def), 3);
  char buffer[kQELPopupTextMax + 1];
  const char* expected[] = {"One", "Two", ""};
  for (int32_t n = 1; n <= 3; ++n) {
    QELPopupGetItemText(def, n, buffer);
    EXPECT_STREQ(buffer, expected[n - 1]) << n;
  }
  QELPopupFreeDefs();
  // The entry and its registration must end together, since the entry is a local of this test. The
  // definitions built while it was registered are freed first.
  VokaUnregisterResources(&entry);
}

TEST_F(PopupDefsTest, AListWithoutItemsGrowsByAppending) {
  int32_t def = QELPopupFindDef(0x7900);
  ASSERT_GE(def, 0);
  EXPECT_EQ(QELPopupDefItemCount(def), 0);
  QELPopupDefAppendItem(def, "first");
  // The text "---" makes a separator, which still takes an item number and counts towards the
  // three.
  QELPopupDefAppendItem(def, "---");
  QELPopupDefAppendItem(def, "third");
  EXPECT_EQ(QELPopupDefItemCount(def), 3);
  EXPECT_EQ(Text(def, 1), "first");
  // Item numbers start at 1 but the vector at 0, so items[1] is item 2.
  EXPECT_EQ(qelPopupDef(def)->items[1].kind, kQELPopupItemSeparator);
  QELPopupDefDeleteItem(def, 1);
  EXPECT_EQ(QELPopupDefItemCount(def), 2);
  // Deleting item 1 moves the later items down by one, so "third" goes from number 3 to 2.
  EXPECT_EQ(Text(def, 2), "third");
}

TEST_F(PopupDefsTest, SettingATextClearsCheckAndDisabled) {
  int32_t def = QELPopupFindDef(0x5A00);
  QELPopupCheckItem(def, 2, 1);
  QELPopupDisableItem(def, 2);
  // Both marks are confirmed first; otherwise their absence after QELPopupSetItem would prove
  // nothing.
  EXPECT_NE(QELPopupIsItemChecked(def, 2), 0);
  EXPECT_NE(QELPopupIsItemDisabled(def, 2), 0);
  QELPopupSetItem(def, 2, "Leftwards", 0, 2);
  EXPECT_EQ(QELPopupIsItemChecked(def, 2), 0);
  EXPECT_EQ(QELPopupIsItemDisabled(def, 2), 0);
  EXPECT_EQ(Text(def, 2), "Leftwards");
  // A bitmap cannot be set into a string list.
  QELPopupSetItem(def, 2, nullptr, CreateBitmap(4, 4, 1, 1, nullptr), 1);
  // The refused bitmap must leave the earlier text in place, not an empty item.
  EXPECT_EQ(Text(def, 2), "Leftwards");
}

TEST_F(PopupDefsTest, MenuOperationsOnADefinitionsNumberReachTheDefinition) {
  // The menu functions take the menu number plus the item number: 0x6102 is item 2 of the
  // definition 0x6100.
  QELCheckMenuItem(0x6102, 1);
  EXPECT_NE(QELIsMenuItemChecked(0x6102), 0);
  QELDisableMenuItem(0x6103);
  EXPECT_EQ(QELIsMenuItemDisabled(0x6103), 1);
  EXPECT_EQ(QELGetMenuItemCount(0x6100), 3);
  // The 0 returned here does not mean that nothing was added: the count below rises from 3 to 4.
  EXPECT_EQ(QELAppendMenuItem(0x6100, "Extra"), 0);
  EXPECT_EQ(QELGetMenuItemCount(0x6100), 4);
  char text[80];
  // The appended item became number 4, hence 0x6104, and the result is the length of its text
  // without the NUL.
  EXPECT_EQ(QELGetMenuString(0x6104, text), 5);
  EXPECT_STREQ(text, "Extra");
  EXPECT_EQ(QELInsertMenuItem(0x6100, 1, "no"), 0);
}

TEST_F(PopupDefsTest, BitmapListsKeepTheirDropDownInStep) {
  // A list whose pictures the core resources hold (the arrowhead list's
  // come with the sketch view).
  int32_t def = QELPopupFindDef(0x4700);
  ASSERT_GE(def, 0);
  QELPopupDef* d = qelPopupDef(def);
  EXPECT_EQ(d->count, 8);
  // One entry more than the count: items[0] carries the drop-down menu and the pictures start at
  // items[1].
  ASSERT_EQ(d->items.size(), 9u);
  HMENU drop = d->items[0].submenu;
  ASSERT_NE(drop, 0u);
  EXPECT_EQ(GetMenuItemCount(drop), 8);
  EXPECT_EQ(d->items[1].kind, kQELPopupItemBitmap);
  QELPopupDefDeleteItem(def, 3);
  // One deletion has to show in three places: count goes from 8 to 7, items from 9 to 8 and the
  // drop-down from 8 to 7. The definition is fetched again instead of using the pointer taken
  // before the change.
  d = qelPopupDef(def);
  EXPECT_EQ(d->count, 7);
  EXPECT_EQ(d->items.size(), 8u);
  EXPECT_EQ(GetMenuItemCount(drop), 7);
  // Texts are not appended to a bitmap list.
  QELPopupDefAppendItem(def, "text");
  EXPECT_EQ(qelPopupDef(def)->count, 7);
}

TEST_F(PopupDefsTest, RunTimeMenuDefinitionsCountTheirUses) {
  int32_t before = qelPopupDefCount();
  QELPopupAddMenuDef(0x7A00);
  QELPopupAddMenuDef(0x7A00);
  // The second add of the same number only raises its use count, so the table grows by one entry,
  // not two.
  EXPECT_EQ(qelPopupDefCount(), before + 1);
  QELPopupRemoveMenuDef(0x7A00);
  // One use is still left after the first removal; the second removal takes the definition away.
  EXPECT_GE(QELPopupFindDef(0x7A00), 0);
  QELPopupRemoveMenuDef(0x7A00);
  EXPECT_EQ(QELPopupFindDef(0x7A00), -1);
  EXPECT_EQ(qelPopupDefCount(), before);
}

}  // namespace
