// The program's own settings file beside the program, and the helpers that
// build file names from the configured directories.
#include <cstdio>
#include <cstring>
#include <string>

#include "converter/store/config.h"
#include "converter/store/file_utils.h"
#include "converter/store/messages.h"
#include "converter/store/program_dir.h"

namespace {
// Holds one settings block for the whole process and builds file paths from the directories stored
// in it. FyConfigOpen comes first: it fills g_handle and g_config_path, the state that the other
// functions share. Getters and setters go through g_handle and give up while it is negative, and
// FyConfigSave writes the block back to g_config_path. FyMakePath reads its directory through
// FyConfigGetString, and FyOpenInProgDir opens the path it makes.
int16_t g_handle = -1;
std::string g_config_path;

bool HasDirectory(const std::string& name) {
  if (name.find_first_of("/\\") != std::string::npos) return true;
  return name.size() >= 2 && name[1] == ':';  // a drive letter
}
}  // namespace

void FyConfigResetForTest() {
  if (g_handle >= 0) HConfigCloseAll();
  g_handle = -1;
  g_config_path.clear();
}

// Returns 1 when a block was loaded or is already open, and 0 both on failure and after filling a
// new block with defaults. With a block open, only the save path changes.
int FyConfigOpen(const char* name) {
  const std::string& dir = FyProgramDir();
  g_config_path = (dir == "/" ? std::string() : dir) + "/" + name;
  if (g_handle < 0) {
    int16_t h = HConfigLoad(g_config_path.c_str(), nullptr);
    if (h >= 0) {
      g_handle = h;
      return 1;
    }
  } else {
    return 1;
  }
  int16_t h = HConfigCreate(name);
  if (h < 0) {
    HmError("Could not create or load a configuration block.");
    return 0;
  }
  // Must be set before the defaults, since the setters do nothing while the handle is negative.
  g_handle = h;
  FyConfigSetInt("INPUT", 0x1011);
  FyConfigSetInt("OUTPUT", 0x2011);
  FyConfigSetInt("OVERWRITE", 1);
  FyConfigSetString("PROGPATH", dir.c_str());
  FyConfigSetString("DATAPATH", dir.c_str());
  return 0;
}

int16_t FyConfigGetInt(const char* key) {
  if (g_handle < 0) return -1;
  return HConfigGetInt(g_handle, key);
}

int FyConfigSetInt(const char* key, int value) {
  if (g_handle < 0) return 0;
  // Only the low 15 bits are kept, so no negative number is stored: -1 becomes 32767.
  return HConfigSetInt(g_handle, key, static_cast<int16_t>(value & 0x7FFF));
}

int FyConfigGetString(const char* key, char* out, size_t out_size) {
  if (out_size) out[0] = 0;
  if (g_handle < 0) return 0;
  char k[256];
  std::snprintf(k, sizeof k, "%s", key);
  return HConfigGet(g_handle, k, kConfigText, out, out_size);
}

int FyConfigSetString(const char* key, const char* text) {
  if (g_handle < 0) return 0;
  char k[256];
  std::snprintf(k, sizeof k, "%s", key);
  return HConfigSet(g_handle, k, kConfigText, text);
}

int FyConfigSave() {
  if (g_handle < 0) return 0;
  if (!HConfigSave(g_handle, g_config_path.c_str(), 0)) {
    HmError("Failure writing the configuration file.");
    return 0;
  }
  return 1;
}

int FyMakePath(const char* key, const char* name, char* out, size_t out_size) {
  std::string n = name ? name : "";
  if (HasDirectory(n)) {
    std::snprintf(out, out_size, "%s", n.c_str());
    return 1;
  }
  char dir[4096] = {0};
  FyConfigGetString(key, dir, sizeof dir);
  // An unset or empty directory falls back to the program's own.
  if (!dir[0]) FyConfigGetString("PROGPATH", dir, sizeof dir);
  if (!dir[0]) {
    std::snprintf(out, out_size, "%s", n.c_str());
    return 0;
  }
  size_t len = std::strlen(dir);
  if (len > 1 && (dir[len - 1] == '\\' || dir[len - 1] == '/')) dir[len - 1] = 0;
  std::snprintf(out, out_size, "%s/%s", dir, n.c_str());
  return 1;
}

FILE* FyOpenInProgDir(const char* name, int flags) {
  char path[4096];
  FyMakePath("PROGPATH", name, path, sizeof path);
  return FILE_open(path, flags);
}
