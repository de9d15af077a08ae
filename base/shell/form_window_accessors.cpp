// Small questions and settings of the current form window for the PL
// built-ins and the other parts of the program.
#include "base/forms/form_record.h"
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
#include "base/shell/form_window_stack.h"
#include "base/shell/form_window_state.h"
#include "base/shell/form_windows.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/window_ops.h"
#include "core/printing/printing.h"
#include "core/strings/string_copy.h"
#include "vokalib/ds/ds_objects.h"

#include <cstdint>

// Holds the one state shared by the form windows, made at the first call, and answers small
// questions about single windows. Most functions lock a window's record through WithRecord, read
// or set a field and unlock it; where there is no record, a getter returns the default it started
// with and a setter does nothing. Some of them turn to the active window when the first choice has
// no record. PageSetupForCurrentWindow ties both halves together: it raises the shared print
// serial and notes it in the current window's record.
FormWindowState& FormWindows() {
  static FormWindowState state;
  return state;
}

namespace {

// Runs f on the window's record, locked for the call; false without one.
template <typename F>
bool WithRecord(QELWindowRecord* window, F f) {
  // A window without a record and a failed lock both end in false before f runs, and nothing is
  // left to unlock.
  QELGlobalHandle handle = GetFormWindowRecordHandle(window);
  auto* record = handle != 0 ? static_cast<FormWindowRecord*>(QELGlobalLock(handle)) : nullptr;
  if (record == nullptr) return false;
  f(record);
  QELGlobalUnlock(handle);
  return true;
}

}  // namespace

// A given form answers for itself. With 0 the current form window is asked, then the active
// window, and query mode is the answer if neither has a record.
int32_t GetFormMode(QELGlobalHandle form) {
  if (form != 0) return GetFormModeField(form);
  int32_t mode = kModeQuery;
  if (WithRecord(GetCurFormWindow(), [&](FormWindowRecord* r) { mode = r->mode; })) return mode;
  WithRecord(QELGetActiveWindow(), [&](FormWindowRecord* r) { mode = r->mode; });
  return mode;
}

int32_t GetWindowFormMode(QELWindowRecord* window) {
  int32_t mode = kModeQuery;
  WithRecord(window, [&](FormWindowRecord* r) { mode = r->mode; });
  return mode;
}

int32_t CountStoredForms() { return DSObjCnt(kStoredFormType, 0); }

void GetCurFormName(char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = '\0';
  auto copy = [&](FormWindowRecord* r) { QELstrncpy(buffer, r->formName, size - 1); };
  // The active window is asked if the target has no record; a record whose form has no name yet
  // counts as found and gives an empty text.
  if (!WithRecord(GetTargetFormWindow(), copy)) WithRecord(QELGetActiveWindow(), copy);
}

int32_t GetToolbarHeight() {
  int32_t height = 0;
  WithRecord(GetTargetFormWindow(), [&](FormWindowRecord* r) { height = r->toolbarHeight; });
  return height;
}

void SetShowAtomMaps(int32_t on) {
  WithRecord(GetTargetFormWindow(), [&](FormWindowRecord* r) { r->showAtomMaps = on; });
}

void SetShowReactingCentres(int32_t on) {
  WithRecord(GetTargetFormWindow(), [&](FormWindowRecord* r) { r->showReactingCentres = on; });
}

void SetShowMarks(int32_t on) {
  WithRecord(GetTargetFormWindow(), [&](FormWindowRecord* r) { r->showMarks = on; });
}

void AddPendingRedraw(const RECT* rect) {
  if (rect == nullptr) return;
  WithRecord(GetTargetFormWindow(), [&](FormWindowRecord* r) {
    RECT& p = r->pendingRedraw;
    // All zeros mean that nothing is pending, so the first rectangle is taken as it is. Later ones
    // are joined: (10,10,20,20) and (30,5,40,15) become (10,5,40,20), which also covers the space
    // between them.
    if (p.left == 0 && p.top == 0 && p.right == 0 && p.bottom == 0) {
      p = *rect;
    } else {
      UnionRect(&p, &p, rect);
    }
  });
}

void InvalidateAllForms() {
  for (int32_t i = 1; i < kQELWindowTableSize; ++i) {
    QELWindowRecord* window = QELGetWindowRecord(i);
    // Unused slots of the table are passed over; WithRecord then skips windows that carry no form
    // record.
    if (window == nullptr || window->window == 0) continue;
    WithRecord(window, [&](FormWindowRecord* r) {
      if (r->form != 0) InvalidateRect(window->window, &r->workRect, TRUE);
    });
  }
}

void RefreshPageView(QELWindowRecord* window, FormWindowRecord* record) {
  if (record == nullptr) return;
  LayoutPageView(window, record, record->zoomIndex, &record->toolPaletteRect);
}

int32_t PageSetupForCurrentWindow() {
  // A dialog that is not confirmed changes nothing, the serial included.
  if (!QELPageSetup()) return 0;
  FormWindowState& st = FormWindows();
  ++st.printSerial;
  QELWindowRecord* window = GetCurFormWindow();
  WithRecord(window, [&](FormWindowRecord* r) {
    // This window is brought up to date here and so takes the new serial. The others keep their
    // older number and can be told apart by it.
    r->printSerial = st.printSerial;
    QELGetPaperSize(&r->paperWidth, &r->paperHeight);
    RefreshPageView(window, r);
  });
  return 1;
}

int32_t GetOpenFormWindowCount() { return FormWindows().openCount; }
int32_t GetPrintSettingsSerial() { return FormWindows().printSerial; }
