/*
 * Hands a title prefix through EnumWindows to a callback that tests one window at a time;
 * returning TRUE moves on to the next window, FALSE ends the search.
 */
#include "addins/vokaaim/close_windows.h"

#include <strings.h>

#include <cstring>

extern "C" BOOL CALLBACK EnumWindowsCallback(HWND window, LPARAM data);

namespace vokaaim {

namespace {
constexpr int kTitleMax = 254;
}  // namespace

BOOL CloseWindowIfTitled(HWND window, LPARAM data) {
  const char* prefix = reinterpret_cast<const char*>(data);
  if (prefix == nullptr) return FALSE;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  char title[kTitleMax + 1] = "";
  // A longer title arrives cut to 254 characters, so a longer prefix matches nothing.
  GetWindowText(window, title, sizeof title);
  size_t n = std::strlen(prefix);
  if (std::strlen(title) < n || strncasecmp(title, prefix, n) != 0) return TRUE;
  PostMessage(window, WM_QUIT, 0, 0);
  return FALSE;
}

void CloseWindowsByTitle(const std::string& prefix) {
  // The pointer stays valid because EnumWindows returns only after its last callback.
  EnumWindows(EnumWindowsCallback, reinterpret_cast<LPARAM>(prefix.c_str()));
}

}  // namespace vokaaim
