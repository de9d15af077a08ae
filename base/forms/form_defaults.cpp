// Typed reads of the form defaults: every byte, word and colour slot is a
// 32-bit value, a font slot a whole FormFont.
#include "base/forms/form_defaults.h"

#include "base/settings/settings_store.h"

#include <cstring>

int32_t FormDefaultInt(int32_t id) {
  const void* slot = GetSettingPtr(id);
  int32_t value = 0;
  if (slot) std::memcpy(&value, slot, sizeof value);
  return value;
}

COLORREF FormDefaultColor(int32_t id) {
  const void* slot = GetSettingPtr(id);
  uint32_t value = 0;
  if (slot) std::memcpy(&value, slot, sizeof value);
  return value;
}

void FormDefaultFont(int32_t id, FormFont* out) {
  const void* slot = GetSettingPtr(id);
  if (slot) {
    std::memcpy(out, slot, sizeof *out);
    out->face[sizeof out->face - 1] = '\0';
  } else {
    std::memset(out, 0, sizeof *out);
  }
}
