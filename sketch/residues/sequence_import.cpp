// Choose Sequence Type and importing a sequence file.
#include "sketch/residues/sequence_import.h"

#include "core/dialogs/dialog_engine.h"
#include "core/files/resource_strings.h"
#include "core/framework/framework_messages.h"
#include "core/framework/input_and_timers.h"
#include "platform/platform.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/undo.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_menu.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/view/window_stack.h"

#include <cstdio>

namespace {

constexpr int32_t kChooseDialog = 2036;
constexpr int32_t kTypeList = 1723;

// Carries the choice from the dialog callback back to ChooseSequenceType; -1 means that no row is
// selected.
int32_t g_chosen = -1;

int32_t ChooseEvent(QELEvent* event) {
  HWND dialog = event->record ? event->record->window : HWND{};
  switch (event->message) {
    case QELM_INITDIALOG: {
      int32_t current = 0, list = 0;
      size_t n = GetSequenceTypes(&current, &list).size();
      // Rows are added in type order and the selected row's number is later used as the type
      // index, so the list has to keep this order.
      for (size_t i = 0; i < n; ++i) {
        char label[128];
        SequenceTypeLabel(static_cast<int32_t>(i), label, sizeof label);
        SendDlgItemMessageA(dialog, kTypeList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
      }
      // OK stays disabled until a row is selected, so confirming goes together with a valid index.
      EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
      return 1;
    }
    case WM_COMMAND: {
      int id = LOWORD(event->wparam), code = HIWORD(event->wparam);
      if (id == kTypeList) {
        auto sel = static_cast<int32_t>(SendDlgItemMessageA(dialog, kTypeList, LB_GETCURSEL, 0, 0));
        // LB_GETCURSEL answers LB_ERR, a negative number, when no row is selected.
        g_chosen = sel >= 0 ? sel : -1;
        EnableWindow(GetDlgItem(dialog, IDOK), g_chosen >= 0);
        if (code == LBN_DBLCLK && g_chosen >= 0) QELEndDialog(event->record, IDOK);
        return 1;
      }
      if (id == IDOK || id == IDCANCEL) {
        QELEndDialog(event->record, id);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace

int32_t ChooseSequenceType() {
  g_chosen = -1;
  int32_t answer = QELDialogBox(GetSketchWindow(), kChooseDialog, ChooseEvent);
  // A row clicked before Cancel leaves its index in g_chosen, so the answer decides whether it
  // counts.
  return answer == IDOK ? g_chosen : -1;
}

int ImportSequenceFile(const char* path) {
  if (!path) return kSequenceImportFailed;
  int32_t type = ChooseSequenceType();
  if (type < 0) return 0;
  if (!ApplySequenceType(type)) return kSequenceImportFailed;
  QELWaitCursor();
  // Stays at failure when there is no window data or no sketch to read into.
  int ok = kSequenceImportFailed;
  if (SketchWindowData* d = LockSketchWindowData()) {
    if (Sketch* s = d->sketch) {
      // Nothing stays selected, inside groups either: the sequence read
      // is what the next command acts on.
      SketchTreeObjOp(s, kOpAndFlags, 0, ~static_cast<intptr_t>(kItemSelected), 1);
      // Taken only after a type was chosen and applied, so a cancelled choice adds no undo step,
      // and before the read, so undo goes back to the sketch without the sequence.
      SaveUndoSnapshot();
      ok = ReadSequenceIntoSketch(s, path) ? 1 : kSequenceImportFailed;
    }
    UnlockSketchWindowData();
  }
  // Runs whether or not the read succeeded, because the type chosen for the file was applied
  // above.
  ApplySequenceType(GetCurrentSequenceType());
  QELResetCursor();
  return ok;
}
