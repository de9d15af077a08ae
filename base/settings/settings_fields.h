// Where each numbered setting lives in its record and how it is kept: one
// table for the program settings and one for the form defaults.
#pragma once

#include "base/settings/settings_ids.h"

#include <cstddef>
#include <cstdint>

struct SettingField {
  int32_t id;
  SettingKind kind;
  size_t offset;  // in ProgramSettings or FormDefaults
};

// The field of id in the program settings (forms == 0) or the form
// defaults (forms != 0); null when that record has no such id.
const SettingField* FindSettingField(int forms, int32_t id);
