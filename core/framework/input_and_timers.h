// Cursors, the mouse position and mouse messages for tracking loops, the
// Esc check of long operations, waiting and window timers.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// Cursors.
void qelLoadFrameworkCursors(HINSTANCE instance);
void QELWaitCursor();
// The wait cursor turned on by one frame (long operations call it as they
// go); the frames shown so far.
void AnimateWaitCursor();
int32_t QELWaitCursorFrame();
void QELSetCursor(HCURSOR cursor);
void QELResetCursor();
void QELCrossCursor();
void QELIBeamCursor();
HCURSOR QELLoadCursor(int32_t id);
void QELDestroyCursor(HCURSOR cursor);
int QELAllowCursorChanges(int allowed);

// Mouse and keyboard.
void QELGetMousePos(POINT* point);
uint32_t QELGetMouseMessage(POINT* point);
// The MK_ bits (Shift 0x4, Ctrl 0x8, buttons) that the last mouse message
// taken by QELGetMouseMessage carried.
uint32_t QELGetMouseKeys();
uint32_t qelPeekMouseMessage(POINT* point, HWND hwnd);
int QELTestDblClick();
int QELUserInterrupt();
void QELSetInterrupt();
int QELInterruptPending();

// Waiting and timers.
void QELYield(int32_t ms);
// The message that ended the last QELYield.
const MSG& qelLastYieldMessage();
void QELNoYield(int32_t ms);
void QELMessageBeep(UINT type);
UINT_PTR QELActivateTimer(QELWindowRecord* record, int32_t ms, TIMERPROC proc);
int32_t QELDeactivateTimer(QELWindowRecord* record, UINT_PTR id);
