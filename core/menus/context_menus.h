// Menus shown at a point of a window: context menus of framework windows
// and menus loaded from a MENU resource for the time they are tracked.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// Tracks the context menu named by menu_id at a point of the window's
// client area: a popup definition's menu, else (unless the id is a menu of
// the menu bar) the first submenu of the MENU resource whose id is the low
// 16 bits of menu_id. The window gets QELM_CONTEXTMENU just before, and
// the choice as WM_COMMAND.
void QELHandleContextMenu(QELWindowRecord* record, int32_t menu_id, POINT point);
// Shows the first submenu of the MENU resource at a point of the window's
// client area, tracking the left button; the menu does not cover the
// rectangle point .. point + (width, height): it opens below it, or above
// it where the screen ends. Nothing happens when the resource is missing.
void QELTrackPopupMenuAt(QELWindowRecord* record, int32_t menu_id, POINT point, int32_t width,
                         int32_t height);
