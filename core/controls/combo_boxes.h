// Combo boxes (1-based indices, 0 none). A negative id means that the
// record is the combo box's own, as QELCreateComboBox makes it.
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"

#include <cstdint>

// The combo box a record and id name.
HWND qelComboOf(QELWindowRecord* record, int32_t id);

// 1 when the box is then empty.
int32_t QELComboBoxClearList(QELWindowRecord* record, int32_t id);
int32_t QELComboBoxGetTotal(QELWindowRecord* record, int32_t id);
int32_t QELComboBoxAddString(QELWindowRecord* record, int32_t id, const char* text);
// position > 0 is 1-based; 0 in front of the first entry; -1 appends.
int32_t QELComboBoxInsertStringAt(QELWindowRecord* record, int32_t id, const char* text,
                                  int32_t position);
// 0 when the insertion failed, else whether the old entry was deleted.
int32_t QELComboBoxReplaceItem(QELWindowRecord* record, int32_t id, int32_t index,
                               const char* text);
int32_t QELComboBoxDeleteEntry(QELWindowRecord* record, int32_t id, int32_t index);
// Deletes the entry equal to text (case ignored).
int32_t QELComboBoxDeleteString(QELWindowRecord* record, int32_t id, const char* text);
int32_t QELComboBoxFindString(QELWindowRecord* record, int32_t id, const char* text);
int32_t QELComboBoxSelectString(QELWindowRecord* record, int32_t id, const char* text);
int32_t QELComboBoxGetCurrent(QELWindowRecord* record, int32_t id);
// Index 0 clears the selection and answers 0.
int32_t QELComboBoxSetCurrent(QELWindowRecord* record, int32_t id, int32_t index);
// Fills the buffer with length blanks and a NUL, then copies at most
// length characters of the selected entry; its length, -1 when none.
int32_t QELComboBoxGetSelectedString(QELWindowRecord* record, int32_t id, char* buffer,
                                     int32_t length);
// The box's own text (its field), at most size - 1 characters.
int32_t QELComboBoxGetText(QELWindowRecord* record, int32_t id, char* buffer, int32_t size);
void QELComboBoxSetText(QELWindowRecord* record, int32_t id, const char* text);
void QELComboBoxSetFocus(QELWindowRecord* record, int32_t id);
void QELComboBoxRedraw(QELWindowRecord* record, int32_t id, int on);
void QELComboBoxUpdate(QELWindowRecord* record, int32_t id);
// Appends each ';'-ended part of the string (at most 127 characters); the
// number of entries added.
int32_t QELComboBoxLoadList(QELWindowRecord* record, int32_t id, int32_t string_id);

// The drop-down list widens itself to its widest entry whenever it is
// painted; restore undoes it.
void QELComboBoxAutoWidth(QELWindowRecord* record, int32_t id);
void QELComboBoxRestore(QELWindowRecord* record, int32_t id);

// A drop-down combo box with a vertical scroll bar in an ordinary window,
// shown and focused; Enter and Escape in its field post QELM_TEXTENTER
// (1164) and QELM_TEXTESCAPE (1197), without arguments, to that window. The record (only its window
// is used), 0 when it cannot be allocated; its window is 0 when the box could not be made. The
// ignored value and the low three style bits are not used.
QELWindowRecord* QELCreateComboBox(QELWindowRecord* parent, int32_t ignored, uint32_t style,
                                   POINT point, int32_t width, int32_t height);
// Destroys the box, repaints its place, frees the record, focuses the
// parent.
void QELDestroyComboBox(QELWindowRecord* record, int32_t id);
