// Stand-ins under the settings store's own names until the store's header
// lands beside these forms; merging it deletes this file.
#pragma once

#include <cstdint>

struct FormFont {
  char face[33];
  int32_t reserved1;
  int32_t size;  // decipoints
  int32_t mask;  // 63: every style field valid
  int32_t style;
  int32_t reserved2;
};

// The slot of a setting id, null when the store is absent or the id unknown.
void* GetSettingPtr(int32_t id);
