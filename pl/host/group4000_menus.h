// The menu intrinsics of group 4000 and the File menu's P&L submenu.
#pragma once

#include "pl/host/intrinsic_args.h"

#include <cstdint>

namespace pl {

// Adds "P&L" with "&Execute PL Program" and "&Debug PL Program" after
// "&Export" of the File menu, once per process.
void AddPLFileMenu();
// The P&L submenu's id, 0 until it was added.
int32_t PLFileMenuId();
// Runs the program chosen in the Open dialog for the submenu's two
// commands; 1 when the command was one of them.
int HandlePLFileMenuCommand(int32_t command);

// Serves the menu numbers; false for other numbers.
bool DispatchMenuIntrinsic(const HostArgs& a, int number);

void PLResetFileMenuForTest();

}  // namespace pl
