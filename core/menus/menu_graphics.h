// Menu graphics: item pictures drawn by program code. The caller opens a
// graphic for a rectangle, draws into it with the drawing layer in the
// menu's colours and closes it onto a menu item, which then shows the
// picture. The pictures live until shut-down (QELFreeMenuGraphics).
#pragma once

#include "core/menus/menu_table.h"

#include <cstdint>

// An off-screen bitmap of the rectangle's size that drawing now goes to,
// erased in the menu colour; 0 (after telling the user) when it cannot be
// made.
HGLOBAL QELOpenMenuGraphic(const RECT* rect);
// Ends drawing into the bitmap, restores the pen and background, and makes
// key + item a bitmap item showing it; *id_out receives the item's
// identifier. 1 when done; 0 when the bitmap was refused (the menu already
// holds fifty graphics), which frees it.
int32_t QELCloseMenuGraphic(HGLOBAL graphic, int32_t key, int32_t item, QELCommandId* id_out);
