// The frame's event callback: the events of start-up, hand-over and quit,
// the menu pull-down and the menu commands; every event counts its
// nesting, and leaving the outermost one runs the PL work queue.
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
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "base/settings/settings_files.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/program_entry.h"
#include "base/shell/zoom_window.h"
#include "base/triggers/base_event_state.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_procs.h"
#include "pl/host/triggers.h"

#include <cstdint>

namespace {

constexpr uint32_t kMsgHelpLocated = 1220;
constexpr uint32_t kMsgIgnored = 1184;

// The pull-down of a menu: the states of the event's window (the active
// form window, or none).
void MenuPulledDown(QELEvent* event) {
  // With the zoom window active the form menus are disabled and the function returns early, so the
  // menu-down trigger doesn't fire.
  if (IsZoomWindowActive()) {
    DisableFormMenus();
    return;
  }
  QELWindowRecord* window = event->record;
  // An event from the master window, or from a window without a form record, is treated as having
  // no form window and gets the no-form menu states.
  if (window == nullptr || window == QELMasterWindow() || GetFormWindowRecordHandle(window) == 0) {
    window = nullptr;
  }
  if (window != nullptr) SetCurFormWindow(window);
  FormWindowRecord* record = window != nullptr ? PushFormWindow(window) : nullptr;
  if (record != nullptr) {
    MenuItemStates(record);
  } else {
    NoFormMenuState();
  }
  // Fires after the states are set, so they can't overwrite what the trigger changes in the menus,
  // and before the pop, while the form window is still pushed.
  pl::FireMenuDownTrigger();
  if (window != nullptr) PopFormWindow(record);
}

}  // namespace

int32_t BaseMenuMessageProc(QELEvent* event) {
  // Paired with LeaveBaseEvent at the end. Each case must break rather than return, or the nesting
  // count would stay raised and the outermost event would no longer be recognised.
  EnterBaseEvent();
  int32_t result = 0;
  switch (event->message) {
    case QELM_STARTUP:
      HandleBaseApplicationStart(event);
      break;
    case QELM_NEWINSTANCE:
      HandleBaseHandOver();
      break;
    case WM_QUIT:
      HandleBaseQuit();
      FreeFormClipboardCopy();
      break;
    case WM_COMMAND:
      // A zero from DoBaseMenuCommand means the command wasn't handled here; the default procedure
      // then takes it and supplies the result. A handled command returns 0.
      if (!DoBaseMenuCommand(event)) result = QELDefaultMenuProc(event);
      break;
    case WM_INITMENU:
      MenuPulledDown(event);
      break;
    case QELM_FRAMEACTIVATE:
      // A zero wparam leaves the menu states as they are.
      if (event->wparam != 0) NoFormMenuState();
      break;
    // Taken here with result 0, so that it doesn't reach the default procedure.
    case kMsgIgnored:
      break;
    case kMsgHelpLocated:
      RewriteSettingsFile();
      break;
    default:
      result = QELDefaultMenuProc(event);
      break;
  }
  LeaveBaseEvent();
  return result;
}
