// The table that binds menu items and buttons created by PL programs to PL
// procedures, the PL menu hook, and the handling of a menu command by them.
#pragma once

#include <cstdint>
#include <string>

namespace pl {

inline constexpr int32_t kButtonBindingLink = -345;

int32_t PLAppendMenuItem(int32_t menuId, const char* text, const char* routine);
int32_t PLInsertMenuItem(int32_t menuId, int position, const char* text, const char* routine);
// The submenu id; the parent item's command id in *parentCommand.
int32_t PLInsertHierMenu(int32_t menuId, int position, const char* popupText,
                         const char* firstItemText, const char* routine, int32_t* parentCommand);
bool AddPLBinding(int32_t key, int32_t link, const char* routine);
void RemovePLBinding(int32_t key, bool includeButtons);
bool BindPLButton(int32_t buttonId, const char* routine);
void UnbindPLButton(int32_t buttonId);
int PLBindingCountForTest();
bool PLMenusChanged();
// Menus were changed by a PL program (nothing clears the mark).
void PLMarkMenusChanged();
void PLClearBindingsForTest();

// A program that keeps the bindings in a table of its own installs it here;
// the calls above and the two below then go to that table (null: the
// host's own table again).
struct PLBindingTable {
  bool (*add)(int32_t key, int32_t link, const char* routine);
  void (*remove)(int32_t key, bool includeButtons);
  int (*count)();
  int (*runMenuCommand)(int32_t command);
  void (*runButtonRoutine)(int32_t buttonId);
};
void SetPLBindingTable(const PLBindingTable* table);

// 1 when PL took the command.
int HandlePLMenuCommand(int32_t command);
void RunPLButtonRoutine(int32_t buttonId);
// 1, -1 (not found), -2 (has parameters), -3 (not an integer function).
int SetPLMenuHook(const char* program, const char* routine);
int32_t CallPLMenuHook();

}  // namespace pl
