// The framework's menus and Open dialog for the PL bindings.
#include "core/dialogs/file_dialogs.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "pl/host/pl_menus.h"

namespace pl {
namespace {
constexpr int32_t kNameSize = 260;
constexpr int32_t kDocumentDirectory = 91;
}  // namespace

int32_t PLFrameworkAppendMenuItem(int32_t menuId, const char* text) {
  return QELAppendMenuItem(menuId, text);
}

int32_t PLFrameworkInsertMenuItem(int32_t menuId, int position, const char* text) {
  return QELInsertMenuItem(menuId, position, text);
}

int32_t PLFrameworkInsertHierMenu(int32_t menuId, int position, const char* popupText,
                                  const char* firstItemText, int32_t* parentCommand) {
  // The framework fills in a QELCommandId, so a local receives it and is converted to the caller's
  // int32_t; a caller that has no use for the parent's id may pass null.
  QELCommandId parent = 0;
  int32_t submenu = QELInsertHierMenu(menuId, position, popupText, &parent, firstItemText);
  if (parentCommand != nullptr) *parentCommand = parent;
  return submenu;
}

std::string PLFrameworkGetFile(int patternStringId) {
  char name[kNameSize] = {0};
  // A result of zero or less counts as no choice, and the buffer is then ignored. The returned
  // string is a copy, so it outlives the buffer.
  if (QELGetFile(QELGetActiveWindow(), patternStringId, kDocumentDirectory, name, 0, -1,
                 nullptr) <= 0)
    return "";
  return name;
}

}  // namespace pl
