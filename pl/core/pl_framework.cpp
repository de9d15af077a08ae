// The framework services the interpreter uses. Directory codes, the
// profile, time and date texts, the beep and the Esc test are the core
// services', the window framework's and the platform's.
#include "pl/core/pl_framework.h"

#include "core/files/directories.h"
#include "core/locale/country.h"
#include "core/framework/input_and_timers.h"
#include "core/locale/date_time.h"
#include "core/memory/global_handle.h"
#include "core/memory/mem_convert.h"
#include "pl/core/pl_message_box.h"
#include "platform/profile.h"
#include "platform/windows.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>


namespace pl {
namespace {

// Hands the interpreter's requests to the core services and the platform, turning their C buffers
// and global handles into std::string. Directories are stored with a closing slash, which lets
// PLResolveFileName append a bare name directly. File search uses the POSIX directory calls
// instead of a core service.
std::string WithSlash(std::string d) {
  if (d.empty() || d.back() != '/') d += '/';
  return d;
}

}  // namespace

std::string PLGetDirStr(int code) {
  char buffer[600];
  // The program directory serves as the test of whether the directories are set up: when it is
  // empty they are initialised first, and only then is the wanted code read into the same buffer.
  QELGetDirStr(buffer, kQELDirProgram);
  if (buffer[0] == '\0') QELInitDirectories();
  QELGetDirStr(buffer, code);
  return PLNormalizePath(buffer);
}

void PLSetDirStr(int code, const std::string& directory) {
  // Backslashes are turned first, so "DATA\" becomes "DATA/" and gets no second slash.
  QELSetDirStr(WithSlash(PLNormalizePath(directory)).c_str(), code);
}

std::vector<std::string> PLFindFiles(const std::string& directory, const std::string& pattern) {
  std::vector<std::string> names;
  DIR* d = opendir(directory.empty() ? "." : directory.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d)) {
    if (fnmatch(pattern.c_str(), e->d_name, FNM_CASEFOLD) != 0) continue;
    std::string full = WithSlash(directory) + e->d_name;
    struct stat st;
    // stat follows symbolic links, so a link to a regular file is listed; subdirectories, "." and
    // ".." are dropped, as is an entry whose stat fails.
    if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(e->d_name);
  }
  closedir(d);
  return names;
}

std::string PLGetProfileString(const std::string& section, const std::string& key) {
  char value[600];
  GetProfileString(section.c_str(), key.c_str(), "", value, sizeof value);
  return value;
}

void PLSetProfileStringForTest(const std::string& section, const std::string& key,
                               const std::string& value) {
  WriteProfileString(section.c_str(), key.c_str(), value.c_str());
}

void PLMessageBeep(int type) { MessageBeep(static_cast<UINT>(type)); }
bool PLFrameworkUserInterrupt() { return QELUserInterrupt() != 0; }

namespace {
// Uses up the handle: the text is copied out and the handle freed, so the caller must not touch it
// again. Handle 0 gives an empty text.
std::string FromHandle(QELGlobalHandle h) {
  char text[256] = "";
  if (h != 0) {
    qelGlobalHandleToStr(h, text, sizeof text - 1);
    qelGlobalFree(h);
  }
  return text;
}
}  // namespace

std::string PLTimeString() {
  int32_t now = 0;
  QELGetCurrentTime(&now);
  return FromHandle(QELTimeString(now));
}

std::string PLDateString() {
  int32_t today = 0;
  QELGetCurrentDate(&today);
  return FromHandle(QELDateString(today));
}

int PLGetCountry() { return QELGetCountry(); }


void PLErrorWindow(const std::string& text) { PLMessageBox(text.c_str(), "Error", 0); }

std::string PLNormalizePath(const std::string& name) {
  std::string n = name;
  for (char& c : n)
    if (c == '\\') c = '/';
  return n;
}

std::string PLResolveFileName(const std::string& name, int code) {
  std::string n = PLNormalizePath(name);
  // Tested after normalising, so "SUB\A.TXT" counts as having a directory part and comes back as
  // "SUB/A.TXT".
  if (n.find('/') != std::string::npos) return n;
  return PLGetDirStr(code) + n;
}

}  // namespace pl
