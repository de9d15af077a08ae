// Locates the settings root and makes its folders on demand.
#include "platform/voka_home.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Resolves the settings root, keeps it in g_home under g_home_mutex, and derives the other paths
// from it, making folders on each call. VOKA_HOME takes precedence over the default below the
// user's home. Folder hands back its path even when creation failed, while PrivateFolder signals
// failure with an empty string. After VokaHomeReset the next call reads the environment again.
std::mutex g_home_mutex;
std::string g_home;  // cached root, empty until first use

// Creates every missing folder of path (like mkdir -p) with mode.
bool MakeFolders(const std::string& path, mode_t mode) {
  if (path.empty()) return false;
  std::string partial;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    partial = path.substr(0, next);
    if (!partial.empty()) {
      // An existing folder is no error. For /a/b with mode 0700, /a is made with 0755 and /a/b
      // with 0700, both subject to the umask.
      if (mkdir(partial.c_str(), next == path.size() ? mode : 0755) != 0 && errno != EEXIST) {
        return false;
      }
    }
    pos = next + 1;
  }
  struct stat st;
  // EEXIST also comes back for a plain file, so the final path is checked to be a directory; stat
  // follows a symbolic link here.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DefaultHome() {
  const char* home = getenv("HOME");
  std::string base;
  if (home != nullptr && home[0] != '\0') {
    base = home;
  } else {
    struct passwd* pw = getpwuid(getuid());
    base = (pw != nullptr && pw->pw_dir != nullptr) ? pw->pw_dir : "/tmp";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/.local/share/voka";
}

std::string Root() {
  std::lock_guard<std::mutex> lock(g_home_mutex);
  if (g_home.empty()) {
    const char* env = getenv("VOKA_HOME");
    std::string root = (env != nullptr && env[0] != '\0') ? env : DefaultHome();
    // A relative root is pinned to the working directory of the first call, so a later chdir does
    // not move the cached settings.
    if (root[0] != '/') {
      char cwd[4096];
      if (getcwd(cwd, sizeof cwd) != nullptr) root = std::string(cwd) + "/" + root;
    }
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    g_home = root;
  }
  return g_home;
}

std::string Folder(const std::string& path, mode_t mode) {
  MakeFolders(path, mode);
  return path;
}

// A folder only this user may enter: made with 0700, and an existing one must
// be a real directory of ours; group and other bits are taken away.
std::string PrivateFolder(const std::string& path) {
  MakeFolders(path, 0700);
  struct stat st;
  // lstat rather than stat: a symbolic link at this path is refused, even one that leads to a
  // directory.
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    return std::string();
  }
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return std::string();
  return path;
}

}  // namespace

std::string VokaHomeDir() { return Folder(Root(), 0755); }
std::string VokaWindowsDir() { return Folder(Root() + "/windows", 0755); }
std::string VokaSystemDir() { return Folder(Root() + "/windows/system", 0755); }
std::string VokaTempDir() {
  std::string path = PrivateFolder(Root() + "/temp");
  return path.empty() ? Root() + "/temp" : path;
}
std::string VokaPrintDir() { return Folder(Root() + "/print", 0755); }
std::string VokaRuntimeDir() {
  Folder(Root(), 0755);
  return PrivateFolder(Root() + "/run");
}
std::string VokaWinIniPath() { return VokaWindowsDir() + "/win.ini"; }
std::string VokaRegistryPath() { return VokaHomeDir() + "/registry.txt"; }

void VokaHomeReset() {
  std::lock_guard<std::mutex> lock(g_home_mutex);
  g_home.clear();
}
