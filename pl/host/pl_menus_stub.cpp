// Stand-in for the framework's menus and file dialog.
#include "pl/host/pl_menus.h"

namespace pl {
namespace {
int32_t g_nextItem = 1;
int32_t g_nextMenu = 200;
}  // namespace

int32_t PLFrameworkAppendMenuItem(int32_t menuId, const char*) {
  // The high byte keeps the menu and the low byte takes the next item number: menu 0x0300 with the
  // counter at 5 gives 0x0305. The insert functions draw on the same counter.
  return (menuId & 0xFF00) | (g_nextItem++ & 0xFF);
}

int32_t PLFrameworkInsertMenuItem(int32_t menuId, int, const char*) {
  return (menuId & 0xFF00) | (g_nextItem++ & 0xFF);
}

int32_t PLFrameworkInsertHierMenu(int32_t menuId, int, const char*, const char*,
                                  int32_t* parentCommand) {
  *parentCommand = (menuId & 0xFF00) | (g_nextItem++ & 0xFF);
  // The first submenu is 200 << 8, which is 51200.
  return (g_nextMenu++ & 0xFF) << 8;
}

std::string PLFrameworkGetFile(int) { return ""; }

}  // namespace pl
