// Edit selections, the focus and the default button of framework dialogs,
// and the few item calls that take the dialog's window itself.
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"

#include <cstdint>

// Sets the control's window text as it is (no number conversion).
void QELSetControlText(QELWindowRecord* record, int32_t id, const char* text);

// Each gives the control the focus first.
void QELSetDlgItemTextSelect(QELWindowRecord* record, int32_t id);
void QELSetDlgItemTextSelectRange(QELWindowRecord* record, int32_t id, int32_t start, int32_t end);
void QELGetDlgItemTextSelectRange(QELWindowRecord* record, int32_t id, int32_t* start,
                                  int32_t* end);
void QELDeleteDlgItemTextSelect(QELWindowRecord* record, int32_t id);
void QELSetDlgItemFocus(QELWindowRecord* record, int32_t id);

// Limits the edit control to max characters; 1 when its first line
// already holds max or more.
int32_t QELCheckItemLength(QELWindowRecord* record, int32_t id, int32_t max);

// At most three characters of the item's text (buffer of four bytes).
void QELGetDlgItemShortText(HWND dialog, int32_t id, char* buffer);
void QELSendDlgItemText(HWND dialog, int32_t id, const char* text);
// Enables the control and invalidates its area in the dialog, without
// erasing.
void QELEnableDlgItemArea(HWND dialog, int32_t id);

// Makes id the dialog's default button; the former one becomes a plain
// push button.
void QELSetDlgItemDefPushButton(QELWindowRecord* record, int32_t id);
