// The table through which the database program's menu commands and
// toolbar buttons call PL routines: one movable block of PLMenuItem
// entries, grown and shrunk one entry at a time. The PL host's menu and
// button built-ins reach it through the host's binding table, so a PL
// program binds its items here without knowing which program it runs in.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

constexpr int32_t kPLButtonOwner = -345;
constexpr int32_t kPLMenuRoutineField = 84;  // bytes kept per routine name
constexpr int32_t kPLMenuRoutineMax = 32;    // characters written into it

struct PLMenuItem {
  int32_t commandId;  // menu number * 256 + item, or a button id
  int32_t owner;      // a submenu's menu number * 256, kPLButtonOwner, or 0
  char routine[kPLMenuRoutineField];
};
static_assert(sizeof(PLMenuItem) == 92, "one entry of the PL menu item table");

void AddPLMenuItem(int32_t commandId, int32_t owner, const char* routine);
// The first entry with the key whose owner is not a button's (any owner
// when forced); a submenu owner takes its submenu's entries along.
void RemovePLMenuItem(int32_t key, int32_t force);
// True when a PL routine or the PL menu hook took the command.
int32_t RunPLMenuCommand(int32_t commandId);
// True when a PL program bound a routine to the menu command.
int32_t IsPLMenuCommand(int32_t commandId);
void RunPLButtonRoutine(QELWindowRecord* window, int32_t buttonId);
void BindPLButtonRoutine(int32_t buttonId, const char* routine);
void UnbindPLButtonRoutine(int32_t buttonId);

// The command or button id of the most recent PL menu command or button.
int32_t GetLastPLCommandIdForTest();
int32_t CountPLMenuItemsForTest();
// The table's block (0 when empty) and whether it changed since start.
QELGlobalHandle GetPLMenuItemBlockForTest();
int32_t PLMenuItemsChangedForTest();
// A copy of entry i; false outside the table.
bool GetPLMenuItemForTest(int32_t index, PLMenuItem* item);

// Routes the PL host's menu and button bindings to this table.
void InstallPLMenuItemTable();
void FreePLMenuItems();
