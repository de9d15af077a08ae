// The settings file's save location, confined to trusted directories.
#include "sketch/tools/settings_file_save.h"

#include "core/files/directories.h"
#include "platform/voka_home.h"
#include "sketch/tools/settings_services.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

char g_altName[kSettingsNameMax + 1] = {};
int32_t g_settingsDirCode = kQELDirWindows;
char g_saved[kSettingsNameMax + 1] = {};

namespace fs = std::filesystem;

fs::path Normal(const std::string& p) {
  std::error_code ignored;
  fs::path abs = fs::weakly_canonical(fs::path(p), ignored);
  return abs.empty() ? fs::path(p).lexically_normal() : abs;
}

bool Within(const fs::path& dir, const fs::path& root) {
  auto d = dir.begin(), r = root.begin();
  for (; r != root.end(); ++r, ++d) {
    if (r->empty()) continue;
    if (d == dir.end() || *d != *r) return false;
  }
  return true;
}

// The directory a save may use: the settings directory when it is the
// found directory or under the settings root, else the found directory.
std::string TrustedDirectory(const std::string& settingsDir) {
  std::string found = GetSettingsFoundDirectory();
  if (settingsDir.empty()) return found;
  fs::path dir = Normal(settingsDir);
  if (dir == Normal(found) || Within(dir, Normal(VokaHomeDir()))) return dir.string();
  return found;
}

// Only the last component of a name: a name never leaves its directory.
std::string PlainName(const char* name) {
  std::string n = name;
  size_t cut = n.find_last_of("/\\");
  if (cut != std::string::npos) n = n.substr(cut + 1);
  if (n == "." || n == "..") n.clear();
  return n;
}

// Stores a directory (not its parent) under a code.
void SetDirectory(const char* dir, int32_t code) {
  char buffer[kSettingsNameMax + 2] = {};
  std::string d = dir;
  if (d.empty() || d.size() > kSettingsNameMax) return;
  d.copy(buffer, d.size());
  QELAddBackslash(buffer);
  QELSetDirStr(buffer, code);
}

}  // namespace

int32_t GetSettingsDirCode() { return g_settingsDirCode; }

std::string GetSettingsFoundDirectory() {
  char dir[kQELLongPath + 1] = {};
  QELGetDirStr(dir, GetSettingsDirCode());
  std::string found = dir;
  while (found.size() > 1 && (found.back() == '/' || found.back() == '\\')) found.pop_back();
  return found.empty() ? VokaHomeDir() : found;
}
void SetSettingsDirCode(int32_t code) { g_settingsDirCode = code; }
char* GetAltSettingsFileName() { return g_altName; }
char* GetSavedDirectory() { return g_saved; }

int SaveDrawSettingsFile() {
  if (g_altName[0]) {
    char settings[kSettingsNameMax + 1] = {};
    QELGetDirStr(settings, kSettingsDirCode);
    QELGetDirStr(g_saved, kSavedDirCode);
    SetDirectory(g_saved, kSavedDirCode);
    std::string name = PlainName(g_altName);
    int result = 0;
    if (!name.empty()) result = WriteSettingsFile((fs::path(TrustedDirectory(settings)) / name).string().c_str());
    SetDirectory(settings, kSettingsDirCode);
    return result;
  }
  return WriteSettingsFile((fs::path(GetSettingsFoundDirectory()) / "vokadraw.cfg").string().c_str());
}
