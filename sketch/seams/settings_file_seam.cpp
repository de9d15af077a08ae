// Stand-in of the settings file shell services.
#include "sketch/seams/settings_file_seam.h"

#include "platform/voka_home.h"

namespace {
std::string g_found;
std::string g_last;
}  // namespace

std::string GetSettingsFoundDirectory() { return g_found.empty() ? VokaHomeDir() : g_found; }

int WriteSettingsFile(const char* path) {
  g_last = path ? path : "";
  return 1;
}

const std::string& StubLastSettingsPath() { return g_last; }
void StubSetSettingsFoundDirectory(const std::string& dir) { g_found = dir; }
