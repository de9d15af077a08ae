// The current form window and the nesting of work on form windows. Every
// operation on a form brackets itself with PushFormWindow and
// PopFormWindow; the drawing target, the locked-form count, the database
// stack of the data-source layer, the ruler and status line stacks and the
// PL form stack move together.
#pragma once

#include "base/shell/form_window_record.h"

#include <cstdint>

// The window's record, locked, with the window the drawing target and its
// database current; null when the window has no record (the window stays
// the drawing target and PopFormWindow(null) ends that). A null window is
// the master window.
FormWindowRecord* PushFormWindow(QELWindowRecord* window);
// Undoes exactly what the matching push did; null pops only the target.
void PopFormWindow(FormWindowRecord* record);

// The pair handed to the PL layer: a window the running host operation
// already holds is lent again without a second lock.
FormWindowRecord* PLGetFormWindow(QELWindowRecord* window);
void PLReleaseFormWindow(FormWindowRecord* record);

// The PL form stack: at most 101 entries. A push onto a full stack is
// counted, and its pop only takes the count back.
constexpr int32_t kPLFormStackSize = 101;
int32_t GetPLFormStackDepthForTest();     // entries held
int32_t GetPLFormStackOverflowForTest();  // pushes counted beyond the last entry

void SetCurFormWindow(QELWindowRecord* window);
QELWindowRecord* GetCurFormWindow();
QELGlobalHandle GetCurForm();
void SetCurForm(QELGlobalHandle form);
// The queue target window when set, else the current form window when it
// has a record, else the active window.
QELWindowRecord* GetTargetFormWindow();
// The window's record handle (its data slot 0), 0 when none.
QELGlobalHandle GetFormWindowRecordHandle(QELWindowRecord* window);

// Records locked through PushFormWindow and not yet popped.
int32_t GetLockedFormCount();
void SetLockedFormCount(int32_t count);
