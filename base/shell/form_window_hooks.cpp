// Without PL every trigger lets the action go on and nothing is loaded.
#include "base/shell/form_window_hooks.h"

namespace {

void NoForm(QELGlobalHandle) {}
int32_t GoOnWithForm(const char*, QELGlobalHandle*) { return 1; }
int32_t GoOn(const char*) { return 1; }
void NoChange(int32_t) {}
void NoWindow(QELWindowRecord*) {}
QELWindowRecord* NoTarget() { return nullptr; }
void Nothing() {}

// Filled by position, so the order must match the fields of FormWindowHooks. The triggers that ask
// for permission answer 1, meaning go on.
constexpr FormWindowHooks kDefaults = {
    NoForm, NoForm, GoOnWithForm, GoOn, GoOn, NoChange, NoWindow, NoTarget, NoWindow, NoWindow,
    NoChange, Nothing,
};

FormWindowHooks& Hooks() {
  static FormWindowHooks hooks = kDefaults;
  return hooks;
}

// A null entry falls back to its default, which keeps each slot callable.
template <typename F>
void Take(F& slot, F given, F fallback) {
  slot = given != nullptr ? given : fallback;
}

}  // namespace

// Null restores all defaults. A partly filled table resets the entries it leaves null; it does not
// keep those installed earlier.
void InstallFormWindowHooks(const FormWindowHooks* hooks) {
  FormWindowHooks& h = Hooks();
  if (hooks == nullptr) {
    h = kDefaults;
    return;
  }
  Take(h.setTriggerForm, hooks->setTriggerForm, kDefaults.setTriggerForm);
  Take(h.unregisterTriggerForm, hooks->unregisterTriggerForm, kDefaults.unregisterTriggerForm);
  Take(h.openFormTrigger, hooks->openFormTrigger, kDefaults.openFormTrigger);
  Take(h.closeFormTrigger, hooks->closeFormTrigger, kDefaults.closeFormTrigger);
  Take(h.closeDBTrigger, hooks->closeDBTrigger, kDefaults.closeDBTrigger);
  Take(h.changeWindowTrigger, hooks->changeWindowTrigger, kDefaults.changeWindowTrigger);
  Take(h.initWindowTrigger, hooks->initWindowTrigger, kDefaults.initWindowTrigger);
  Take(h.queueTargetWindow, hooks->queueTargetWindow, kDefaults.queueTargetWindow);
  Take(h.retargetQueueItems, hooks->retargetQueueItems, kDefaults.retargetQueueItems);
  Take(h.loadDatabasePL, hooks->loadDatabasePL, kDefaults.loadDatabasePL);
  Take(h.enableDatabasePL, hooks->enableDatabasePL, kDefaults.enableDatabasePL);
  Take(h.unloadDatabasePL, hooks->unloadDatabasePL, kDefaults.unloadDatabasePL);
}

const FormWindowHooks& FormWindowHooksInUse() { return Hooks(); }
