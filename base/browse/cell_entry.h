// In-place data entry: the common end of every in-place edit, and the
// table-cell side of entry (opening the editor on a cell, moving between
// editable columns, taking over a typed value with its triggers and the
// database write).
#pragma once

#include "core/memory/global_handle.h"
#include "platform/win_types.h"

#include <cstdint>

struct FormObject;
struct FormRecord;

// Ends the active in-place edit; outside Forms mode the text is taken over
// as data. Without arguments: the current form and its window's mode.
void FinishTextEdit(QELGlobalHandle form = 0, int32_t mode = -1);
// Takes over a value for the current cell (the handle passes and is set
// to 0 when consumed); the cell's field id when it took a value, else -1.
int32_t StoreCellData(FormObject* table, int32_t set, QELGlobalHandle* value);
int32_t BeginCellEdit(FormObject* table, int32_t set);
int32_t CanEditCurrentCell(FormRecord* form, FormObject* table, int32_t set);
void GoToFirstColumn(FormObject* table, int32_t set);
int32_t NextEditableColumn(FormObject* table, int32_t set);
int32_t PreviousEditableColumn(FormObject* table, int32_t set);
QELGlobalHandle CopyCurrentCellData(FormObject* table, int32_t set, int32_t withQueryFit);
void DrawCellEditFrame(FormObject* table, int32_t set, int32_t show);
void SetCellEditRect(FormObject* table, int32_t set, const RECT* rect);
void GetCellEditRect(FormObject* table, int32_t set, RECT* rect);
void ResetUnboundCell(FormObject* table, int32_t set, int32_t row, int32_t column);
// Cuts a typed text to the length of a Fixed Text field.
void ClipEditTextToField(FormObject* object, int32_t set, QELGlobalHandle text);
// Tab between labels in Forms mode; 1 when a label editor opened.
int32_t EditNextFormObj(QELGlobalHandle form, int32_t event, int32_t x, int32_t y, int32_t mode,
                        int32_t bySequence, int32_t step);
void BeginFormObjEdit(FormObject* object, int32_t set, int32_t index, int32_t column, int32_t caret);
