// The menu-kind popup definitions and the menus they load.
#include "core/menus/menu_table.h"
#include "core/menus/popup_defs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PopupMenusTest : public ::testing::Test {
 protected:
  void SetUp() override { QELPopupInitDefs(); }
  void TearDown() override { QELPopupFreeDefs(); }
  // Takes a full command number, menu plus item, and goes through the menu functions rather than
  // the definition's own item texts.
  static std::string Text(QELCommandId id) {
    char buffer[80];
    QELGetMenuString(id, buffer);
    return buffer;
  }
};

TEST_F(PopupMenusTest, EachMenuDefinitionHasItsMenu) {
  // The count also gives the number of the last item: 0x1C00 with 4 items ends at 0x1C04,
  // "Rxnfile".
  struct Case {
    int32_t menu;
    int32_t count;
    const char* first;
    const char* last;
  };
  for (const Case& c : {Case{0x1C00, 4, "Local Database", "Rxnfile"},
                        Case{0x0E00, 16, "Undo", "Contract Residue"},
                        Case{0x6A00, 2, "Customize Menu and Tools...", "Settings..."}}) {
    int32_t def = QELPopupFindDef(c.menu);
    ASSERT_GE(def, 0) << std::hex << c.menu;
    EXPECT_EQ(qelPopupDef(def)->kind, kQELPopupMenu);
    EXPECT_EQ(QELPopupDefItemCount(def), c.count) << std::hex << c.menu;
    EXPECT_EQ(Text(c.menu + 1), c.first);
    EXPECT_EQ(Text(c.menu + c.count), c.last);
  }
}

TEST_F(PopupMenusTest, TheSketchMenuNumbersItsItemsByPosition) {
  int32_t def = QELPopupFindDef(0x0E00);
  ASSERT_GE(def, 0);
  // The loaded menu is only a holder; the items sit in the popup at its position 0.
  HMENU sub = GetSubMenu(qelPopupDef(def)->items[0].menu, 0);
  ASSERT_NE(sub, 0u);
  for (int32_t n = 1; n <= 16; ++n) {
    // Separators use up numbers as well. The item after the one at 12 is therefore 13, or 0x0E0D,
    // which is checked by its text below.
    bool separator = n == 2 || n == 7 || n == 10 || n == 12;
    // Win32 positions start at 0 while item numbers start at 1, hence n - 1.
    UINT state = GetMenuState(sub, static_cast<UINT>(n - 1), MF_BYPOSITION);
    EXPECT_EQ((state & MF_SEPARATOR) != 0, separator) << n;
    if (!separator) {
      EXPECT_EQ(GetMenuItemID(sub, n - 1), static_cast<UINT>(0x0E00 + n)) << n;
    }
  }
  EXPECT_EQ(Text(0x0E06), "Clear");
  EXPECT_EQ(Text(0x0E0D), "Edit Objects...");
}

TEST_F(PopupMenusTest, ResidueItemsGoAndComeBackWithTheirNumbers) {
  // What the sketch window does as residues are selected and unselected.
  for (int32_t n = 16; n >= 14; --n) QELDeleteMenuItem(0x0E00 + n);
  // Items 14 to 16 are gone, which leaves 13, so the next appended item should become number 14.
  EXPECT_EQ(QELGetMenuItemCount(0x0E00), 13);
  for (const char* text : {"Open Residue", "Expand Residue", "Contract Residue"}) {
    QELAppendMenuItem(0x0E00, text);
  }
  EXPECT_EQ(QELGetMenuItemCount(0x0E00), 16);
  int32_t def = QELPopupFindDef(0x0E00);
  HMENU sub = GetSubMenu(qelPopupDef(def)->items[0].menu, 0);
  // Position 13 is item 14, and 0x0E00 + 14 is 3584 + 14 = 3598. The appended items must get back
  // the same command numbers, or commands would reach the wrong entry.
  EXPECT_EQ(GetMenuItemID(sub, 13), 3598u);
  EXPECT_EQ(GetMenuItemID(sub, 15), 3600u);
  QELDisableMenuItem(0x0E0E);
  EXPECT_EQ(QELIsMenuItemDisabled(0x0E0E), 1);
  // Disabling item 14 must leave its neighbour alone, which shows that the new items have distinct
  // numbers.
  EXPECT_EQ(QELIsMenuItemDisabled(0x0E0F), 0);
}

TEST_F(PopupMenusTest, IntendedUsesAreFoundInTheirSubmenus) {
  int32_t def = QELPopupFindDef(0x1C00);
  HMENU menu = qelPopupDef(def)->items[0].menu;
  char text[80];
  // A search by command also goes down into submenus, so starting at the outer menu is enough.
  // 7180 is 0x1C00 + 12, well above the four items the definition counts.
  ASSERT_GT(GetMenuStringA(menu, 7170, text, sizeof text, MF_BYCOMMAND), 0);
  EXPECT_STREQ(text, "Molecule Registration");
  ASSERT_GT(GetMenuStringA(menu, 7180, text, sizeof text, MF_BYCOMMAND), 0);
  EXPECT_STREQ(text, "Reaction Registration");
  HMENU uses = GetSubMenu(menu, 0);
  // The entries at positions 1 and 2 open menus of their own, whose items are not part of the
  // definition's count of four. The first item under position 1 is 7173, or 0x1C00 + 5.
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(uses, 1)), 4);
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(uses, 2)), 2);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(uses, 1), 0), 7173u);
}

}  // namespace
