// The 3D menu of the drawing program: its commands by id, the menu update
// and the set-up of a sketch window's 3D state.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

enum : int32_t {
  kCmd3DCreate = 5633,
  kCmd3DFixPosition = 5634,
  kCmd3DEditBasis = 5636,
  kCmd3DSelectBasis = 5637,
  kCmd3DMeasure = 5639,
  kCmd3DClear = 5641,
  kCmd3DRestoreCoords = 5643,
};

// Runs a command of the 3D menu on the sketch; 1 when the id is one.
int Run3DMenuCommand(Sketch* sketch, int32_t id);
// Enables, disables and renames the items for the current window's sketch.
void Update3DMenu();
void Update3DMeasureMenu();
// A sketch window is set up: measure mode off and the settings' defaults.
void Init3DSettings();
