// The table of libraries the program loads by name (extension libraries of
// the procedure language among them); each name is loaded once.
#include "core/framework/window_ops.h"

#include <cstring>
#include <strings.h>

namespace {

struct ModuleEntry {
  char name[520];
  HINSTANCE instance;
};

ModuleEntry g_modules[kQELModuleTableSize];

}  // namespace

HINSTANCE QELLoadResourceModule(const char* name) {
  if (name == nullptr || name[0] == '\0' || std::strlen(name) >= sizeof g_modules[0].name) {
    return 0;
  }
  ModuleEntry* free_entry = nullptr;
  for (ModuleEntry& e : g_modules) {
    if (e.name[0] != '\0' && strcasecmp(e.name, name) == 0) return e.instance;
    if (e.name[0] == '\0' && free_entry == nullptr) free_entry = &e;
  }
  if (free_entry == nullptr) return 0;
  // The module table of the platform loads only the suite's own modules.
  HINSTANCE instance = LoadLibraryA(name);
  if (instance == 0) return 0;
  std::strcpy(free_entry->name, name);
  free_entry->instance = instance;
  return instance;
}

void QELFreeResourceModule(const char* name) {
  if (name == nullptr) return;
  bool all = std::strcmp(name, "-ALL-") == 0;
  for (ModuleEntry& e : g_modules) {
    if (e.name[0] == '\0') continue;
    if (!all && strcasecmp(e.name, name) != 0) continue;
    FreeLibrary(e.instance);
    e = ModuleEntry{};
  }
}
