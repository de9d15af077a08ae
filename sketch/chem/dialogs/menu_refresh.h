// Bringing the drawing program's menus up to date before the menu bar
// drops: with a document to work on each menu's own update runs, otherwise
// the commands that need a document are grayed.
#pragma once

#include <cstdint>

// What the program shell supplies: whether the frame is active with at
// least one sketch window open, and the updates of its own menus (any may
// be null).
struct DrawMenuHooks {
  int (*documentOpen)();
  void (*updateEditMenu)();
  void (*updateFileMenu)();
  void (*updateOptionsMenu)();
  void (*updateSequenceMenu)();
};

void SetDrawMenuHooks(const DrawMenuHooks* hooks);
void RefreshDrawMenus();
// The commands grayed without a document: File 515 to 526, Edit 769 to 778.
extern const int32_t kDocumentCommands[14];
