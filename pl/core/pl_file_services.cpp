// Start-up directories and file services of the PL core.
#include "pl/core/pl_file_services.h"

#include "pl/core/pl_framework.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace pl {
namespace {
// Finds start-up directories, tests and deletes files after translating their paths, and keeps one
// modifier mask that callers store and later query.
uint32_t g_modifiers = 0;
}

std::string GetPLStartupDir(int which) {
  std::string dir = PLGetProfileString("VOKA/PL", which == 1 ? "BasePLStartup" : "DrawPLStartup");
  // An empty profile entry falls back to a fixed folder name appended to directory 90.
  if (dir.empty()) dir = PLGetDirStr(90) + (which == 1 ? "bsestart" : "drwstart");
  dir = PLNormalizePath(dir);
  if (dir.back() != '/') dir += '/';
  return dir;
}

bool PLFileExists(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  struct stat st;
  return stat(PLResolveFileName(name, 94).c_str(), &st) == 0;
}

int PLDeleteFile(const char* name) {
  if (name == nullptr) return 1;
  std::string n(name, strnlen(name, 255));
  return unlink(PLNormalizePath(n).c_str()) == 0 ? 0 : 1;
}

bool PLUserInterrupt() { return PLFrameworkUserInterrupt(); }

void PLStoreMouseModifierStates(uint32_t keyState) {
  // Bit 8 becomes 4 and bit 4 becomes 0x10, so a keyState of 12 is stored as 0x14.
  g_modifiers = ((keyState & 8) ? 4u : 0u) | ((keyState & 4) ? 0x10u : 0u);
}

uint32_t PLRecallMouseModifierState(uint32_t mask) { return mask & g_modifiers; }

}  // namespace pl
