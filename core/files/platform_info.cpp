// Platform tests by the reported version.
#include "core/files/platform_info.h"

#include "platform/platform.h"

namespace {

// Answers questions about the platform from the version the system reports, counting a failed
// query as no, and keeps one spare number for the process.
int32_t g_spare = 0;

bool Version(OSVERSIONINFO* info) {
  *info = OSVERSIONINFO{};
  // GetVersionEx needs the structure's size filled in before the call.
  info->dwOSVersionInfoSize = sizeof *info;
  return GetVersionEx(info) != 0;
}

}  // namespace

int QELIsExplorerStyleSupported() {
  OSVERSIONINFO info;
  if (!Version(&info)) return 0;
  if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return 1;
  // The NT family qualifies only from major version 4.
  return info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 4 ? 1 : 0;
}

int QELIsWindowsNT() {
  OSVERSIONINFO info;
  return Version(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT ? 1 : 0;
}

void QELSetSpareValue(int32_t value) { g_spare = value; }
int32_t QELGetSpareValue() { return g_spare; }
