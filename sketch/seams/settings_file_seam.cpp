// Stand-in of the settings file shell services.
#include "sketch/seams/settings_file_seam.h"

#include "core/files/directories.h"
#include "platform/voka_home.h"
#include "sketch/tools/settings_file_save.h"

namespace {
std::string g_found;
std::string g_last;
}  // namespace

// A directory set through StubSetSettingsFoundDirectory wins; otherwise the settings root answers,
// or VokaHomeDir when that is empty.
std::string GetSettingsFoundDirectory() {
  if (!g_found.empty()) return g_found;
  char dir[kQELLongPath + 1] = {};
  QELGetDirStr(dir, GetSettingsDirCode());
  // Trailing separators are cut, but the last character stays: "/a//" becomes "/a" while "/"
  // remains "/".
  std::string found = dir;
  while (found.size() > 1 && (found.back() == '/' || found.back() == '\\')) found.pop_back();
  return found.empty() ? VokaHomeDir() : found;
}

int WriteSettingsFile(const char* path) {
  g_last = path ? path : "";
  return 1;
}

const std::string& StubLastSettingsPath() { return g_last; }
void StubSetSettingsFoundDirectory(const std::string& dir) { g_found = dir; }
