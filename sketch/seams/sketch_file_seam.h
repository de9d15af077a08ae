// Installed by the drawing program (InstallDrawSettingsServices) at start-up.
// What the sketch file needs of the drawing program: the drawing settings
// block in front of a sketch file.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/file/sketch_file_context.h"

#include <cstdint>




// The drawing settings block in front of a native sketch file. The
// settings belong to the drawing program, which installs its writer and
// reader at start (InitDrawModules). Without them, as in a program without
// drawing settings, no block is written and a block met at the head of a
// file is left to the sketch reader, which skips it.
struct SketchFileSettingsServices {
  // Writes the settings records and their "$Endsketch:" in the current
  // pack mode; 1 when written.
  int (*writeBlock)() = nullptr;
  // Reads a settings block at the current position and makes it the
  // program's; 1 when a block was consumed.
  int (*readBlock)() = nullptr;
};
// Installs the routines (copied); null removes them.
void SetSketchFileSettingsServices(const SketchFileSettingsServices* services);
// The installed routines (tests check what the program installed).
const SketchFileSettingsServices& GetSketchFileSettingsServicesForTest();
int WriteSettingsBlock();
int ReadSettingsBlock();
