// Stand-in for the window framework's services until it is built: directory
// codes default to the program's directory, the profile is an in-memory
// table, the beep and the Esc test do nothing.
#include "pl/core/pl_framework.h"

#include "pl/core/pl_message_box.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <map>

namespace pl {
namespace {

// Answers the interpreter's framework requests from two in-process maps, the C library and POSIX
// calls. What PLSetDirStr and PLSetProfileStringForTest store is what the matching getters return,
// and it is gone when the process ends. It defines the same functions as pl_framework.cpp, so a
// program can link only one of the two.
std::string ProgramDirectory() {
  char path[PATH_MAX];
  // readlink writes no terminator; asking for one byte less than the buffer leaves room for the
  // one added below.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "./";
  path[n] = '\0';
  std::string p(path);
  size_t slash = p.rfind('/');
  // The slash is kept: "/opt/pl/run" gives "/opt/pl/".
  return slash == std::string::npos ? std::string("./") : p.substr(0, slash + 1);
}

// A function-local static is built on first use, so a call made during another file's static
// initialisation still finds a constructed map.
std::map<int, std::string>& Directories() {
  static std::map<int, std::string> dirs;
  return dirs;
}

std::map<std::string, std::string>& Profile() {
  static std::map<std::string, std::string> profile;
  return profile;
}

std::string WithSlash(std::string d) {
  if (d.empty() || d.back() != '/') d += '/';
  return d;
}

}  // namespace

std::string PLGetDirStr(int code) {
  auto it = Directories().find(code);
  // A directory that was set wins over the defaults below, for code 96 too.
  if (it != Directories().end()) return it->second;
  if (code == 96) {
    const char* t = getenv("TMPDIR");
    // An empty TMPDIR counts as unset. "/var/tmp" gives "/var/tmp/".
    return WithSlash(t != nullptr && *t ? t : "/tmp");
  }
  return ProgramDirectory();
}

void PLSetDirStr(int code, const std::string& directory) {
  Directories()[code] = WithSlash(PLNormalizePath(directory));
}

std::vector<std::string> PLFindFiles(const std::string& directory, const std::string& pattern) {
  std::vector<std::string> names;
  DIR* d = opendir(directory.empty() ? "." : directory.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d)) {
    if (fnmatch(pattern.c_str(), e->d_name, FNM_CASEFOLD) != 0) continue;
    std::string full = WithSlash(directory) + e->d_name;
    struct stat st;
    if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(e->d_name);
  }
  closedir(d);
  return names;
}

std::string PLGetProfileString(const std::string& section, const std::string& key) {
  // The newline keeps the joined names apart: "a" with "bc" and "ab" with "c" give different keys.
  // The lookup is case-sensitive, and find adds no entry for an absent key.
  auto it = Profile().find(section + "\n" + key);
  return it == Profile().end() ? std::string() : it->second;
}

void PLSetProfileStringForTest(const std::string& section, const std::string& key,
                               const std::string& value) {
  Profile()[section + "\n" + key] = value;
}

void PLMessageBeep(int) {}
bool PLFrameworkUserInterrupt() { return false; }

std::string PLTimeString() {
  time_t now = time(nullptr);
  struct tm t;
  localtime_r(&now, &t);
  char buf[32];
  snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

std::string PLDateString() {
  time_t now = time(nullptr);
  struct tm t;
  localtime_r(&now, &t);
  char buf[32];
  // tm_mon counts from 0 and tm_year from 1900: 5 March 2007 has 2 and 107, which gives "3/5/07".
  snprintf(buf, sizeof buf, "%d/%d/%02d", t.tm_mon + 1, t.tm_mday, t.tm_year % 100);
  return buf;
}

int PLGetCountry() { return 1; }

void PLErrorWindow(const std::string& text) { PLMessageBox(text.c_str(), "Error", 0); }

std::string PLNormalizePath(const std::string& name) {
  std::string n = name;
  for (char& c : n)
    if (c == '\\') c = '/';
  return n;
}

std::string PLResolveFileName(const std::string& name, int code) {
  std::string n = PLNormalizePath(name);
  if (n.find('/') != std::string::npos) return n;
  // Plain joining works because each way out of PLGetDirStr returns a closing slash.
  return PLGetDirStr(code) + n;
}

}  // namespace pl
