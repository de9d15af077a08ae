// The end of a run that never closed its windows one by one (a headless
// run ends when nothing is left to do): what each window holds is freed.
#include "base/forms/form_record.h"
#include "base/link/form_topics.h"
#include "base/shell/form_window_hooks.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_window_state.h"
#include "base/shell/form_windows.h"
#include "core/framework/window_ops.h"
#include "vokalib/ds/ds_session.h"

void DiscardFormWindows() {
  const FormWindowHooks& hooks = FormWindowHooksInUse();
  while (GetFormWindowEntryDB(0) != -1) {
    int32_t databaseId = GetFormWindowEntryDB(0);
    QELWindowRecord* window = GetFormWindowEntryWindow(0);
    RemoveFormWindowEntry(databaseId);
    QELGlobalHandle handle = GetFormWindowRecordHandle(window);
    auto* record = handle != 0 ? static_cast<FormWindowRecord*>(QELGlobalLock(handle)) : nullptr;
    if (record == nullptr) continue;
    if (record->databaseId >= 0) DSClose(record->databaseId);
    ReleaseTopicName(record->ddeTopic);
    if (record->undoForm != 0) FreeForm(record->undoForm);
    hooks.unregisterTriggerForm(record->form);
    FreeForm(record->form);
    QELGlobalUnlock(handle);
    qelGlobalFree(handle);
    QELSetWindowData(window, 0, kFormWindowDataSlot);
  }
  FormWindows() = FormWindowState();
  SetCurFormWindow(nullptr);
  SetCurForm(0);
}
