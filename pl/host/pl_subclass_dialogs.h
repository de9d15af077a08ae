// Application dialogs that a PL routine takes over: the trigger
// "SubclassAppDialogTrigger" names an integer function of five integers,
// which then sees every event of the dialog before the application's own
// callback. One dialog at a time.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

namespace pl {

// False while a dialog is taken over; else whether a loaded program defines
// the trigger.
bool CanSubclassAppDialog();
// Accepts an integer function of exactly five integer parameters; false
// while a dialog is taken over.
bool SetAppDialogSubclassProc(const char* routine);
// The callback to run the dialog with, null when the dialog stack is full
// (the take-over is then dropped).
QELEventProc BeginAppDialogSubclass(QELEventProc appCallback);
void EndAppDialogSubclass();
int32_t AppDialogSubclassCallback(QELEvent* event);
int32_t CallAppDialogSubclassProc(int32_t window, int32_t message, int32_t controlId,
                                  int32_t lparam, int32_t wparamLow);

// Gives the dialog engine the PL triggers and the take-over contexts.
void PLInstallDialogHost();

void PLResetAppDialogSubclassForTest();

}  // namespace pl
