// Small window, rectangle and input utilities used in place of direct
// platform calls: rectangle arithmetic on program rectangles (inclusive),
// key states, cursor display, window placement, colours, debugger output,
// double-click timing and the start-up flags of the database link.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

void QELInsetRect(RECT* rect, int32_t dx, int32_t dy);
void QELOffsetRect(RECT* rect, int32_t dx, int32_t dy);
int QELIntersectRect(RECT* destination, const RECT* a, const RECT* b);
int QELEqualRect(const RECT* a, const RECT* b);
int QELPtInRect(POINT point, const RECT* rect);
int32_t QELScrollBarWidth();
int32_t QELScrollBarHeight();
void QELValidateRect(QELWindowRecord* record, const RECT* rect);
void QELUpdateWindow(QELWindowRecord* record);
void QELHideCursor();
void QELShowCursor();
int32_t QELAltKey();
int32_t QELCtrlKey();
int32_t QELShiftKey();
void QELGetWindowSize(QELWindowRecord* record, RECT* rect);
void QELSetWindowSize(QELWindowRecord* record, const RECT* rect);
int QELColorsEqual(const COLORREF* a, const COLORREF* b);
void QELDebugOutput(const char* text);
int qelWithinDoubleClickTime();
int QELStartedForDDE();
void QELSetDDEWindowMade(int32_t value);
int32_t QELGetDDEWindowMade();
