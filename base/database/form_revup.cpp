// RevupForms: every stored form is shown in the new window and stored
// again in the current pack format, then the default form is shown.
#include "base/database/form_revup.h"

#include "base/database/form_scaling.h"
#include "base/forms/form_pack.h"
#include "base/forms/form_record.h"
#include "base/shell/form_store.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_utils.h"
#include "platform/platform.h"
#include "core/memory/global_handle.h"
#include "core/memory/small_alloc.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

#include <cstring>

namespace {

// Takes a database whose forms were stored by an older version through one pass. RevupForms
// decides whether there is anything to do, runs RestoreFormsInCurrentFormat, then shows the
// default form and drops the old preference object. For each form the loop unpacks, shows, offers
// scaling through OfferFormUpgrade, packs and stores under the same object number. The dialog
// procedure talks to the loop only through the shared state behind Revup(), so the loop clears the
// "all" flags before and after its run.
constexpr int32_t kMsgReadOnlyRevup = 5249;
constexpr int32_t kPrefObjectType = 999;
constexpr int32_t kFormUpgradeDialog = 4557;
constexpr int32_t kFitFontsBox = 20;
constexpr int32_t kScaleDownBox = 21;
constexpr int32_t kSkipAllButton = 50;
constexpr int32_t kScaleAllButton = 51;
constexpr int32_t kOldPackVersion = 1;
constexpr int32_t kScaleOperation = 51;

// One instance lives for the whole program. inLoop, scaleAll and skipAll belong to a single run of
// the loop, while inProgress spans the whole of RevupForms.
struct RevupState {
  int32_t inProgress = 0;
  int32_t inLoop = 0;
  int32_t scaleAll = 0;
  int32_t skipAll = 0;
  int32_t fitFonts = 1;   // kept between runs
  int32_t scaleDown = 0;  // kept between runs
};

RevupState& Revup() {
  static RevupState state;
  return state;
}

void EnableItem(QELWindowRecord* dialog, int32_t id, bool on) {
  if (HWND item = GetDlgItem(dialog->window, id)) EnableWindow(item, on ? TRUE : FALSE);
}

// OK needs at least one option ticked, since otherwise there would be nothing to scale. The two
// "all" buttons work only inside the loop, which is what clears their flags again.
void UpdateUpgradeButtons(QELWindowRecord* dialog) {
  RevupState& r = Revup();
  bool any = r.fitFonts || r.scaleDown;
  EnableItem(dialog, kScaleAllButton, r.inLoop && any);
  EnableItem(dialog, kSkipAllButton, r.inLoop != 0);
  EnableItem(dialog, IDOK, any);
}

}  // namespace

int32_t IsFormRevupInProgress() { return Revup().inProgress; }

// Ends with 1 to scale the form on show and 0 to leave it. Skip All also ends with 0, so that form
// is stored unscaled and the loop then stops at its condition.
int32_t FormUpgradeDlgProc(QELEvent* event) {
  RevupState& r = Revup();
  if (event->message == WM_INITDIALOG) {
    QELCheckBox(event->record, kFitFontsBox, r.fitFonts);
    QELCheckBox(event->record, kScaleDownBox, r.scaleDown);
    UpdateUpgradeButtons(event->record);
    return 1;
  }
  if (event->message != WM_COMMAND) return 0;
  switch (LOWORD(event->wparam)) {
    case kFitFontsBox:
      r.fitFonts = !r.fitFonts;
      QELCheckBox(event->record, kFitFontsBox, r.fitFonts);
      UpdateUpgradeButtons(event->record);
      return 1;
    case kScaleDownBox:
      r.scaleDown = !r.scaleDown;
      QELCheckBox(event->record, kScaleDownBox, r.scaleDown);
      UpdateUpgradeButtons(event->record);
      return 1;
    case IDOK: QELEndDialog(event->record, 1); return 1;
    case IDCANCEL: QELEndDialog(event->record, 0); return 1;
    case kSkipAllButton:
      r.skipAll = 1;
      QELEndDialog(event->record, 0);
      return 1;
    case kScaleAllButton:
      r.scaleAll = 1;
      QELEndDialog(event->record, 1);
      return 1;
    default: return 0;
  }
}

int32_t OfferFormUpgrade(QELWindowRecord* window, QELGlobalHandle form) {
  FormRecord* record = static_cast<FormRecord*>(QELGlobalLock(form));
  // A record that cannot be locked counts as version 0 and is therefore never offered for scaling.
  int32_t version = record != nullptr ? record->version : 0;
  if (record != nullptr) QELGlobalUnlock(form);
  if (version != kOldPackVersion) return 0;
  QELUpdateWindow(window);
  // Once Scale All was chosen the dialog is no longer run, and the options ticked at that moment
  // apply to the remaining forms.
  if (!Revup().scaleAll && QELDialogBox(window, kFormUpgradeDialog, FormUpgradeDlgProc) == 0) return 0;
  int32_t code = FormScaleCode(Revup().scaleDown, Revup().fitFonts);
  // Invalidated before and after the walk, because scaling can change the area the form covers and
  // both the old and the new one need painting.
  InvalidateFormArea(form);
  DoFormObjsByHandle(form, kScaleOperation, 0, &code);
  InvalidateFormArea(form);
  return 1;
}

int32_t RestoreFormsInCurrentFormat(QELWindowRecord* window) {
  FormWindowRecord* record = PushFormWindow(window);
  if (record == nullptr) {
    // The failed push is still matched by a pop, here and in RevupForms.
    PopFormWindow(nullptr);
    return 0;
  }
  int32_t flags = 0;
  int32_t type = 0;
  char name[32] = {};
  bool allStored = true;
  RevupState& r = Revup();
  r.scaleAll = r.skipAll = 0;
  r.inLoop = 1;
  // skipAll is tested before the next object is read, so a Skip All takes effect after the current
  // form was stored.
  for (int32_t number = 0; !r.skipAll && DSGetObjInfo(number, &flags, &type, name, 26); ++number) {
    if (type != kFormObjectType) continue;
    int32_t size = 0;
    QELGlobalHandle bytes = DSGetObjHandle(number, &size);
    if (bytes == 0) continue;
    QELGlobalHandle form = UnpackFormFromBuffer(QELGlobalLock(bytes), size);
    QELGlobalUnlock(bytes);
    qelGlobalFree(bytes);
    // A form that cannot be read is skipped; it stays as it was.
    if (form == 0) continue;
    // The form is freed here only when the window did not take it.
    if (!ShowFormInWindow(window, record, form, name, 0)) {
      FreeForm(form);
      continue;
    }
    OfferFormUpgrade(window, form);
    QELUpdateWindow(window);
    int32_t length = 0;
    uint8_t* packed = PackFormToBuffer(form, &length);
    // A form that cannot be packed is passed over and does not change the result; only a failed
    // store does.
    if (packed == nullptr) continue;
    int32_t stored = DSUpdateObj(number, 0, packed, length, nullptr);
    // Freed before the result is looked at, so the failing path releases the buffer too.
    qelfree(packed);
    if (!stored) {
      allStored = false;
      break;
    }
  }
  // A scaleAll left set would make a later OfferFormUpgrade scale without asking.
  r.inLoop = r.scaleAll = r.skipAll = 0;
  PopFormWindow(record);
  return allStored ? 1 : 0;
}

void RevupForms(QELWindowRecord* window) {
  if (window == nullptr) return;
  FormWindowRecord* record = PushFormWindow(window);
  if (record == nullptr) {
    PopFormWindow(nullptr);
    return;
  }
  // The layer keeps no separate pending mark: an open that upgraded the
  // file is what leaves forms to store again.
  bool pending = DSGetOriginalVersion() != DSGetVersion();
  // Set ahead of the checks, so each way out below has to clear it again.
  Revup().inProgress = pending ? 1 : 0;
  if (DSDBIsDuplicateOpen() || !pending) {
    PopFormWindow(record);
    Revup().inProgress = 0;
    return;
  }
  if (!DSLocalFileIsWriteable()) {
    QELErrorWindow(window, kMsgReadOnlyRevup, nullptr, nullptr);
    PopFormWindow(record);
    Revup().inProgress = 0;
    return;
  }
  // Popped here because the loop pushes a record of its own.
  PopFormWindow(record);
  // The user judges each form at full size.
  ShowWindow(QELGetFrameHandle(), SW_MAXIMIZE);
  ShowWindow(window->window, SW_MAXIMIZE);
  RestoreFormsInCurrentFormat(window);
  record = PushFormWindow(window);
  char formName[32] = {};
  // Without a record the default form is not shown, but the preference object is still deleted
  // below.
  if (record != nullptr && DSGetDefaultFormName(formName) && formName[0] != '\0') {
    QELGlobalHandle form = LoadFormByName(formName);
    if (form != 0 && !ShowFormInWindow(window, record, form, formName, 1)) FreeForm(form);
  }
  // The old form preferences go with the upgrade, default form or not.
  int32_t pref = DSGetObjNumberFromName(kPrefObjectType, "PREF");
  if (pref >= 0) DSDeleteObj(pref);
  PopFormWindow(record);
  Revup().inProgress = 0;
}
