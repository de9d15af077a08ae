// The File menu's P&L submenu that a PL program adds at run time.
#pragma once

#include <cstdint>

// True when the menu group is the P&L submenu.
bool IsPLMenuGroup(int32_t group);
// Items 1 and 2 run or debug a PL program chosen in the Open dialog; other
// items do nothing.
void DoPLMenuCommand(int32_t item);
