#include "core/dialogs/help.h"

#include "core/files/directories.h"
#include "core/files/file_ops.h"
#include "core/files/resource_strings.h"
#include "core/framework/window_ops.h"

#include <cstdio>

namespace {

constexpr int32_t kHelpFileString = 27;

bool HelpPath(char* path, size_t size) {
  char name[19] = {0};
  if (QELLoadString(kHelpFileString, name, sizeof name) <= 0) return false;
  char directory[MAX_PATH + 1] = {0};
  QELGetDirStr(directory, kQELDirHelp);
  std::snprintf(path, size, "%s%s", directory, name);
  return true;
}

}  // namespace

int32_t QELHelp(UINT command, ULONG_PTR data) {
  char name[19] = {0};
  if (QELLoadString(kHelpFileString, name, sizeof name) <= 0) return 0;
  // A help file that is not where the help directory says gives no help:
  // the program's shell lets the user locate it.
  if (!QELFileExists(name, kQELDirHelp)) return 0;
  char path[2 * MAX_PATH] = {0};
  if (!HelpPath(path, sizeof path)) return 0;
  const char* key = nullptr;
  if (command == HELP_PARTIALKEY && data == 1) {
    key = "";
    data = reinterpret_cast<ULONG_PTR>(key);
  }
  return WinHelpA(QELGetFrameHandle(), path, command, data) ? 1 : 0;
}

void QELHelpQuit() {
  char path[2 * MAX_PATH] = {0};
  if (HelpPath(path, sizeof path)) WinHelpA(QELGetFrameHandle(), path, HELP_QUIT, 0);
}

void QELQuitHelp(HWND) { QELHelpQuit(); }
