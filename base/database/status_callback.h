// The program's answers to the data-source layer's status reports: the
// status window, progress in the form window's status line, interrupt
// polling, passwords, questions and the dialogs of the status reports.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// The callback DSInit registers: codes 1 to 54, any other answers 0.
int32_t DSStatusCallback(int32_t code, int32_t value, int32_t third);
// Ends the status window when one is open.
void CloseStatusDialog();
// The interrupt flag, cleared.
int32_t TakeUserInterrupt();
// Set only around the redisplay of the current record during a search.
void SetSearchRedisplay(int32_t flag);
int32_t IsSearchRedisplay();
// Event callback of the status windows 4520 and 183: Cancel and Escape
// cannot close them.
int32_t DatabaseStatusDlgProc(QELEvent* event);
// The status window, null when none is open.
QELWindowRecord* StatusDialogForTest();
// Set while the Host Errors dialog runs: the form window ignores keys.
int32_t IsHostErrorsDialogUp();
// While Configure Database runs a password typed once is reused for every
// later request; turning it off wipes the kept password.
void SetPasswordReuse(int32_t on);
// The check flag status 49 keeps for status 48 (1 at start).
int32_t CheckEmbeddedPLFlagForTest();
