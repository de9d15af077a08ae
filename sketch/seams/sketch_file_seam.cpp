// The drawing program's settings block routines, as the sketch file
// reaches them.
#include "sketch/seams/sketch_file_seam.h"

namespace {
SketchFileSettingsServices g_settingsServices;
}  // namespace

void SetSketchFileSettingsServices(const SketchFileSettingsServices* services) {
  g_settingsServices = services != nullptr ? *services : SketchFileSettingsServices{};
}

const SketchFileSettingsServices& GetSketchFileSettingsServicesForTest() { return g_settingsServices; }

int WriteSettingsBlock() { return g_settingsServices.writeBlock != nullptr ? g_settingsServices.writeBlock() : 0; }

int ReadSettingsBlock() { return g_settingsServices.readBlock != nullptr ? g_settingsServices.readBlock() : 0; }
