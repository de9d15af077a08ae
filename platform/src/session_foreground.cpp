// The window in front of the user's session, shared by the user's suite
// processes: a private file in the runtime folder names the process and
// its window. A process that is gone no longer counts.
#include "instance_files.h"
#include "platform/voka_home.h"
#include "window_internal.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace voka {

namespace {
std::string ForegroundPath() {
  std::string dir = VokaRuntimeDir();
  return dir.empty() ? dir : dir + "/foreground";
}
}  // namespace

void SessionSetForeground(pid_t pid, HWND hwnd) {
  std::string path = ForegroundPath();
  if (path.empty()) return;
  WritePrivateFileAtomically(path, std::to_string(pid) + "\t" + std::to_string(hwnd) + "\n");
}

HWND SessionForegroundElsewhere() {
  std::string path = ForegroundPath();
  std::string data;
  if (path.empty() || !ReadPrivateFile(path, &data, 256)) return 0;
  size_t tab = data.find('\t');
  if (tab == std::string::npos) return 0;
  long pid = strtol(data.c_str(), nullptr, 10);
  HWND hwnd = static_cast<HWND>(strtoul(data.c_str() + tab + 1, nullptr, 10));
  if (pid <= 0 || pid == getpid() || hwnd == 0 || kill(static_cast<pid_t>(pid), 0) != 0) return 0;
  return RegistryProxyFor(static_cast<pid_t>(pid), hwnd);
}

}  // namespace voka
