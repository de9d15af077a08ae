// The check marks of the option items in the main window's menu.
#pragma once

#include "platform/platform.h"

// Sets or clears the mark of item id in main's menu; nothing when main has
// no menu or the menu no such item.
void FyCheckMenuItem(HWND main, int id, int checked);
// Shows the changed marks at once.
void FyRedrawMenuBar(HWND main);
