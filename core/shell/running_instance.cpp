// Finding a running instance of one of the suite's programs by the title of
// its frame.
#include "core/shell/shell_services.h"

#include <cstring>
#include <strings.h>

namespace {

HWND g_running = 0;

struct Search {
  const char* prefix;
  HWND found;
};

bool TitleBegins(HWND hwnd, const char* prefix) {
  char title[20] = {};
  GetWindowTextA(hwnd, title, sizeof title);
  return strncasecmp(title, prefix, std::strlen(prefix)) == 0;
}

BOOL CALLBACK Visit(HWND hwnd, LPARAM lparam) {
  auto* search = reinterpret_cast<Search*>(lparam);
  if (!TitleBegins(hwnd, search->prefix)) return TRUE;
  search->found = hwnd;
  return FALSE;
}

}  // namespace

int QELIsApplicationRunning(const char* application_name) {
  // The drawing program's names carry "DRAW" after a first letter
  // ("VOKADRAW.EXE"); any other name, one that begins with it included,
  // means the database program.
  const char* prefix = "VOKA/Base";
  if (application_name != nullptr && application_name[0] != '\0' &&
      strcasestr(application_name + 1, "DRAW") != nullptr) {
    prefix = "VOKA/Draw";
  }
  Search search{prefix, 0};
  EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
  // The frames of the user's other processes are found by their title.
  if (search.found == 0) search.found = FindWindowA(nullptr, prefix);
  g_running = search.found;
  return g_running != 0;
}

HWND QELGetRunningAppWindow() { return g_running; }
