/*
 * Checks a sketch for its intended use before a transfer or save, asks the user about what was
 * found and reports whether to stop. The findings come from the existing inspector state or,
 * without one, from temporary settings; they are reduced to an error or warning flag, and the flag
 * chooses the question dialog. The dialog procedure passes its answer back through a file-level
 * variable that is reset before each question. An error stops the operation whatever the answer, a
 * warning unless the answer is to continue.
 */
#include "sketch/chem/dialogs/inspector_transfer.h"

#include "core/dialogs/dialog_engine.h"
#include "core/framework/window_ops.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/window_stack.h"

namespace {

int32_t g_answer = 0;

enum : int32_t {
  kErrorTransferDialog = 2073,
  kWarningTransferOpenDialog = 2074,
  kWarningTransferClosedDialog = 2075,
  kErrorSaveDialog = 2076,
  kWarningSaveOpenDialog = 2077,
  kWarningSaveClosedDialog = 2078,
  kShowFindingsButton = 1000,
  kContinueButton = 1002,
};

bool SwitchOn(uint32_t switches, int k) { return (switches >> k) & 1u; }

}  // namespace

void DecideTransferWarning(TransferDecision* decision, const InspectorMasks* m) {
  if (!decision) return;
  decision->errorFound = decision->warningFound = 0;
  if (!m) return;
  // An error ends the decision here, so errorFound and warningFound are never both set.
  if (m->error) {
    decision->errorFound = 1;
    return;
  }
  SkDrawSettings* settings = GetDrawSettings();
  // Without settings the default 0x3FFF turns on switches 0 to 13, which covers each switch tested
  // here.
  uint32_t sw = settings ? settings->inspectorSwitches : 0x3FFF;
  if (SwitchOn(sw, 11) && (m->format & 0x1FFFFFu)) {
    decision->warningFound = 1;
    return;
  }
  // Each row pairs a switch number with the warning bits it governs. A warning mask of 0x30 meets
  // only the row {4, 0x1F0}, so it warns when bit 4 of the switches is set. Switch 7 governs two
  // separate bits.
  const struct {
    int sw;
    uint32_t bits;
  } rows[] = {{0, 0x1},     {1, 0x2},    {2, 0x4},     {3, 0x8},   {4, 0x1F0},    {7, 0x800},  {8, 0x1000},
              {10, 0x2000}, {9, 0x4000}, {5, 0x200},   {6, 0x400}, {12, 0x38000}, {7, 0x40000}};
  for (const auto& r : rows)
    if ((m->warning & r.bits) && SwitchOn(sw, r.sw)) decision->warningFound = 1;
}

int32_t TransferQuestionProc(QELEvent* ev) {
  if (!ev || ev->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(ev->wparam);
  if (id == IDOK || id == kShowFindingsButton) g_answer = kTransferShowFindings;
  else if (id == IDCANCEL) g_answer = kTransferCancel;
  else if (id == kContinueButton) g_answer = kTransferContinue;
  QELEndDialog(ev->record, id);
  return 1;
}

void AskTransferQuestion(TransferDecision* decision, int toDatabase) {
  if (!decision) return;
  // The preset answer stands when neither flag is set and no dialog runs.
  g_answer = kTransferContinue;
  int32_t dialog = 0;
  bool open = GetInspectorState() != nullptr;
  if (decision->errorFound) dialog = toDatabase ? kErrorTransferDialog : kErrorSaveDialog;
  else if (decision->warningFound && open) dialog = toDatabase ? kWarningTransferOpenDialog : kWarningSaveOpenDialog;
  else if (decision->warningFound) dialog = toDatabase ? kWarningTransferClosedDialog : kWarningSaveClosedDialog;
  if (dialog) QELDialogBox(GetSketchWindow(), dialog, TransferQuestionProc);
  decision->answer = g_answer;
}

int CheckSketchBeforeTransfer(SketchWindowData* w, int32_t use, int transfer) {
  if (!w || !w->sketch || (transfer && w->transferMode == 2) || use < 7169 || use > 7180) return 0;
  // The use, not the transfer argument, picks the wording: 7169 to 7176 give the database dialogs,
  // 7177 to 7180 the save dialogs.
  int toDatabase = use < 7177 ? 1 : 0;
  InspectorState* st = GetInspectorState();
  InspectorSettings* own = nullptr;
  InspectorMasks masks{};
  if (st) {
    SetInspectorUse(st, use);
    SetInspectorCheckSelected(st, transfer ? 0 : 1);
    if (!transfer) SetSuppressInspectorDisplay(1);
    SetInspectorRecheck(st->settings, 1);
    // SendMessageA returns after the dialog has handled the command, so display is suppressed
    // throughout and the masks are copied afterwards.
    if (st->dialog && st->dialog->window)
      SendMessageA(st->dialog->window, WM_COMMAND, static_cast<WPARAM>(use), 0);
    SetSuppressInspectorDisplay(0);
    if (st->settings) masks = st->settings->masks;
  } else {
    own = NewInspectorSettingsFor(w->sketch);
    if (!own) return 0;
    SetInspectorTarget(own, use);
    SetInspectorTargetIndex(own, FindTargetIndex(use));
    RunInspectorChecks(own, use, 1 - transfer);
    SetInspectorRecheck(own, 0);
    masks = own->masks;
  }
  TransferDecision decision{};
  DecideTransferWarning(&decision, &masks);
  AskTransferQuestion(&decision, toDatabase);
  bool stop = decision.errorFound || (decision.warningFound && decision.answer != kTransferContinue);
  bool show = decision.errorFound || (decision.warningFound && decision.answer == kTransferShowFindings);
  if (show) {
    if (st && st->dialog) {
      QELMakeWindowActive(st->dialog);
    } else if (!st) {
      st = NewInspectorStateFrom(own);
      SetInspectorState(st);
      w->inspectorUse = use;
      if (st && OpenInspectorDialog(st, InspectorTemplateId())) SetInspectorCheckSelected(st, 1 - transfer);
    }
  }
  // The state may have been created just above. After a cancelled warning without an inspector it
  // is still null, and nothing is shown.
  if (stop && st) {
    ShowInspectorResults(st, st->dialog);
    if (st->explanationShown && st->dialog && st->dialog->window)
      SendMessageA(st->dialog->window, kInspectorExplainMessage, 0, 0);
  } else if (st && !transfer) {
    // A save that goes on ran the open inspector's checks without showing
    // them: its findings show now, or it would say "Working..." until the
    // next check. The selection the save writes stays as it is.
    ShowInspectorResults(st, st->dialog, false);
  }
  FreeInspectorSettings(own);
  return stop ? 1 : 0;
}
