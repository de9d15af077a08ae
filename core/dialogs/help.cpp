/*
 * Opens and closes the Windows help viewer on a help file whose name comes from the string table.
 * QELHelp looks for the file in the help directory and, if it is not there, lets the user point to
 * it with the directory chooser; the choice becomes the new help directory before the path is
 * built. Quitting builds the same path but neither checks for the file nor asks.
 */
#include "core/dialogs/help.h"

#include "core/dialogs/file_dialogs.h"
#include "core/files/directories.h"
#include "core/files/file_ops.h"
#include "core/files/resource_strings.h"
#include "core/framework/window_ops.h"

#include <cstdio>

namespace {

constexpr int32_t kHelpFileString = 27;
constexpr int32_t kLocateHelpString = 29;
constexpr int32_t kHelpPattern = 50;

bool HelpFileName(char* name, int32_t size) {
  return QELLoadString(kHelpFileString, name, size) > 0;
}

// Joins the two without adding a separator, so the help directory has to end with one.
void HelpPath(const char* name, char* path, size_t size) {
  char directory[MAX_PATH + 1] = {0};
  QELGetDirStr(directory, kQELDirHelp);
  std::snprintf(path, size, "%s%s", directory, name);
}

// Asks the user where the help file lies; 1 when a directory was chosen
// (it becomes the help directory).
int32_t LocateHelpFile() {
  char probe[2] = {0};
  // The two-byte probe only tests whether the string exists. Without it the instruction id is 0,
  // and the chooser runs plain.
  int32_t instruction =
      QELLoadString(kLocateHelpString, probe, sizeof probe) > 0 ? kLocateHelpString : 0;
  char directory[MAX_PATH + 1] = {0};
  if (!QELGetDirectory(nullptr, instruction, kHelpPattern, 0, directory)) return 0;
  QELSetDirStr(directory, kQELDirHelp);
  HWND frame = QELGetFrameHandle();
  // Posted, not sent, so the frame handles it later from its message queue and the help call is
  // not held up.
  if (frame != 0) PostMessageA(frame, QELM_HELPMISSING, 0, 0);
  return 1;
}

}  // namespace

int32_t QELHelp(UINT command, ULONG_PTR data) {
  char name[19] = {0};
  if (!HelpFileName(name, sizeof name)) return 0;
  if (!QELFileExists(name, kQELDirHelp) && !LocateHelpFile()) return 0;
  char path[2 * MAX_PATH] = {0};
  HelpPath(name, path, sizeof path);
  // Partial key 1 opens the viewer's search with an empty key.
  static const char kEmptyKey[] = "";
  if (command == HELP_PARTIALKEY && data == 1) data = reinterpret_cast<ULONG_PTR>(kEmptyKey);
  return WinHelpA(QELGetFrameHandle(), path, command, data) ? 1 : 0;
}

void QELHelpQuit() {
  char name[19] = {0};
  if (!HelpFileName(name, sizeof name)) return;
  char path[2 * MAX_PATH] = {0};
  HelpPath(name, path, sizeof path);
  WinHelpA(QELGetFrameHandle(), path, HELP_QUIT, 0);
}

void QELQuitHelp(HWND) { QELHelpQuit(); }
