/*
 * Forwards settings requests from the sketch code to routines the program installs in one shared
 * table. Each entry checks its own pointer before the call, so a partly filled table works, and
 * queries fall back to 0. Installing replaces the whole table.
 */
#include "sketch/tools/settings_services.h"

namespace {
DrawSettingsServices g_services;
}  // namespace

void SetDrawSettingsServices(const DrawSettingsServices* services) {
  g_services = services ? *services : DrawSettingsServices{};
}

void RunSettingsDialog() {
  if (g_services.runDialog) g_services.runDialog();
}

void ReadCustomSettingsCommand() {
  if (g_services.readCustom) g_services.readCustom();
}

void ApplyCurrentSettingsToSketch(Sketch* sketch) {
  if (g_services.applyToSketch && sketch) g_services.applyToSketch(sketch);
}

void OfferSettingsScale(Sketch* sketch, double factor) {
  if (g_services.offerScale && sketch) g_services.offerScale(sketch, factor);
}

int WriteSettingsFile(const char* path) {
  return g_services.writeFile && path && path[0] ? g_services.writeFile(path) : 0;
}

int32_t GetSettingsArrowLength() {
  // The fraction is cut off, not rounded: 12.9 gives 12, and 0.7 gives 0, the same as an unset
  // length.
  double length = g_services.arrowLength ? g_services.arrowLength() : 0.0;
  return length > 0 ? static_cast<int32_t>(length) : 0;
}

int32_t GetSettingsArrowLengthUnit() {
  int32_t unit = g_services.arrowLengthUnit ? g_services.arrowLengthUnit() : 0;
  return unit >= 0 && unit <= 3 ? unit : 0;
}

void SetSettingsArrowLength(int32_t length) {
  if (g_services.setArrowLength && length > 0) g_services.setArrowLength(length);
}
