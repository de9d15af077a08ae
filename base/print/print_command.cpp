// The Print command and dialog 4539.
#include "base/print/print_command.h"

#include "base/forms/form_record.h"
#include "base/print/form_print.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_windows.h"
#include "base/triggers/base_event_state.h"
#include "core/controls/dialog_controls.h"
#include "core/controls/edit_selection.h"
#include "core/dialogs/dialog_engine.h"
#include "core/files/resource_strings.h"
#include "core/printing/printing.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"

namespace {

constexpr int32_t kDescriptionText = 44;
constexpr int32_t kDataGroup = 46;
constexpr int32_t kPageLayoutButton = 43;
constexpr int32_t kHeaderFooterButton = 42;
constexpr int32_t kCustomizeButton = 45;
constexpr int32_t kPathNameMax = 260;

std::string String(int32_t id) {
  char text[256] = "";
  QELLoadString(id, text, sizeof text);
  return text;
}

std::string PathName(int32_t field) {
  char name[kPathNameMax + 1] = "";
  DSGetPathName(name, sizeof name, field);
  return name;
}

struct DialogState {
  int32_t mode;
  int32_t layoutCode;
  int32_t endContext;  // -1 an uncoupled table
};
DialogState g_dialog{};

void ShowDescription(QELWindowRecord* dialog) {
  const PrintLayoutState* state = GetPrintLayoutState();
  std::string text = BuildPrintDescription(g_dialog.mode, state->printScope, state->scopeContext,
                                           g_dialog.endContext);
  QELSetControlText(dialog, kDescriptionText, text.c_str());
}

int32_t PrintDialogProc(QELEvent* event) {
  QELWindowRecord* dialog = event->record;
  PrintLayoutState* state = GetPrintLayoutState();
  if (event->message == WM_INITDIALOG) {
    bool browsing = g_dialog.mode == kModeBrowse || g_dialog.mode == kModeUpdate;
    if (!browsing) state->printScope = kPrintCurrentRecord;
    QELRadioButton(dialog, kPrintCurrentRecord, kPrintCurrentList, state->printScope);
    if (!browsing) {
      QELDisableControl(dialog, kPrintCurrentList);
      QELDisableControl(dialog, kDataGroup);
    }
    // The customized selection, the header/footer editor and Page Layout
    // have no dialogs yet.
    QELDisableControl(dialog, kCustomizeButton);
    QELDisableControl(dialog, kHeaderFooterButton);
    QELDisableControl(dialog, kPageLayoutButton);
    ShowDescription(dialog);
    return 1;
  }
  if (event->message != WM_COMMAND) return 0;
  switch (LOWORD(event->wparam)) {
    case kPrintCurrentRecord:
    case kPrintCurrentList:
      state->printScope = LOWORD(event->wparam);
      ShowDescription(dialog);
      return 1;
    case kPageLayoutButton: QELEndDialog(dialog, kPageLayoutButton); return 1;
    case IDOK: QELEndDialog(dialog, g_dialog.layoutCode); return 1;
    case IDCANCEL: QELEndDialog(dialog, 0); return 1;
    default: return 0;
  }
}

}  // namespace

std::string BuildPrintDescription(int32_t mode, int32_t choice, int32_t start, int32_t end) {
  if (mode == kModeForms) return String(5759);
  if (mode == kModeQuery) return String(5760);
  std::string text = String(choice == kPrintCurrentRecord ? 5754 : 5755);
  text += String(5756);
  text += PathName(start);
  text += String(5757);
  text += end == -1 ? String(5761) : PathName(end);
  text += String(5758);
  text += String(5762);
  return text;
}

int32_t PrintCommand(QELWindowRecord* window, FormWindowRecord* record, int32_t refill) {
  if (record == nullptr || record->form == 0) return 0;
  // A failed flush has shown its own message; printing goes on.
  FlushFormUpdates(window, record->form, 0);
  PrintLayoutState* state = GetPrintLayoutState();
  auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  int32_t endContext = form->path != 0 ? DSGetLeafFieldFromPath(form->path) : 0;
  if (form->path == 0 || !DSContextInPath(form->path, state->scopeContext)) state->scopeContext = 0;
  QELSetPrintSettingsFromStruct(form->printSettings);
  QELGlobalUnlock(record->form);
  QELSetPrinterIsDirty(0);
  g_dialog = {record->mode, state->layoutCode, endContext};
  int32_t result = QELDialogBox(window, kPrintDialog, PrintDialogProc);
  if (result <= 0 || result == 43) return 0;
  state->layoutCode = result;
  SetFormPrinting(1);
  int32_t printed = PrintForm(window, record, refill);
  SetFormPrinting(0);
  return printed;
}
