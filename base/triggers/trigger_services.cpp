// The routines of this library installed into the form model's services
// and the form windows' hooks.
#include "base/triggers/trigger_services.h"

#include "base/forms/form_services.h"
#include "base/shell/form_window_hooks.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/triggers/database_pl.h"
#include "base/triggers/named_triggers.h"
#include "base/triggers/object_triggers.h"
#include "base/triggers/pl_work_queue.h"
#include "base/triggers/trigger_form_table.h"
#include "pl/host/triggers.h"

namespace {

// Connects the trigger library to the layers below it by filling two tables of function pointers,
// one for the form model and one for the form windows. Most entries point straight at the routine
// that does the work, while the small functions here adapt a signature or add a step. This one
// drops the result of the registration, so the form model isn't told when the table could not
// grow.
void RegisterForm(QELGlobalHandle form) { RegisterTriggerForm(form); }
int32_t CurrentMode() { return GetFormMode(0); }

}  // namespace

// The previous target is put back after the trigger, so a call made while another window is the
// target leaves that target unchanged for its caller.
void InitWindowTriggerCall(QELWindowRecord* window) {
  QELWindowRecord* previous = SetQueueTargetWindow(window);
  pl::FireInitWindowTrigger();
  SetQueueTargetWindow(previous);
}

void InstallBaseTriggerServices() {
  FormServices services;
  services.registerForm = RegisterForm;
  services.unregisterForm = UnregisterTriggerForm;
  services.formOfNumber = GetTriggerFormHandle;
  services.fireObjTrigger = FireObjTrigger;
  services.formMode = CurrentMode;
  // Typed entry opens its editor in the current form window.
  services.formWindow = GetCurFormWindow;
  services.setLastEntry = SetLastEntry;
  services.fireAccessTrigger = FireObjAccessTrigger;
  SetFormServices(&services);

  // The braces zero the structure, so a hook not assigned below would be null and not a stray
  // address.
  FormWindowHooks hooks{};
  hooks.setTriggerForm = SetTriggerForm;
  hooks.unregisterTriggerForm = UnregisterTriggerForm;
  hooks.openFormTrigger = OpenFormTriggerCall;
  hooks.closeFormTrigger = CloseFormTriggerCall;
  hooks.closeDBTrigger = CloseDBTriggerCall;
  hooks.changeWindowTrigger = ChangeWindowTriggerCall;
  hooks.initWindowTrigger = InitWindowTriggerCall;
  hooks.queueTargetWindow = GetQueueTargetWindow;
  hooks.retargetQueueItems = RetargetQueueItems;
  hooks.loadDatabasePL = LoadDatabasePLPrograms;
  hooks.enableDatabasePL = EnableDatabasePLPrograms;
  hooks.unloadDatabasePL = UnloadDatabasePLPrograms;
  InstallFormWindowHooks(&hooks);
}
