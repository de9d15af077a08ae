// The one table of commands whose handlers are not built yet: they stay
// grayed on every menu update and are never dispatched. The work that
// builds a handler removes its rows.
#pragma once

#include <cstdint>

// 1 when the command (menu * 256 + item) is in the table; a row with item
// 0 covers every item of its menu.
int IsGrayedCommand(int32_t command);
// Grays every command of the table in the frame's menus.
void GrayPendingCommands();
