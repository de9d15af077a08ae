// The operating system the layer reports: Windows NT 4.0, so that callers
// take their NT and explorer-style paths.
#include "platform/files.h"

#include <cstring>

namespace {
constexpr DWORD kMajor = 4;
constexpr DWORD kMinor = 0;
constexpr DWORD kBuild = 1381;
}  // namespace

BOOL GetVersionEx(LPOSVERSIONINFO lpVersionInformation) {
  if (lpVersionInformation == nullptr ||
      lpVersionInformation->dwOSVersionInfoSize < sizeof(OSVERSIONINFO)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  lpVersionInformation->dwMajorVersion = kMajor;
  lpVersionInformation->dwMinorVersion = kMinor;
  lpVersionInformation->dwBuildNumber = kBuild;
  lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_NT;
  memset(lpVersionInformation->szCSDVersion, 0, sizeof lpVersionInformation->szCSDVersion);
  strcpy(lpVersionInformation->szCSDVersion, "Service Pack 6");
  return TRUE;
}

DWORD GetVersion(void) { return kMajor | (kMinor << 8) | (kBuild << 16); }
