// Menus that list font names and font sizes. Either kind can be a real
// menu of the menu table or a popup definition's list; the items are
// reached through the menu service by command identifier.
#pragma once

#include "core/menus/menu_table.h"

#include <cstdint>

constexpr int32_t kQELFontSizeMenuMax = 25;

// Replaces the menu's items by the sizes the face offers, in whole points.
void QELFillFontSizeMenu(int32_t key, const char* face);
// Checks the item of the size (tenths of a point) in the last size list;
// a size not in the list leaves every item unchecked.
void QELCheckFontSizeMenu(int32_t key, int32_t size);
// Replaces the font names appended by the previous call by the program's
// font list, behind the menu's other items, and checks the current name.
void QELFillFontNameMenu(int32_t key, const char* current);
void QELCheckFontNameMenu(int32_t key, const char* name);

// The last size list (tenths of a point) and its count.
int32_t qelFontSizeMenuSizes(int32_t* sizes, int32_t max);
// The command identifiers of the first and last font-name item; 0 when
// none were appended.
QELCommandId qelFirstFontNameItem();
QELCommandId qelLastFontNameItem();
// Forgets the records of the last lists (tests).
void qelResetFontMenus();
