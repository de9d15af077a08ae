// What the PL bindings need of the framework's menus and file dialog.
#pragma once

#include <cstdint>
#include <string>

namespace pl {

// New command id (menu id OR item number), 0 on failure.
int32_t PLFrameworkAppendMenuItem(int32_t menuId, const char* text);
int32_t PLFrameworkInsertMenuItem(int32_t menuId, int position, const char* text);
// New submenu id (menu number << 8); the parent item's command id out.
int32_t PLFrameworkInsertHierMenu(int32_t menuId, int position, const char* popupText,
                                  const char* firstItemText, int32_t* parentCommand);
// The Open dialog for pattern string id; empty when cancelled.
std::string PLFrameworkGetFile(int patternStringId);

}  // namespace pl
