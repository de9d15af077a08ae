// The Print command and dialog 4539.
#include "base/print/print_command.h"

#include "base/forms/current_object.h"
#include "base/forms/form_record.h"
#include "base/definition/field_trees.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_windows.h"
#include "base/triggers/base_event_state.h"
#include "core/controls/dialog_controls.h"
#include "core/controls/edit_selection.h"
#include "core/controls/tree_lists.h"
#include "core/memory/small_alloc.h"
#include "core/dialogs/dialog_engine.h"
#include "core/files/resource_strings.h"
#include "core/printing/printing.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"

namespace {

// Shows the Print dialog for a form window and turns its answer into a print job, a switch to Page
// Layout, or nothing. RunPrintCommand gathers what the dialog needs from the locked form into
// g_dialog, because the dialog procedures receive no more than an event. The chosen scope and
// starting context go into the shared PrintLayoutState as soon as they are picked, and the
// description text is rebuilt from there. The dialog's result code then decides what
// RunPrintCommand does next.
constexpr int32_t kDescriptionText = 44;
constexpr int32_t kDataGroup = 46;
constexpr int32_t kPageLayoutButton = 43;
constexpr int32_t kHeaderFooterButton = 42;
constexpr int32_t kCustomizeButton = 45;
constexpr int32_t kCustomizeDialog = 4602;
constexpr int32_t kContextTree = 23;
constexpr int32_t kTreeFlagMask = kDSContextFieldFlag;
constexpr uint32_t kUncoupledTable = 0x100000;

std::string String(int32_t id) {
  char text[256] = "";
  QELLoadString(id, text, sizeof text);
  return text;
}

// Filled anew by RunPrintCommand before each dialog run. The form is kept as a handle, so a
// procedure locks it just for its own work. The map is owned here and released through
// FreeContextMap.
struct DialogState {
  int32_t mode;
  int32_t layoutCode;
  int32_t endContext;  // -1 an uncoupled table
  QELGlobalHandle form;
  int32_t table;  // the uncoupled table's index, -1 none
  int32_t* map;   // the Customize tree's field map
  int32_t mapCount;
};
DialogState g_dialog{};

void ShowDescription(QELWindowRecord* dialog) {
  const PrintLayoutState* state = GetPrintLayoutState();
  std::string text = BuildPrintDescription(g_dialog.mode, state->printScope, state->scopeContext,
                                           g_dialog.endContext);
  QELSetControlText(dialog, kDescriptionText, text.c_str());
}

// The form stays locked while the nested dialog runs, since the result is stored through the same
// pointer. Edits reach the form only when HeaderFooterDialog answers nonzero.
void EditFormHeaderFooter(QELWindowRecord* dialog) {
  auto* form = static_cast<FormRecord*>(QELGlobalLock(g_dialog.form));
  if (form == nullptr) return;
  LoadHeaderFooterWorkCopy(form->headerFooter);
  if (HeaderFooterDialog(dialog)) StoreHeaderFooterWorkCopy(form->headerFooter);
  QELGlobalUnlock(g_dialog.form);
}

// Clearing the pointer and the count lets this run again without freeing twice; the Customize
// dialog calls it both when it opens and when it closes.
void FreeContextMap() {
  if (g_dialog.map != nullptr) qelfree(g_dialog.map);
  g_dialog.map = nullptr;
  g_dialog.mapCount = 0;
}

int32_t CustomizeDataDialogProc(QELEvent* event) {
  QELWindowRecord* dialog = event->record;
  if (event->message == WM_INITDIALOG) {
    FreeContextMap();
    FormObject* table = nullptr;
    auto* form = static_cast<FormRecord*>(QELGlobalLock(g_dialog.form));
    // The index is checked against the form's object count before use. With -1, or an index out of
    // range, table stays null and the tree is built from the ending context instead.
    if (form != nullptr && g_dialog.table >= 0 && g_dialog.table < form->count) table = FormObjAt(form, g_dialog.table);
    g_dialog.map = table != nullptr ? BuildTableFieldTree(dialog, kContextTree, kTreeFlagMask, table, 0)
                                    : BuildFieldTree(dialog, kContextTree, kTreeFlagMask, g_dialog.endContext, 0);
    // This count bounds the tree index that OK uses to read the map.
    g_dialog.mapCount = FieldMapCount();
    if (form != nullptr) QELGlobalUnlock(g_dialog.form);
    QELTreeViewSetCurrent(dialog, kContextTree, 0);
    return 1;
  }
  if (event->message != WM_COMMAND) return 0;
  switch (LOWORD(event->wparam)) {
    case IDOK: {
      LPARAM index = QELTreeViewGetCurrent(dialog, kContextTree);
      // The current tree entry's value indexes the map. With 3 mapped fields, 0 to 2 are accepted;
      // -1 or 3 leaves the starting context as it was, though the dialog still ends with 1.
      if (g_dialog.map != nullptr && index >= 0 && index < g_dialog.mapCount)
        GetPrintLayoutState()->scopeContext = g_dialog.map[index];
      FreeContextMap();
      QELEndDialog(dialog, 1);
      return 1;
    }
    case IDCANCEL:
      FreeContextMap();
      QELEndDialog(dialog, 0);
      return 1;
    default: return 0;
  }
}

int32_t PrintDialogProc(QELEvent* event) {
  QELWindowRecord* dialog = event->record;
  PrintLayoutState* state = GetPrintLayoutState();
  if (event->message == WM_INITDIALOG) {
    bool browsing = g_dialog.mode == kModeBrowse || g_dialog.mode == kModeUpdate;
    // Outside Browse and Update mode there is no list to print, so the stored scope is forced to
    // the current record before the radio buttons are set from it.
    if (!browsing) state->printScope = kPrintCurrentRecord;
    QELRadioButton(dialog, kPrintCurrentRecord, kPrintCurrentList, state->printScope);
    if (!browsing) {
      QELDisableControl(dialog, kPrintCurrentList);
      QELDisableControl(dialog, kDataGroup);
    }
    if (!browsing) QELDisableControl(dialog, kCustomizeButton);
    ShowDescription(dialog);
    return 1;
  }
  if (event->message != WM_COMMAND) return 0;
  switch (LOWORD(event->wparam)) {
    case kPrintCurrentRecord:
    case kPrintCurrentList:
      // The scope values 36 and 37 are also the radio buttons' control ids, so the command id is
      // stored directly.
      state->printScope = LOWORD(event->wparam);
      ShowDescription(dialog);
      return 1;
    case kPageLayoutButton: QELEndDialog(dialog, kPageLayoutButton); return 1;
    case kHeaderFooterButton: EditFormHeaderFooter(dialog); return 1;
    case kCustomizeButton:
      CustomizeDataDialog(dialog);
      ShowDescription(dialog);
      return 1;
    // The layout code doubles as the OK result, so it must be positive and differ from 43:
    // RunPrintCommand takes 0 or less as no printing and 43 as the Page Layout button.
    case IDOK: QELEndDialog(dialog, g_dialog.layoutCode); return 1;
    case IDCANCEL: QELEndDialog(dialog, 0); return 1;
    default: return 0;
  }
}

}  // namespace

int32_t CustomizeDataDialog(QELWindowRecord* window) {
  return QELDialogBox(window, kCustomizeDialog, CustomizeDataDialogProc);
}

// Joins string resources around the two context names. For choice 36 and end -1 the order is 5754,
// 5756, the starting name, 5757, 5761, 5758, 5762. Forms and Query mode return one string and
// ignore the other arguments.
std::string BuildPrintDescription(int32_t mode, int32_t choice, int32_t start, int32_t end) {
  if (mode == kModeForms) return String(5759);
  if (mode == kModeQuery) return String(5760);
  std::string text = String(choice == kPrintCurrentRecord ? 5754 : 5755);
  text += String(5756);
  text += PrintContextName(start);
  text += String(5757);
  text += end == -1 ? String(5761) : PrintContextName(end);
  text += String(5758);
  text += String(5762);
  return text;
}

namespace {

// The Print dialog and what its answer starts.
int32_t RunPrintCommand(QELWindowRecord* window, FormWindowRecord* record, int32_t refill) {
  PrintLayoutState* state = GetPrintLayoutState();
  auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  int32_t endContext = form->path != 0 ? DSGetLeafFieldFromPath(form->path) : 0;
  int32_t table = -1;
  FormObject* current = GetCurFormObj(form);
  // An uncoupled table has no ending context on the form's path, so -1 marks it and its object
  // index is kept for the Customize tree.
  if (current != nullptr && current->kind == kObjTable && (current->flags & kUncoupledTable)) {
    endContext = -1;
    table = form->current;
  }
  // The starting context is left over from an earlier print and may not lie on this form's path;
  // it then falls back to 0.
  if (form->path == 0 || !DSContextInPath(form->path, state->scopeContext)) state->scopeContext = 0;
  QELSetPrintSettingsFromStruct(form->printSettings);
  QELGlobalUnlock(record->form);
  QELSetPrinterIsDirty(0);
  g_dialog = {record->mode, state->layoutCode, endContext, record->form, table, nullptr, 0};
  int32_t result = QELDialogBox(window, kPrintDialog, PrintDialogProc);
  if (result <= 0) return 0;
  if (result == kPageLayoutButton) {
    // Page Layout reloads the settings and comes back to this command.
    PageLayoutCommand(window, record, 1);
    return 0;
  }
  state->layoutCode = result;
  SetFormPrinting(1);
  int32_t printed = PrintForm(window, record, refill);
  SetFormPrinting(0);
  return printed;
}

}  // namespace

int32_t PrintCommand(QELWindowRecord* window, FormWindowRecord* record, int32_t refill) {
  if (record == nullptr || record->form == 0) return 0;
  // A failed flush has shown its own message; printing goes on.
  FlushFormUpdates(window, record->form, 0);
  // The screen's current-object mark stays off while the dialogs run and
  // the form is laid out and drawn for the printer.
  SetObjMarking(0);
  // RunPrintCommand returns from several places; calling it between the two SetObjMarking calls
  // turns the mark on again after each of them.
  int32_t printed = RunPrintCommand(window, record, refill);
  SetObjMarking(1);
  return printed;
}
