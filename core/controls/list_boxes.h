// List boxes of dialogs (0-based indices, -1 none or the end). The
// horizontal extent follows the entries: an insertion only widens it, a
// deletion recomputes it from the entries left, clearing sets it to 0.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

void QELLBoxSetCurrent(QELWindowRecord* record, int32_t id, int32_t index);
int32_t QELLBoxGetCurrent(QELWindowRecord* record, int32_t id);
int32_t QELLBoxGetTotal(QELWindowRecord* record, int32_t id);
void QELLBoxRedraw(QELWindowRecord* record, int32_t id, int on);
// The text's width in the list's font plus the font's average character
// width; 0 for a missing control.
int32_t QELLBoxGetStringExtent(QELWindowRecord* record, int32_t id, const char* text);
// The largest extent of all entries.
int32_t QELLBoxGetMaxExtent(QELWindowRecord* record, int32_t id);
int32_t QELLBoxInsertString(QELWindowRecord* record, int32_t id, int32_t index, const char* text);
// Appends; an entry added to an empty list is selected.
int32_t QELLBoxAddString(QELWindowRecord* record, int32_t id, const char* text);
int32_t QELLBoxReplaceItem(QELWindowRecord* record, int32_t id, int32_t index, const char* text);
// The entry's text, at most size - 1 characters and a NUL; 1, 0 on error
// (an entry that does not fit is cut).
int32_t QELLBoxGetContents(QELWindowRecord* record, int32_t id, int32_t index, char* buffer,
                           int32_t size);
int32_t QELLBoxDeleteEntry(QELWindowRecord* record, int32_t id, int32_t index);
// Repaints the whole list (erasing) at once.
void QELLBoxUpdate(QELWindowRecord* record, int32_t id);
int32_t QELLBoxClearList(QELWindowRecord* record, int32_t id);
