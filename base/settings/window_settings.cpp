// Per-window display flags and the ruler settings. The flags live in the
// form window record, so each window keeps the display of its own mode.
#include "base/settings/window_settings.h"

#include "base/forms/form_record.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "base/settings/settings_store.h"
#include "base/settings/window_preferences.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"

#include <cstdint>

namespace {

constexpr int32_t kRedrawReactionData = 56;

struct AtomMapFlags {
  int32_t maps;
  int32_t centres;
  int32_t inversion;
};

AtomMapFlags FlagsOfMode(const ProgramSettings* s, int32_t mode) {
  if (s == nullptr) return {0, 0, 0};
  switch (mode) {
    case kModeBrowse:
      return {s->bAtomAtomMaps, s->bReactingCenters, s->bInversion};
    case kModeUpdate:
      return {s->uAtomAtomMaps, s->uReactingCenters, s->uInversion};
    default:
      return {s->qAtomAtomMaps, s->qReactingCenters, s->qInversion};
  }
}

void Store(FormWindowRecord* record, const AtomMapFlags& f) {
  record->showAtomMaps = f.maps;
  record->showReactingCentres = f.centres;
  record->showMarks = f.inversion;
}

// Runs f on the current form window's record; false without one.
template <typename F>
bool WithCurrentRecord(F f) {
  QELWindowRecord* window = GetCurFormWindow();
  if (window == nullptr) return false;
  FormWindowRecord* record = PushFormWindow(window);
  if (record == nullptr) return false;
  f(record);
  PopFormWindow(record);
  return true;
}

}  // namespace

void ApplyAtomMapSettings(FormWindowRecord* record) {
  if (record == nullptr) return;
  Store(record, FlagsOfMode(GetSessionSettings(), GetFormMode(0)));
  QELGlobalHandle form = GetCurForm();
  if (form == 0) return;
  // The boxes' rectangles are in virtual units; a mode change calls this
  // with the mapping off, where they would name pixels far off the window.
  int32_t wasVirtual = QELIsVirtualOn();
  QELSetVirtualOn();
  DoFormObjsByHandle(form, kRedrawReactionData, 0, nullptr);
  if (!wasVirtual) QELSetVirtualOff();
}

void SetWindowAtomMapFlags() {
  WithCurrentRecord([](FormWindowRecord* r) {
    if (r->mode == kModeQuery || r->mode == kModeBrowse || r->mode == kModeUpdate) {
      Store(r, FlagsOfMode(GetSessionSettings(), r->mode));
    } else {
      Store(r, {0, 0, 0});
    }
  });
}

void WindowSettingsCallback() {
  // Asked while structures are prepared and drawn: the record is only read,
  // never pushed, so that the drawing's target, mapping and clip stay.
  QELWindowRecord* window = GetCurFormWindow();
  QELGlobalHandle handle = window != nullptr ? GetFormWindowRecordHandle(window) : 0;
  auto* r = handle != 0 ? static_cast<FormWindowRecord*>(QELGlobalLock(handle)) : nullptr;
  if (r == nullptr) return;
  SetPreferenceByField_WSET_FLAGS_SHOWMAPS(r->showAtomMaps);
  SetPreferenceByField_WSET_FLAGS_SHOWMARKS(r->showMarks);
  SetPreferenceByField_WSET_FLAGS_RXNCENTERDISP(r->showReactingCentres);
  QELGlobalUnlock(handle);
}

int32_t GetFormWindowShowAtomMapsForTest() {
  int32_t v = 0;
  WithCurrentRecord([&](FormWindowRecord* r) { v = r->showAtomMaps; });
  return v;
}

int32_t GetFormWindowReactingCentresForTest() {
  int32_t v = 0;
  WithCurrentRecord([&](FormWindowRecord* r) { v = r->showReactingCentres; });
  return v;
}

int32_t GetFormWindowShowInversionForTest() {
  int32_t v = 0;
  WithCurrentRecord([&](FormWindowRecord* r) { v = r->showMarks; });
  return v;
}

void StoreRulerSettings() {
  ProgramSettings* s = GetSessionSettings();
  const RulerState* ruler = CurrentRulerState();
  if (s == nullptr || ruler == nullptr) return;
  s->rulerUnits = ruler->units;
  s->rulerShow = ruler->show;
  s->rulerSnap = ruler->snap;
  s->rulerDivisions = ruler->divisions;
}

void ApplyRulerSettings() {
  const ProgramSettings* s = GetSessionSettings();
  RulerState* ruler = CurrentRulerState();
  if (s == nullptr || ruler == nullptr) return;
  ruler->units = s->rulerUnits;
  // Hiding the rulers forgets their marks, as the Show Ruler command does.
  SetRulerShow(s->rulerShow);
  ruler->snap = s->rulerSnap;
  ruler->divisions = s->rulerDivisions;
}
