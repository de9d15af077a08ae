// The dialogs of saving and restoring queries.
#include "base/query/query_dialogs.h"

#include "base/query/query_save.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_objects.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Runs the dialogs that name a query to be saved and that ask what to do with one being restored.
// Each public function parks its argument in a file-level pointer, runs the dialog and clears the
// pointer, because the dialog procedures receive just an event. SaveQueryOk writes the choice
// after its checks have passed, and the restore procedures answer through the dialog's result
// code. Both restore dialogs share one procedure, which gives the same button a different result
// in each.
enum : int32_t {
  kSaveQueryDialog = 4533,
  kRestoreErrorDialog = 4545,
  kRestoreOptionsDialog = 4546,
  kDescriptionEdit = 16,
  kNameEdit = 20,
  kCurrentRadio = 21,
  kLastRadio = 22,
  kPermanentCheck = 23,
  kReadOnlyCheck = 24,
  kQueryBuilderButton = 10,
  // The same number as kNameEdit, but in another dialog, so the two do not clash.
  kItemList = 20,
  kNameMax = 12,
  kDescriptionMax = 40,
};

// Set while the Save Query dialog runs and null otherwise; g_record does the same for the two
// restore dialogs.
SaveQueryChoice* g_choice = nullptr;
const QueryRecord* g_record = nullptr;

// A text of nothing but blanks and tabs gives an empty string, which also spares the substr below
// a position of npos.
std::string Trimmed(const char* text) {
  std::string s(text);
  size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// Each refusal returns 0 without ending the dialog, so the user can correct the entry.
int32_t SaveQueryOk(QELWindowRecord* d) {
  char typed[kNameMax + 2] = "";
  QELGetDlgItemText(d, kNameEdit, typed, kNameMax + 1);
  std::string name = Trimmed(typed);
  if (name.empty()) return 0;
  if (name.size() > kNameMax) {
    char limit[8];
    std::snprintf(limit, sizeof limit, "%d", kNameMax);
    QELErrorWindow(d, 5501, limit, nullptr);
    return 0;
  }
  char kept[kNameMax + 1] = "";
  std::memcpy(kept, typed, kNameMax);
  // Names beginning with an underscore are refused here, before the lookup of existing objects.
  if (!kept[0] || kept[0] == '_') {
    QELErrorWindow(d, 5298, kept, nullptr);
    return 0;
  }
  int32_t existing = DSGetObjNumberFromName(kQueryObjectType, kept);
  // The lock is tested before the question about replacing, so the user is not asked about a query
  // that may not be replaced.
  if (existing >= 0 && DSGetObjLock(existing)) {
    QELErrorWindow(d, 5631, kept, nullptr);
    return 0;
  }
  // A name in use by an unlocked query needs a Yes; No goes back to the dialog with the entries
  // kept.
  if (existing >= 0 && !QELYesNo(d, 5145, kept, nullptr)) return 0;
  // From here on nothing can refuse, so the choice is filled in one go. Until then its name stays
  // empty, which SaveQueryDialog relies on.
  std::snprintf(g_choice->name, sizeof g_choice->name, "%s", kept);
  QELGetDlgItemText(d, kDescriptionEdit, g_choice->description, kDescriptionMax + 1);
  g_choice->permanent = QELIsCheckBoxChecked(d, kPermanentCheck);
  g_choice->readOnly = QELIsCheckBoxChecked(d, kReadOnlyCheck);
  g_choice->kind = QELIsCheckBoxChecked(d, kLastRadio) ? kSaveLastQuery : kSaveCurrentQuery;
  QELEndDialog(d, 1);
  return 1;
}

int32_t SaveQueryDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  switch (e->message) {
    case WM_INITDIALOG:
      QELSetDlgItemText2(d, kNameEdit, "");
      QELSetDlgItemText2(d, kDescriptionEdit, "");
      QELRadioButton(d, kCurrentRadio, kLastRadio, kCurrentRadio);
      QELCheckBox(d, kPermanentCheck, 1);
      QELCheckBox(d, kReadOnlyCheck, 0);
      return 1;
    case WM_COMMAND: {
      int32_t id = LOWORD(e->wparam);
      int32_t code = HIWORD(e->wparam);
      if (id == kNameEdit && code == EN_CHANGE) return QELCheckItemLength(d, kNameEdit, kNameMax);
      if (id == kDescriptionEdit && code == EN_CHANGE) return QELCheckItemLength(d, kDescriptionEdit, kDescriptionMax);
      if (id == kCurrentRadio || id == kLastRadio) {
        QELRadioButton(d, kCurrentRadio, kLastRadio, id);
        return 1;
      }
      if (id == kPermanentCheck || id == kReadOnlyCheck) {
        // The box does not switch itself, so the click is turned into the opposite of its present
        // state.
        QELCheckBox(d, id, !QELIsCheckBoxChecked(d, id));
        return 1;
      }
      // Reports the command as handled even when SaveQueryOk refused; the dialog ending, not this
      // value, tells success.
      if (id == IDOK) return SaveQueryOk(d), 1;
      if (id == IDCANCEL) {
        QELEndDialog(d, 0);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

// Tables take one line with the paths of their columns, such as "Table: A B" for columns A and B.
// Items whose box or table could not be made are left out.
void FillItemList(QELWindowRecord* d) {
  for (int32_t i = 0; g_record && i < g_record->count; ++i) {
    const QueryItem& item = g_record->items[i];
    if (item.kind == kQueryItemBox && item.box) {
      QELLBoxAddString(d, kItemList, (std::string("Box: ") + item.box->path).c_str());
    } else if (item.kind == kQueryItemTable && item.table) {
      std::string line = "Table:";
      for (int32_t c = 0; c < item.table->columnCount; ++c) line += std::string(" ") + item.table->columns[c].path;
      QELLBoxAddString(d, kItemList, line.c_str());
    }
  }
  QELLBoxSetCurrent(d, kItemList, 0);
}

// With options set, OK ends with 1 and the Query Builder button with 2; without it, OK ends with 0
// and the button with 1. Cancel gives 0 in both.
int32_t RestoreDlgProc(QELEvent* e, bool options) {
  QELWindowRecord* d = e->record;
  switch (e->message) {
    case WM_INITDIALOG:
      if (!options) FillItemList(d);
      // The button needs a text to hand over, so it is switched off for a record without one.
      QELToggleControl(d, kQueryBuilderButton, g_record && g_record->text ? 1 : 0);
      return 1;
    case WM_COMMAND: {
      int32_t id = LOWORD(e->wparam);
      if (id == IDOK) {
        QELEndDialog(d, options ? 1 : 0);
      } else if (id == IDCANCEL) {
        QELEndDialog(d, 0);
      } else if (id == kQueryBuilderButton) {
        QELEndDialog(d, options ? 2 : 1);
      } else {
        return 0;
      }
      return 1;
    }
    default:
      return 0;
  }
}

int32_t RestoreErrorDlgProc(QELEvent* e) { return RestoreDlgProc(e, false); }
int32_t RestoreOptionsDlgProc(QELEvent* e) { return RestoreDlgProc(e, true); }

}  // namespace

int32_t SaveQueryDialog(QELWindowRecord* window, SaveQueryChoice* choice) {
  *choice = SaveQueryChoice{};
  g_choice = choice;
  int32_t answer = QELDialogBox(window, kSaveQueryDialog, SaveQueryDlgProc);
  g_choice = nullptr;
  // Asks for a name besides the answer, so a result of 1 promises a filled choice.
  return answer == 1 && choice->name[0] ? 1 : 0;
}

int32_t RestoreErrorDialog(QELWindowRecord* window, const QueryRecord* record) {
  g_record = record;
  int32_t answer = QELDialogBox(window, kRestoreErrorDialog, RestoreErrorDlgProc);
  g_record = nullptr;
  return answer == 1 ? 1 : 0;
}

int32_t RestoreOptionsDialog(QELWindowRecord* window, const QueryRecord* record) {
  g_record = record;
  int32_t answer = QELDialogBox(window, kRestoreOptionsDialog, RestoreOptionsDlgProc);
  g_record = nullptr;
  // Other results of QELDialogBox are turned into 0 and so count as Cancel.
  return answer == 1 || answer == 2 ? answer : 0;
}
