// The controls of framework dialogs, named by the dialog's record and the
// control id. An unknown control id does nothing and answers 0 (or the
// value stated). The headers included here hold the families of controls.
#pragma once

#include "core/controls/combo_boxes.h"
#include "core/controls/control_placement.h"
#include "core/controls/edit_selection.h"
#include "core/controls/list_boxes.h"
#include "core/controls/scroll_bars.h"
#include "core/controls/tree_lists.h"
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
