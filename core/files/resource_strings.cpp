// String-table access.
#include "core/files/resource_strings.h"

#include "platform/platform.h"

HMODULE QELGetResourceModule() { return GetModuleHandle(nullptr); }

int32_t QELLoadString(int32_t id, char* buffer, int32_t size) {
  return QELExternalLoadString(id, buffer, size, QELGetResourceModule());
}

// size counts the NUL, so a buffer of 5 takes at most 4 characters.
int32_t QELExternalLoadString(int32_t id, char* buffer, int32_t size, HMODULE module) {
  if (buffer == nullptr || size <= 0) return 0;
  // Emptied before the id is checked, so a refused id leaves an empty string instead of old text.
  buffer[0] = '\0';
  if (id < 0 || id > 0xFFFF) return 0;
  int copied = LoadString(module, static_cast<UINT>(id), buffer, size);
  if (copied <= 0) {
    buffer[0] = '\0';
    return 0;
  }
  return copied;
}
