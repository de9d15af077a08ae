#include "draw/pl_file_menu.h"

#include "pl/host/group4000_menus.h"

bool IsPLMenuGroup(int32_t group) {
  int32_t submenu = pl::PLFileMenuId();
  return submenu != 0 && group == submenu;
}

// Runs without the sketch or its drawing held: the program chosen may open
// or close sketch windows, and debugging opens the debugger's own window.
void DoPLMenuCommand(int32_t item) { pl::HandlePLFileMenuCommand(pl::PLFileMenuId() | item); }
