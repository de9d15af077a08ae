// Hands the form model and the form windows (libraries below this one) the
// trigger form table, the triggers, the work queue's target and the
// database's PL programs, through the interfaces they read them from.
#pragma once

#include "core/framework/window_table.h"

// Installs them all (the program calls it once at start-up; tests too).
void InstallBaseTriggerServices();

// "InitWindowTrigger" with the window as the queue target.
void InitWindowTriggerCall(QELWindowRecord* window);
