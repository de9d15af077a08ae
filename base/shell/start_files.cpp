// The application start: settings, the PL interpreter, and the files the
// command line names (databases in form windows, PL programs loaded).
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
#include "base/settings/apply_settings.h"
#include "base/settings/settings_store.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/master_page.h"
#include "base/shell/pl_clipboard_services.h"
#include "base/shell/pl_object_services.h"
#include "base/shell/program_entry.h"
#include "base/triggers/database_pl.h"
#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/window_ops.h"
#include "core/shell/start_files.h"
#include "pl/core/program_table.h"
#include "pl/host/triggers.h"

#include <cstdint>

void HandleBaseApplicationStart(QELEvent* event) {
  QELWindowRecord* master = QELMasterWindow();
  if (GetCurFormWindow() == nullptr) SetCurFormWindow(master);
  bool pushed = QELPushWindow(master) != 0;
  SetMasterPageCoordinates(master);
  LoadSettingsStore();
  InstallBasePLClipboard();
  InstallBasePLObjectServices();
  StartBasePLInterpreter();
  if (pushed) QELPopWindow();

  int32_t count = QELGetStartFileCount(event);
  if (count > 0) {
    QELSTable list = QELGetStartFileRef(event);
    int32_t opened = 0;
    bool refused = false;
    for (int32_t j = 1; j <= count; ++j) {
      char name[kQELStartNameMax + 1] = {};
      int32_t kind = 0;
      QELGetStartFileInfo(list, j, name, &kind);
      if (pl::FireStartFileTrigger(name, kind) > 0) continue;
      if (kind == kFileTypeDatabase) {
        if (opened >= kMaxStartDatabases) {
          refused = true;
        } else if (OpenDatabaseFile(name, 1)) {
          ++opened;
        }
      } else if (kind == kFileTypePL) {
        // Programs named on the command line run by design.
        pl::LoadPLProgram(name);
      }
    }
    QELDisposStartFileRef(list);
    // Said once, and only when a database was left unopened.
    if (refused) {
      QELErrorWindow(QELGetActiveWindow(), kMsgTooManyWindows, nullptr, nullptr);
    }
  }
  // The settings read above reach the databases the command line opened.
  ApplyProgramSettings(GetSessionSettings());
}
