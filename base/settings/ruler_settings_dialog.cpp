// The Ruler Settings dialog of a form window: the ruler state takes the
// choices on OK and the program settings keep them for new windows.
#include "base/settings/settings_dialogs.h"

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
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "base/settings/dialog_values.h"
#include "base/settings/popup_lists.h"
#include "base/settings/window_settings.h"
#include "base/shell/form_window_record.h"
#include "core/dialogs/dialog_engine.h"
#include "core/drawing/drawing_targets.h"
#include "platform/platform.h"
#include "core/menus/popup_control_calls.h"

#include <cstdint>

namespace {

constexpr int32_t kSnap = 7;
constexpr int32_t kShow = 8;
// The two unit buttons have neighbouring ids because CheckRadioButton clears a whole id range
// before it checks one.
constexpr int32_t kInches = 9;
constexpr int32_t kCentimetres = 10;
// 9472 is 0x2500: the low byte is free to carry the chosen entry.
constexpr int32_t kDivisions = 9472;

// The choices while the dialog runs. The ruler state isn't touched before OK, so Cancel has
// nothing to undo. Units are 1 for centimetres and 2 for inches; showChanged is worked out on OK.
struct RulerChoice {
  int32_t show;
  int32_t snap;
  int32_t units;
  int32_t divisions;
  int showChanged;
};

// Shared by the dialog procedure, which receives only the event, and by DoRulerSettingsDialog,
// which fills it beforehand and reads it afterwards.
RulerChoice g_choice;

int32_t RulerSettingsProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  switch (e->message) {
    case WM_INITDIALOG:
      CheckDlgButton(d->window, kShow, g_choice.show ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(d->window, kSnap, g_choice.snap ? BST_CHECKED : BST_UNCHECKED);
      CheckRadioButton(d->window, kInches, kCentimetres, g_choice.units == 1 ? kCentimetres : kInches);
      // The ruler keeps the division count itself while the popup works with entry numbers, so the
      // value is translated here and back again on a choice. DivisionsValues() must therefore keep
      // the order of the entry text set below.
      QELPopupSetCurrent(d, kDivisions, PopupEntryOfValue(DivisionsValues(), g_choice.divisions));
      return 1;
    case WM_COMMAND: {
      int32_t id = LOWORD(e->wparam);
      // A popup choice arrives as a command marked by lparam, with the popup in the id's high byte
      // and the entry in the low byte: 0x2503 is entry 3.
      if (e->lparam == kPopupChoiceEvent) {
        if ((id & 0xFF00) != kDivisions) return 0;
        QELPopupSetCurrent(d, kDivisions, id & 0xFF);
        g_choice.divisions = PopupValueOfEntry(DivisionsValues(), id & 0xFF);
        return 1;
      }
      switch (id) {
        case kShow:
          g_choice.show = !g_choice.show;
          CheckDlgButton(d->window, kShow, g_choice.show ? BST_CHECKED : BST_UNCHECKED);
          return 1;
        case kSnap:
          g_choice.snap = !g_choice.snap;
          CheckDlgButton(d->window, kSnap, g_choice.snap ? BST_CHECKED : BST_UNCHECKED);
          return 1;
        case kInches:
        case kCentimetres:
          g_choice.units = id == kCentimetres ? 1 : 2;
          CheckRadioButton(d->window, kInches, kCentimetres, id);
          return 1;
        case IDOK:
          if (RulerState* ruler = CurrentRulerState()) {
            // Compared before show is overwritten below; afterwards the two would always be equal.
            g_choice.showChanged = ruler->show != g_choice.show;
            ruler->snap = g_choice.snap;
            ruler->show = g_choice.show;
            ruler->units = g_choice.units;
            ruler->divisions = g_choice.divisions;
          }
          // The call is handed no values, so the ruler state takes the choices first.
          StoreRulerSettings();
          QELEndDialog(d, 1);
          return 1;
        case IDCANCEL:
          QELEndDialog(d, 0);
          return 1;
        default:
          return 0;
      }
    }
    default:
      return 0;
  }
}

// Does nothing without a window or a ruler. TRUE has the background erased too, so no old marks
// stay behind.
void InvalidateRulerAreas(QELWindowRecord* window, const RulerState* ruler) {
  if (window == nullptr || window->window == 0 || ruler == nullptr) return;
  InvalidateRect(window->window, &ruler->horizontal, TRUE);
  InvalidateRect(window->window, &ruler->vertical, TRUE);
}

}  // namespace

int32_t DoRulerSettingsDialog(QELWindowRecord* window, FormWindowRecord* record, const RECT* page) {
  const RulerState* ruler = CurrentRulerState();
  if (ruler == nullptr) return 0;
  // Any unit other than 1 is taken as inches, so one of the two radio buttons is always checked.
  g_choice = RulerChoice{ruler->show, ruler->snap, ruler->units == 1 ? 1 : 2, ruler->divisions, 0};
  int32_t result = 0;
  {
    // The inner block ends the life of the lists right after the dialog, which gives the shared
    // popup definitions back before the form is redrawn.
    PopupLists lists;
    lists.Set(kDivisions, "1;2;4;5;8;10;16;32;");
    result = QELDialogBox(window, kRulerSettingsTemplate, RulerSettingsProc);
  }
  if (result != 1) return 0;
  InvalidateRulerAreas(window, CurrentRulerState());
  // The layout is redone only when the ruler was switched on or off; for other choices repainting
  // the ruler areas is enough.
  if (g_choice.showChanged) ShowRulerLayout(window, record, page);
  return 1;
}
