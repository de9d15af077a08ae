#include "base/settings/apply_settings.h"

#include "base/seams/admin_seam.h"
#include "core/framework/display_switches.h"
#include "sketch/tools/settings_attributes.h"
#include "vokalib/ds/ds_lists.h"

namespace {

ProgramSettingsServices g_services;

void SetFilterState(void* data) { DSSetFilterState(*static_cast<const int32_t*>(data), 0); }

}  // namespace

void SetProgramSettingsServices(const ProgramSettingsServices* services) {
  g_services = services != nullptr ? *services : ProgramSettingsServices{};
}

void ApplyProgramSettings(ProgramSettings* record) {
  if (record == nullptr) return;
  SetCTfileToClip(record->ctFileToClipboard);
  SetDrawLinkType(record->autoTransToDraw);
  SetDrawAutoScale(record->autoZoomToDraw);
  QELSetButtonVisibility(record->buttonReverse);
  // Every open database takes the filter state, the current one too when
  // no window (or not the last one) showed a form.
  int32_t filter = record->filter;
  int lastShowedForm = 0;
  if (g_services.forEachFormWindow != nullptr) lastShowedForm = g_services.forEachFormWindow(SetFilterState, &filter);
  if (!lastShowedForm) DSSetFilterState(filter, 0);
  if (g_services.setRulerUnits != nullptr) g_services.setRulerUnits(record->rulerUnits);
}

int32_t GetSettingsRulerUnits() {
  return g_services.getRulerUnits != nullptr ? g_services.getRulerUnits() : 2;
}

int32_t GetUnitScale(int32_t units) { return units == 1 ? 28346 : 72000; }
