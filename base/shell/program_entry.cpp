// The database program's process entry and its one-time wiring: the
// program's routines go to the libraries below it (form model, settings,
// form windows, the core library and PL) before anything runs.
#include "base/shell/program_entry.h"

#include "base/plbuiltins/pl_menu_items.h"

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/shell/form_window_events.h"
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
#include "base/settings/apply_settings.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_window_hooks.h"
#include "base/shell/form_parts.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/menu_commands.h"
#include "base/database/form_scaling.h"
#include "base/plbuiltins/builtin_dispatch.h"
#include "base/properties/box_properties.h"
#include "base/properties/table_properties.h"
#include "base/triggers/database_pl.h"
#include "base/triggers/named_triggers.h"
#include "base/triggers/pl_work_queue.h"
#include "base/settings/window_settings.h"
#include "base/triggers/status_callback.h"
#include "base/triggers/trigger_services.h"
#include "core/dde/dde_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/startup.h"
#include "core/shell/shell_services.h"
#include "pl/debug/pl_debug.h"
#include "pl/host/database_host.h"
#include "pl/host/host_groups.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/residues/residue_tables.h"
#include "sketch/residues/sequence_types.h"
#include "pl/host/pl_form_callbacks.h"
#include "pl/host/pl_status_callback.h"
#include "vokalib/corelib/host_callbacks.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/query/q_language.h"

#include <cstdint>

namespace {

struct EntryState {
  bool librariesReady = false;
  int32_t librariesResult = 0;
  bool statusSaved = false;
  bool quitDone = false;
};

EntryState& E() {
  static EntryState state;
  return state;
}

// The routines the lower libraries reach the program through.
void InstallProgramServices() {
  InstallBaseTriggerServices();
  FormWindowHooks hooks = FormWindowHooksInUse();
  hooks.openDBTrigger = OpenDBTriggerCall;
  InstallFormWindowHooks(&hooks);

  ProgramSettingsServices settings{};
  settings.forEachFormWindow = [](void (*visit)(void*), void* data) {
    int shown = 0;
    for (int32_t i = 0; GetFormWindowEntryDB(i) != -1; ++i) {
      QELWindowRecord* window = GetFormWindowEntryWindow(i);
      FormWindowRecord* record = PushFormWindow(window);
      shown = record != nullptr && record->form != 0 ? 1 : 0;
      if (record != nullptr) visit(data);
      PopFormWindow(record);
    }
    return shown;
  };
  settings.getRulerUnits = [] {
    RulerState* r = CurrentRulerState();
    return r != nullptr ? r->units : 2;
  };
  settings.setRulerUnits = [](int32_t units) {
    if (RulerState* r = CurrentRulerState()) r->units = units;
  };
  SetProgramSettingsServices(&settings);
}

void* CurrentWindowForLibrary() { return GetCurFormWindow(); }

// A structure match that runs past its time limit reports to the layer's
// status callback: the matcher's question (20) asks the user whether to go
// on, the perception's report (22) polls for an interrupt and lets it go on.
int32_t LongSearchToStatus(int32_t code, int32_t value) { return DSStatus(code, value); }
void* GetFormForPL(QELWindowRecord* window) { return PLGetFormWindow(window); }
void ReleaseFormForPL(void* record) {
  PLReleaseFormWindow(static_cast<FormWindowRecord*>(record));
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int show) {
  // No automation in this program: its entries stay null.
  QELShellServices shell{};
  QELSetShellServices(&shell);
  if (QELInitialize(instance, previous, commandLine, show) != 0) return 0;
  int32_t code = InitBaseApp(commandLine) ? QELMainLoop() : 1;
  ExitBaseApp();
  return QELShutdown(code, code);
}

int InitBaseApp(const char*) {
  InstallProgramServices();
  if (!InitBaseLibraries()) {
    QELErrorWindow(nullptr, kMsgBaseInitFailed, nullptr, nullptr);
    return 0;
  }
  // The built-in sequence types make a residue map current: the sequence
  // built-ins of PL programs build residues from it.
  InitSequenceTypes();
  QELSetMenuMessageProc(BaseMenuMessageProc);
  DescribeFormPartsToCheckers();
  QELDDERegisterExecuteCallback(BaseDDEExecuteCallback);
  DisableFormMenus();
  ComputeRulerThickness();
  QELResetCursor();
  return 1;
}

int InitBaseLibraries() {
  EntryState& e = E();
  if (!e.librariesReady) {
    RegisterExpressionFunctions();
    e.librariesResult = DSInit(10, DSStatusCallback) && LoadFormCursors() &&
                        RegisterBaseCallbacks() && RegisterPLDispatchers();
    e.librariesReady = e.librariesResult != 0;
  }
  RedirectStatusCallbackToPL();
  return e.librariesResult;
}

int RegisterBaseCallbacks() {
  if (!BaseSetOleCallback(BaseOleObjectCallback)) return 0;
  DSLIBSetCurrentWindowCallback(CurrentWindowForLibrary);
  // The core asks the current form window's atom-map and mark settings
  // before it draws a structure.
  if (!SetWndoSettingsCallback(WindowSettingsCallback)) return 0;
  if (!SetCheckTextQueryTriggerCallback(CheckTextQueryTriggerCall)) return 0;
  if (!SetCheckHighlightTriggerCallback(CheckHighlightTriggerCall)) return 0;
  pl::SetPLStatusCallback(StatusCallbackProc);
  pl::SetPLGetFormCallback(GetFormForPL);
  pl::SetPLReleaseFormCallback(ReleaseFormForPL);
  return 1;
}

int RegisterPLDispatchers() {
  // The groups the drawing program shares, what the database programs
  // serve differently in them (with the line buffer and drawing target of
  // the molfile and reaction intrinsics), then the program's own groups.
  pl::PLInstallHostIntrinsicGroups();
  pl::PLInstallDatabaseHost(LongSearchToStatus);
  pl::PLSetQueueReport(DumpPLQueue);
  InstallBasePLGroups();
  return 1;
}

void RedirectStatusCallbackToPL() {
  EntryState& e = E();
  if (e.statusSaved) return;
  e.statusSaved = true;
  SetChainedStatusCallback(DSGetStatusCallback());
  DSSetStatusCallback(pl::GetPLStatusCallback());
}

void HandleBaseQuit() {
  EntryState& e = E();
  if (e.quitDone) return;
  e.quitDone = true;
  RunPLQueue(1);
  DiscardFormWindows();
  DSEnd();
  SendKillApplication();
  FreeSettingsStore();
  PostQuitMessage(0);
}

void ExitBaseApp() {
  // A headless run whose main loop ended when nothing was left to do never
  // saw the frame close: its quit clean-up runs here.
  if (!E().quitDone) {
    E().quitDone = true;
    RunPLQueue(1);
    DiscardFormWindows();
    DSEnd();
    FreeSettingsStore();
  } else {
    DiscardFormWindows();
  }
  // As at the frame's quit: the objects last cut or copied in Forms mode
  // end with the program.
  FreeFormClipboardCopy();
  // The menu items PL programs bound end with the program.
  FreePLMenuItems();
  CloseBasePLInterpreter();
  pl::PLRemoveDatabaseHost();
  FreeResidueTables();
  ReleaseElementTable();
}

void ResetBaseProgramStateForTest() { E() = EntryState(); }
