// The hand-over of the program settings to the rest of the program. What
// it needs of the form windows (above this library) comes through
// services the program installs at start; without them it acts as with no
// form window open.
#pragma once

#include "base/settings/settings_records.h"

#include <cstdint>

struct ProgramSettingsServices {
  // Makes every window that shows a form current in turn (the window's
  // database with it), calls visit, and releases the window again. 1 when
  // the last window visited showed a form, 0 when there was none.
  int (*forEachFormWindow)(void (*visit)(void* data), void* data) = nullptr;
  // The units of the current ruler state: read (1 cm, 2 inches; 2 with no
  // state) and set (nothing with no state).
  int32_t (*getRulerUnits)() = nullptr;
  void (*setRulerUnits)(int32_t units) = nullptr;
};

// Installs the program's routines (null entries stay without effect); a
// null argument removes them all.
void SetProgramSettingsServices(const ProgramSettingsServices* services);

// Hands the settings on: the structure clipboard option (105), the drawing
// link type and auto-scale (101, 102), the button look (104), the filter
// state of every open database (303) and the current ruler units (405).
void ApplyProgramSettings(ProgramSettings* record);

// The ruler units through the installed services: 2 when none.
int32_t GetSettingsRulerUnits();
// Thousandths of a point per ruler unit: 28346 for 1 (centimetres), 72000
// for any other value (inches).
int32_t GetUnitScale(int32_t units);
