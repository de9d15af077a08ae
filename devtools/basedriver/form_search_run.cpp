/*
 * Runs one structure search inside this process and returns its hit count. RunFormSSS reads the
 * query first, so an unreadable molfile ends the run before the framework starts. It then starts
 * the framework and the application, drains the message queue, has PutQuery place the query in the
 * first form window and issues the search command. The query handle has one owner at a time:
 * RunFormSSS until PutQuery succeeds, the form's box from then on.
 */
#include "devtools/basedriver/form_search_run.h"

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/sketch_handles.h"
#include "base/search/search_commands.h"
#include "base/shell/form_window_events.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include <cstdint>
#include "base/forms/current_object.h"
#include "base/shell/menu_states.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/program_entry.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"

namespace {

void Pump() {
  MSG msg;
  // The cap ends the loop even when handlers keep posting new messages.
  for (int i = 0; i < 10000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// The first box of a structure field takes the query in Query mode and
// becomes the current object; 0 when the form has none.
int PutQuery(QELWindowRecord* window, QELGlobalHandle query) {
  FormWindowRecord* record = PushFormWindow(window);
  // The pop runs even for a null record, so every push is paired.
  if (!record) {
    PopFormWindow(nullptr);
    return 0;
  }
  SetFormWindowModeAndButtons(window, record, kModeQuery);
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  int placed = 0;
  for (int32_t k = 0; form && k < form->count && !placed; ++k) {
    FormObject* box = FormObjAt(form, k);
    if (box->kind != kObjBox || !LockFormObj(box)) continue;
    if (box->box->display.field > 0 && DSStructType(box->box->display.fieldType)) {
      ResetFormObjDataSet(box, 1);
      box->box->sets[1].entry.data = query;
      form->current = k;
      placed = 1;
    }
    UnlockFormObj(box);
  }
  if (form) QELGlobalUnlock(record->form);
  PopFormWindow(record);
  return placed;
}

}  // namespace

int32_t RunFormSSS(const std::string& database, const std::string& molfile, std::string* error) {
  QELGlobalHandle query = ReadQueryMolfile(molfile);
  if (!query) {
    *error = "cannot read the query " + molfile;
    return -1;
  }
  std::string line = database;
  if (QELInitialize(GetModuleHandleA(nullptr), 0, line.data(), SW_SHOWNORMAL) != 0) {
    DeleteSketchHandle(query);
    *error = "the framework did not start";
    return -1;
  }
  // Stays -1 through each failing branch below, which sets only the error text and still reaches
  // the shutdown calls.
  int32_t hits = -1;
  if (InitBaseApp(line.c_str())) {
    QELSendStartMessage();
    Pump();
    QELWindowRecord* window = GetFormWindowEntryWindow(0);
    if (!window) {
      *error = "no form window on " + database;
    } else if (!PutQuery(window, query)) {
      *error = "the form has no structure box";
    } else {
      // Clearing the handle keeps the cleanup below from deleting a sketch the form now holds.
      query = 0;
      DoSearchCommand(window, kSearchSSS);
      // The total is read with the window pushed, so it comes from that window's database.
      FormWindowRecord* record = PushFormWindow(window);
      DSSetCursorContext(0);
      hits = DSGetCursorTot(1);
      PopFormWindow(record);
    }
  } else {
    *error = "the program did not start on " + database;
  }
  if (query) DeleteSketchHandle(query);
  ExitBaseApp();
  if (QELGetFrameHandle() != 0) DestroyWindow(QELGetFrameHandle());
  QELShutdown(0, 0);
  VokaWindowsShutdown();
  return hits;
}
