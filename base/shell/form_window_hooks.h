// What the form windows ask of the PL triggers and the PL programs of a
// database. The program installs the real ones at start-up; without them a
// trigger lets every action go on and no database PL is loaded.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormWindowHooks {
  // The trigger form table: the form shown and current (null: none).
  void (*setTriggerForm)(QELGlobalHandle form);
  void (*unregisterTriggerForm)(QELGlobalHandle form);
  // Named triggers: 1 lets the action go on. The open-form trigger may
  // replace the form.
  int32_t (*openFormTrigger)(const char* name, QELGlobalHandle* form);
  int32_t (*closeFormTrigger)(const char* name);
  int32_t (*closeDBTrigger)(const char* name);
  void (*changeWindowTrigger)(int32_t activated);
  // "InitWindowTrigger" with the window as queue target.
  void (*initWindowTrigger)(QELWindowRecord* window);
  // The PL work queue's target window (null when none is set) and the
  // retargeting of items that named a closing window.
  QELWindowRecord* (*queueTargetWindow)();
  void (*retargetQueueItems)(QELWindowRecord* window);
  // The PL programs of the database current now: loaded at set-up,
  // enabled or disabled as its window is (de)activated, unloaded at close.
  void (*loadDatabasePL)(QELWindowRecord* window);
  void (*enableDatabasePL)(int32_t enable);
  void (*unloadDatabasePL)();
};

// Installs the hooks (null entries keep the default); null restores all
// defaults.
void InstallFormWindowHooks(const FormWindowHooks* hooks);
const FormWindowHooks& FormWindowHooksInUse();
