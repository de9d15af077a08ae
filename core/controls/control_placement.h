// Showing, moving, sizing and destroying the controls of a window.
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"

#include <cstdint>

void QELToggleShowControl(QELWindowRecord* record, int32_t id, int show);
// Moves and sizes the control to the rectangle (dialog client
// coordinates); 0 for a null record or a missing control.
int32_t QELSetDlgItemRect(QELWindowRecord* record, int32_t id, const RECT* rect, int repaint);
// Moves the control, keeping its size and z-order.
void QELSetDlgItemPos(QELWindowRecord* record, int32_t id, int32_t x, int32_t y);
// Moves the control by dx and dy in virtual units; 0 when it is missing.
int32_t QELOffsetDlgItem(QELWindowRecord* record, int32_t id, int32_t dx, int32_t dy, int repaint);
int32_t qelHasDlgItem(QELWindowRecord* record, int32_t id);
void QELDestroyDlgItem(QELWindowRecord* record, int32_t id);
// Destroys the control (with id -1: the record's own window), repaints its
// former area of the parent and gives the parent the focus.
void QELDestroyControl(QELWindowRecord* record, int32_t id);
// 1 when the control is at least as wide as the text drawn in its font.
int32_t QELTextFitsControl(QELWindowRecord* record, int32_t id, const char* text);
