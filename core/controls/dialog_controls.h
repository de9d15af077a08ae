// The controls of framework dialogs, named by the dialog's record and the
// control id. An unknown control id does nothing and answers 0 (or the
// value stated).
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// Check boxes and radio buttons.
void QELCheckBox(QELWindowRecord* record, int32_t id, int32_t state);
int32_t QELIsCheckBoxChecked(QELWindowRecord* record, int32_t id);
void QELCheckBoxSetStyle(QELWindowRecord* record, int32_t id, int three_state);
int32_t QELCheckBoxGetStyle(QELWindowRecord* record, int32_t id);
void QELRadioButton(QELWindowRecord* record, int32_t first, int32_t last, int32_t checked);

// Item texts, with the locale's decimal character for numbers.
int32_t QELGetDlgItemText(QELWindowRecord* record, int32_t id, char* buffer, int32_t max);
void QELSetDlgItemText(QELWindowRecord* record, int32_t id, char* text);
int32_t QELGetDlgItemText2(QELWindowRecord* record, int32_t id, char* buffer, int32_t max);
void QELSetDlgItemText2(QELWindowRecord* record, int32_t id, const char* text);
void QELSetDlgItemLong(QELWindowRecord* record, int32_t id, long value);
void QELSetDlgItemDouble(QELWindowRecord* record, int32_t id, double value, int32_t precision);
// 0 for an empty item (value untouched); 1 when the whole text (up to a
// blank) was a number, else 0 with the part read stored.
int32_t QELGetDlgItemLong(QELWindowRecord* record, int32_t id, long* value);
int32_t QELGetDlgItemDouble(QELWindowRecord* record, int32_t id, double* value);
void QELSetDlgItemInt(QELWindowRecord* record, int32_t id, int32_t value);
int32_t QELGetDlgItemInt(QELWindowRecord* record, int32_t id, int32_t* value);

// Enabling, showing and placing.
void QELEnableControl(QELWindowRecord* record, int32_t id);
void QELDisableControl(QELWindowRecord* record, int32_t id);
void QELToggleControl(QELWindowRecord* record, int32_t id, int enable);
int32_t QELIsControlEnabled(QELWindowRecord* record, int32_t id);
void QELShowControl(QELWindowRecord* record, int32_t id);
void QELHideControl(QELWindowRecord* record, int32_t id);
int32_t QELGetDlgItemRect(QELWindowRecord* record, int32_t id, RECT* rect);
int32_t QELIsValidControlID(QELWindowRecord* record, int32_t id);

// List boxes (0-based indices).
void QELLBoxSetCurrent(QELWindowRecord* record, int32_t id, int32_t index);
int32_t QELLBoxGetCurrent(QELWindowRecord* record, int32_t id);
int32_t QELLBoxGetTotal(QELWindowRecord* record, int32_t id);
int32_t QELLBoxInsertString(QELWindowRecord* record, int32_t id, int32_t index, const char* text);
int32_t QELLBoxAddString(QELWindowRecord* record, int32_t id, const char* text);
// The entry's text, at most size - 1 characters and a NUL; 1, 0 on error
// (an entry that does not fit is cut).
int32_t QELLBoxGetContents(QELWindowRecord* record, int32_t id, int32_t index, char* buffer,
                           int32_t size);
int32_t QELLBoxDeleteEntry(QELWindowRecord* record, int32_t id, int32_t index);
int32_t QELLBoxClearList(QELWindowRecord* record, int32_t id);

// Combo boxes (1-based indices, 0 none).
int32_t QELComboBoxClearList(QELWindowRecord* record, int32_t id);
int32_t QELComboBoxGetTotal(QELWindowRecord* record, int32_t id);
int32_t QELComboBoxAddString(QELWindowRecord* record, int32_t id, const char* text);
int32_t QELComboBoxInsertStringAt(QELWindowRecord* record, int32_t id, const char* text,
                                  int32_t position);
int32_t QELComboBoxDeleteEntry(QELWindowRecord* record, int32_t id, int32_t index);
int32_t QELComboBoxFindString(QELWindowRecord* record, int32_t id, const char* text);
int32_t QELComboBoxSelectString(QELWindowRecord* record, int32_t id, const char* text);
int32_t QELComboBoxGetCurrent(QELWindowRecord* record, int32_t id);
int32_t QELComboBoxSetCurrent(QELWindowRecord* record, int32_t id, int32_t index);
// Fills the buffer with length blanks and a NUL, then copies at most
// length characters of the selected entry; its length, -1 when none.
int32_t QELComboBoxGetSelectedString(QELWindowRecord* record, int32_t id, char* buffer,
                                     int32_t length);

// The new scroll position for a scroll event, clamped to min..max.
int32_t QELAdjustScroll(const QELEvent* event, int32_t position, int32_t step, int32_t line,
                        int32_t page, int32_t min, int32_t max);
