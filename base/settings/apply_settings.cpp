/*
 * Carries program settings out to the parts that act on them, and supplies the ruler unit and
 * scale used for margin conversion. Window and ruler work goes through a replaceable table of
 * callbacks, each tested before use, so these functions also work before any table is installed.
 */
#include "base/settings/apply_settings.h"

#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "base/settings/settings_records.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/triggers/base_event_state.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "core/framework/display_switches.h"
#include "sketch/tools/settings_attributes.h"
#include "vokalib/ds/ds_lists.h"

#include <cstdint>

namespace {

ProgramSettingsServices g_services;

void SetFilterState(void* data) { DSSetFilterState(*static_cast<const int32_t*>(data), 0); }

}  // namespace

// The table is copied, so the caller's need not outlive the call; null goes back to an empty
// table.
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
  // Stays 0 without a window callback, so the direct DSSetFilterState call below still runs. The
  // callback gets the address of a local, valid only during the call.
  int lastShowedForm = 0;
  if (g_services.forEachFormWindow != nullptr) lastShowedForm = g_services.forEachFormWindow(SetFilterState, &filter);
  if (!lastShowedForm) DSSetFilterState(filter, 0);
  if (g_services.setRulerUnits != nullptr) g_services.setRulerUnits(record->rulerUnits);
}

int32_t GetSettingsRulerUnits() {
  // Without a callback the unit is 2, which GetUnitScale maps to 72000.
  return g_services.getRulerUnits != nullptr ? g_services.getRulerUnits() : 2;
}

// The scale is virtual units per ruler unit times 100: 72000 stands for 720 and 28346 for 283.46.
// Any unit other than 1 gets 72000, so the result is never zero and can be divided by.
int32_t GetUnitScale(int32_t units) { return units == 1 ? 28346 : 72000; }
