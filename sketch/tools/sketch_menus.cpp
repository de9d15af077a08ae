// Enabling and graying the sketch menus.
#include "sketch/tools/sketch_menus.h"

#include "core/menus/menu_table.h"

namespace {

// Switches the six sketch menus together, asking for each menu's state first so that one already
// as wanted is left alone.
void EnableIfDisabled(int32_t menu) {
  if (QELIsMenuItemDisabled(menu)) QELEnableMenuItem(menu);
}

}  // namespace

void EnableSketchMenus() {
  for (int32_t menu : {kEditMenu, kObjectMenu, kTextMenu}) EnableIfDisabled(menu);
  // Text styling applies to a text being edited only.
  QELDisableMenuItem(kTextFontItem);
  // Runs after the Text menu itself is enabled, so the menu opens with its styling items gray.
  for (int32_t item = kTextFirstStyleItem; item <= kTextLastStyleItem; ++item) QELDisableMenuItem(item);
  for (int32_t menu : {kOptionsMenu, kTemplatesMenu, kChemistryMenu}) EnableIfDisabled(menu);
  QELDrawMenuBar();
}

void DisableSketchMenus() {
  for (int32_t menu : {kEditMenu, kObjectMenu, kTextMenu, kOptionsMenu, kTemplatesMenu, kChemistryMenu})
    if (!QELIsMenuItemDisabled(menu)) QELDisableMenuItem(menu);
  // One redraw after the loop shows all the changes.
  QELDrawMenuBar();
}

int PrepareFlipMenuItems() {
  QELSetOwnerDrawMenuItem(kFlipHorizontalItem);
  QELSetOwnerDrawMenuItem(kFlipVerticalItem);
  return 1;
}
