// The checks and options of an SD or RD import: the key-field warnings and
// the duplicate and date options passed to the data-source layer.
#include "base/search/import_export.h"

#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/framework/window_ops.h"
#include "core/locale/country.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_session.h"

namespace {

// Decides how an SD or RD import treats duplicates and dates, and lets the user back out before
// anything is loaded. The key-field check and the options dialog work on one static options
// record, which the import command fills in beforehand and reads again once the dialog has ended
// with OK. The key-field check has to run before the dialog, since its outcome decides whether the
// ID buttons can be used. Radio buttons are handled as offsets from the first of their group, so
// the ids within a group must stay consecutive.
enum : int32_t {
  kNoKeyFieldDialog = 4565,
  kBadKeyFieldDialog = 4507,
  kKeyBelowRootDialog = 4579,
  kSDOptionsDialog = 4523,
  kRDOptionsDialog = 4544,
  kFirstIdButton = 20,
  kLastIdButton = 26,
  kFirstStructureButton = 27,
  kLastStructureButton = 33,
  kExternalNamesCheck = 34,
  kFirstDateButton = 35,
  kLastDateButton = 38,
  kIdGroup = 43,
  kContinueImport = 1,
  kCancelImport = 2,
};

// Option code of each radio button, in button order (20-26 and 27-33).
constexpr int32_t kOptionOfButton[7] = {4, 6, 5, 2, 1, 7, 3};
// Offsets into the button order above: skip is 4, so button 24 or 31, and kOptionOfButton[4] is
// code 1; replace is 5, which gives code 7.
constexpr int32_t kSkipButtonOffset = 4;
constexpr int32_t kReplaceButtonOffset = 5;
constexpr int32_t kSubrecordsButtonOffset = 2;

ImportOptions g_options{1, 1, 0, 0, 0, 1};

}  // namespace

ImportOptions* CurrentImportOptions() { return &g_options; }

int32_t DateFormatOfCountry(int32_t country) {
  switch (country) {
    case 1: return 0;
    case 36:
    case 46:
    case 81:
    case 86:
    case 385:
    case 886: return 2;
    default: return 1;
  }
}

int32_t KeyFieldWarningDlgProc(QELEvent* event) {
  if (event->message == WM_INITDIALOG) return 1;
  if (event->message != WM_COMMAND) return 0;
  switch (LOWORD(event->wparam)) {
    case kContinueImport: QELEndDialog(event->record, 1); return 1;
    case kCancelImport: QELEndDialog(event->record, 0); return 1;
    default: return 0;
  }
}

int32_t CheckImportKeyField(QELWindowRecord* window) {
  // A positive field from the name lookup wins; otherwise DSKeyField fills in field, and a 0 from
  // it means the database has no key.
  int32_t field = DSXlatInputField("*regno", 0, 1);
  int32_t dialog = 0;
  if (field <= 0 && DSKeyField(&field) == 0) {
    dialog = kNoKeyFieldDialog;
  } else if (DSGetFieldParent(field) > 0) {
    dialog = kKeyBelowRootDialog;
  } else {
    int32_t type = DSGetFieldType(field);
    // This way out leaves checkDuplicates untouched, so the caller must set it to 1 beforehand, as
    // ImportTransferFile does.
    if (type == 3 || type == 1) return 1;
    dialog = kBadKeyFieldDialog;
  }
  int32_t result = QELDialogBox(window, dialog, KeyFieldWarningDlgProc);
  // Continuing past the warning gives 1 and turns the duplicate check off; cancelling gives 0 and
  // leaves it on.
  g_options.checkDuplicates = result == 0 ? 1 : 0;
  return result;
}

int32_t ImportSDFileDlgProc(QELEvent* event) {
  QELWindowRecord* dialog = event->record;
  if (event->message == WM_INITDIALOG) {
    QELCheckBox(dialog, kExternalNamesCheck, g_options.externalNamesOnly);
    // The duplicate codes and the date format start afresh whenever the dialog opens, while
    // externalNamesOnly keeps its last setting.
    g_options.structureOption = 1;
    g_options.idOption = 1;
    QELRadioButton(dialog, kFirstIdButton, kLastIdButton, kFirstIdButton + kSkipButtonOffset);
    QELRadioButton(dialog, kFirstStructureButton, kLastStructureButton, kFirstStructureButton + kSkipButtonOffset);
    g_options.dateFormat = DateFormatOfCountry(QELGetCountry());
    // Date codes 0 to 3 match buttons 35 to 38: country 81 gives format 2 and so button 37.
    QELRadioButton(dialog, kFirstDateButton, kLastDateButton, kFirstDateButton + g_options.dateFormat);
    QELSetWindowTitle(dialog, g_options.rdfile ? "Import RDFile" : "Import SDFile");
    if (DSRemote()) {
      QELDisableControl(dialog, kFirstIdButton + kReplaceButtonOffset);
      QELDisableControl(dialog, kFirstStructureButton + kReplaceButtonOffset);
    }
    if (!g_options.rdfile) {
      QELDisableControl(dialog, kFirstIdButton + kSubrecordsButtonOffset);
      QELDisableControl(dialog, kFirstStructureButton + kSubrecordsButtonOffset);
    }
    if (!g_options.checkDuplicates) {
      for (int32_t id = kFirstIdButton; id <= kLastIdButton; ++id) QELDisableControl(dialog, id);
      QELDisableControl(dialog, kIdGroup);
    }
    if (DSStructureFieldAllowsDuplicates() == 0) QELDisableControl(dialog, kFirstStructureButton);
    int32_t key = -1;
    // When updates ignore the key field, the first ID button is selected and the others are
    // disabled. idOption then has to become that button's code, kOptionOfButton[0] = 4, in place
    // of the 1 set above.
    if (!DSRemote() && DSKeyField(&key) && DSIgnoreFieldOnUpdate(key)) {
      QELRadioButton(dialog, kFirstIdButton, kLastIdButton, kFirstIdButton);
      for (int32_t id = kFirstIdButton + 1; id <= kLastIdButton; ++id) QELDisableControl(dialog, id);
      g_options.idOption = 4;
    }
    return 1;
  }
  if (event->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(event->wparam);
  if (id >= kFirstIdButton && id <= kLastIdButton) {
    g_options.idOption = kOptionOfButton[id - kFirstIdButton];
    QELRadioButton(dialog, kFirstIdButton, kLastIdButton, id);
  } else if (id >= kFirstStructureButton && id <= kLastStructureButton) {
    g_options.structureOption = kOptionOfButton[id - kFirstStructureButton];
    QELRadioButton(dialog, kFirstStructureButton, kLastStructureButton, id);
  } else if (id == kExternalNamesCheck) {
    g_options.externalNamesOnly = g_options.externalNamesOnly ? 0 : 1;
    QELCheckBox(dialog, kExternalNamesCheck, g_options.externalNamesOnly);
  } else if (id >= kFirstDateButton && id <= kLastDateButton) {
    g_options.dateFormat = id - kFirstDateButton;
    QELRadioButton(dialog, kFirstDateButton, kLastDateButton, id);
  } else if (id == IDOK) {
    QELEndDialog(dialog, 1);
  } else if (id == IDCANCEL) {
    QELEndDialog(dialog, 0);
  } else {
    return 0;
  }
  return 1;
}

int32_t RunImportOptionsDialog(QELWindowRecord* window) {
  // Both dialogs share one procedure, so their controls must use the same ids; rdfile has to be
  // set before this call.
  return QELDialogBox(window, g_options.rdfile ? kRDOptionsDialog : kSDOptionsDialog, ImportSDFileDlgProc);
}
