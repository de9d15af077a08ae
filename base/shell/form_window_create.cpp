// Making a form window: the record, the framework window and the set-up
// the framework asks for while it creates the window (message 1154).
#include "base/forms/form_record.h"
#include "base/database/auto_temp_lists.h"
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
#include "base/browse/status_line.h"
#include "base/shell/form_window_hooks.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/form_window_state.h"
#include "base/formedit/form_fonts.h"
#include "base/formedit/form_helpers.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/form_undo.h"
#include "base/formedit/object_commands.h"
#include "base/forms/current_object.h"
#include "base/forms/data_transfer.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "base/settings/settings_dialogs.h"
#include "base/settings/window_settings.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_states.h"
#include "core/controls/button_lists.h"
#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/resource_strings.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "core/printing/printing.h"
#include "core/strings/string_copy.h"
#include "vokalib/ds/ds_session.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Makes a form window in two halves that meet in g_creating. CreateFormWindow fills the record and
// creates the framework window; while that call runs, SetUpFormWindow picks up the record, ties it
// to the window and builds its buttons, status line and page view. Success is then judged by
// whether the window carries the record, not by the window alone. Tooltips and the final width
// follow once the window is complete.
constexpr int32_t kMsgCannotCreateWindow = 5003;
constexpr int32_t kModeLabelFirst = 5017;
constexpr uint32_t kFormWindowFlags = 0x2B;
constexpr QELCommandId kSnapToRulerItem = 1029;

// The record of the window being created, for its set-up message.
QELGlobalHandle g_creating = 0;

// The default size can leave a window narrower than its record status
// line, which then cuts the record counter ("1 of Unkno") at the window's
// edge: the window is widened to show the line whole, as far as the frame
// has room, moving left first when it would reach past the frame.
void WidenToShowStatusLine(QELWindowRecord* window, int32_t needed) {
  RECT client{};
  GetClientRect(window->window, &client);
  // The lack is measured in the client area and added to the outer size, as the frame's borders
  // stay the same: 500 needed and 420 present widen the window by 80.
  int32_t missing = needed - (client.right - client.left);
  if (needed <= 0 || missing <= 0) return;
  RECT size{};
  GetWindowRect(window->window, &size);
  // GetWindowRect answers in screen coordinates, while a child window is placed in those of its
  // parent.
  if (HWND parent = GetParent(window->window)) MapWindowPoints(0, parent, reinterpret_cast<POINT*>(&size), 2);
  RECT work{};
  QELWorkSize(QELMasterWindow(), &work);
  size.right += missing;
  // In a work area from 0 to 1000, a window from 600 to 950 that lacks 100 would end at 1050; it
  // moves 50 left and ends up from 550 to 1000. One starting at 20 can move just 20 and is cut at
  // 1000. An empty work area sets no limit.
  if (work.right > work.left && size.right > work.right) {
    int32_t over = size.right - work.right;
    int32_t shift = std::min<int32_t>(over, size.left - work.left);
    if (shift > 0) {
      size.left -= shift;
      size.right -= shift;
    }
    size.right = std::min<int32_t>(size.right, work.right);
  }
  QELSetWindowSize2(window, &size, 1);
}

}  // namespace

// Returns the new window, or null after an error message. On failure the record is freed here,
// while the form is left alone.
QELWindowRecord* CreateFormWindow(QELWindowRecord*, int32_t databaseId, QELGlobalHandle form,
                                  const char* formName, const char* databaseName, int32_t mode,
                                  int32_t embeddedPL) {
  QELGlobalHandle handle = qelGlobalAlloc(static_cast<int32_t>(sizeof(FormWindowRecord)));
  auto* record = handle != 0 ? static_cast<FormWindowRecord*>(QELGlobalLock(handle)) : nullptr;
  if (record == nullptr) {
    qelGlobalFree(handle);
    QELErrorWindow(nullptr, kMsgCannotCreateWindow, nullptr, nullptr);
    return nullptr;
  }
  record->self = handle;
  record->zoomIndex = kZoom100;
  record->mode = mode;
  record->databaseId = databaseId;
  record->form = form;
  record->reserved = 0;
  record->embeddedPL = embeddedPL;
  SetFormMode(form, mode);
  QELstrncpy(record->formName, formName != nullptr ? formName : "", kFormNameMax);
  NoteStoredForm(record);
  QELstrncpy(record->databaseName, databaseName != nullptr ? databaseName : "",
             kDatabaseNameMax);
  // Derived from the database name, so that has to be copied into the record first.
  DeriveFormDDETopicName(record->ddeTopic, kFormTopicMax + 1, record->databaseName);
  // SetUpFormWindow locks the record itself through the handle, so the lock is given back before
  // the window is created.
  QELGlobalUnlock(handle);

  g_creating = handle;
  RECT size{};
  QELGetDefaultChildWindowSize(&size);
  QELWindowRecord* window = QELCreateWindow(nullptr, &size, kFormWindowFlags, FormWindowProc);
  // Cleared here as well, for the case that the set-up was not reached; a stale handle would
  // otherwise be taken up by the next window.
  g_creating = 0;
  // The window gets its record in the set-up, so a set-up that gave up early shows here as a
  // window without this handle.
  if (window != nullptr && GetFormWindowRecordHandle(window) == handle) {
    if (FormWindowRecord* made = PushFormWindow(window)) {
      RegisterToolTips(window, made);
      // The edge is read while the window's own status line is current; the resizing waits until
      // the window has been popped.
      int32_t needed = StatusLineRightEdge();
      PopFormWindow(made);
      WidenToShowStatusLine(window, needed);
    } else {
      PopFormWindow(nullptr);
    }
  }
  if (window == nullptr || GetFormWindowRecordHandle(window) != handle) {
    // The form stays the caller's.
    if (window != nullptr) QELDestroyWindow(window);
    qelGlobalFree(handle);
    QELErrorWindow(nullptr, kMsgCannotCreateWindow, nullptr, nullptr);
    return nullptr;
  }
  ForgetLastSearch(window);
  return window;
}

// Answers 1 when the window is ready and 0 when it gave up. It takes the handle out of g_creating
// at once, so a repeated set-up message finds nothing to do.
int32_t SetUpFormWindow(QELWindowRecord* window) {
  QELGlobalHandle handle = g_creating;
  if (window == nullptr || handle == 0) return 0;
  g_creating = 0;
  QELWaitCursor();
  auto* record = static_cast<FormWindowRecord*>(QELGlobalLock(handle));
  if (record == nullptr) return 0;
  // A failure here comes before the record is tied to the window, so CreateFormWindow sees the
  // missing handle, destroys the window and frees the record.
  if (!AddFormWindowEntry(record->databaseId, window)) {
    QELGlobalUnlock(handle);
    return 0;
  }
  MoveFormWindowEntryToFront(record->databaseId);
  QELSetWindowData(window, static_cast<int32_t>(handle), kFormWindowDataSlot);
  record->window = window;

  // Rulers and status line are pushed so that the set-up below works on this record's own copies.
  // They are popped in reverse order further down.
  PushRulerState(&record->rulers);
  InitRulerStateFromSettings();
  SetRulerSnap(QELIsMenuItemChecked(kSnapToRulerItem) != 0 ? 1 : 0);
  PushStatusLine(&record->statusLine);
  for (int32_t mode = 0; mode < kFormModes; ++mode) {
    record->buttonLists[mode] = QELCreateButtonList(mode < kModeBrowse ? 8 : 9);
  }
  const ModeToolbar* defaults = DefaultModeToolbars();
  for (int32_t mode = 0; mode < kFormModes; ++mode) {
    record->toolbars[mode] = defaults[mode];
    // A mode whose default has no label takes it from the resources, and it must be there before
    // the mode buttons are built.
    if (record->toolbars[mode].label[0] == '\0') {
      QELLoadString(kModeLabelFirst + mode, record->toolbars[mode].label, kModeLabelMax + 1);
    }
  }
  bool pushed = QELPushWindow(window) != 0;
  // The order matters: the mode buttons need the palette's measures, the status line needs the
  // mode buttons, and the page rectangle needs the palette, the paper size and the work area.
  BuildToolPalettes(record);
  BuildModeButtons(record);
  LayoutFormStatusLine(record);
  LoadFormPrintSettings(record->form);
  QELGetPaperSize(&record->paperWidth, &record->paperHeight);
  QELWorkSize(window, &record->workRect);
  CalcPageViewRect(record, record->zoomIndex, &record->toolPaletteRect);
  QELSetVirtualCoords(window, &record->pageRectPixels, &record->pageRectVirtual);
  FormWindowState& st = FormWindows();
  // Done for the first form window of the run and not again.
  if (!st.firstSetUpDone) {
    st.firstSetUpDone = true;
    if (pushed) QELSetVirtualOn();
    InitPenMenus();
  }
  PopStatusLine();
  PopRulerState();
  if (pushed) QELPopWindow();

  QELSetWindowsButtonList(window, record->buttonLists[record->mode]);
  SetSelHandleSize(record->mode == kModeForms ? 0 : 1);
  DoFormObjsByHandle(record->form, 34, 0, nullptr);
  RulersToVirtual();
  // The question is about the current database, so this window's database is made current for it.
  if (DSPushDB(record->databaseId)) {
    record->writable = DSLocalFileIsWriteable();
    DSPopDB();
  }
  if (!record->writable) {
    // Button 103 is the update mode, 100 + 3; it is disabled in every list because the file cannot
    // be written.
    for (int32_t mode = 0; mode < kFormModes; ++mode) QELSetButtonState(record->buttonLists[mode], 103, 2);
  }
  // Copied out because the record is unlocked before the programs are loaded; it is locked again
  // afterwards.
  int32_t embedded = record->embeddedPL;
  QELGlobalUnlock(handle);

  if (embedded) FormWindowHooksInUse().loadDatabasePL(window);
  ++st.openCount;
  record = static_cast<FormWindowRecord*>(QELGlobalLock(handle));
  PrepareFormForDataMode(record->form, record->mode);
  // A window that opens in forms mode gets no topic here.
  if (record->mode != kModeForms) {
    CreateFormDDETopic(record->ddeTopic, record->formName, handle);
  }
  SendChangeFormName(handle, 0);
  QELGlobalUnlock(handle);
  if (FormWindowRecord* current = PushFormWindow(window)) {
    MenuStateForWindow(current);
    SetWindowAtomMapFlags();
    ApplyAtomMapSettings(current);
    PopFormWindow(current);
  } else {
    PopFormWindow(nullptr);
  }
  // Comes last, so that the trigger's programs find the window with its buttons, topic and menus
  // in place.
  FormWindowHooksInUse().initWindowTrigger(window);
  if (st.openCount > 0) QELDrawMenuBar();
  QELResetCursor();
  return 1;
}
