// What browsing needs of the data boxes, table rows on screen and the zoom
// window of the form user interface until they are built: the least each
// caller relies on (values loaded and written through the data source,
// nothing drawn).
#pragma once

#include "core/memory/global_handle.h"
#include "platform/win_types.h"

#include <cstdint>

struct DataEntry;
struct FormObject;
struct FormRecord;

// The box's value of the current record (set 0) or its own query value,
// shown through SetBoxData.
void LoadBoxData(FormObject* box, int32_t set);
// The box takes the value (text handle, or sketch handle for structures);
// events 6 before and 7 after; a 1 from event 6 keeps the old value.
void SetBoxData(FormObject* box, int32_t set, QELGlobalHandle data, int32_t value);
// Takes over a typed value (the handle passes); the field id when stored,
// else -1.
int32_t StoreBoxData(FormObject* box, int32_t set, QELGlobalHandle* handle);
// Writes a value into the field of the current entry; 0 when refused.
int32_t PutFieldValue(int32_t field, QELGlobalHandle* value);
// 1 when the field may be updated in the current record (its parent opened
// for update, asking when ask is set).
int32_t StoreFormObjFieldValue(FormRecord* form, int32_t set, int32_t field, int32_t ask);
int32_t EnsureParentUpdatable(FormRecord* form, int32_t set, int32_t field, int32_t ask);
// Opens the in-place editor on a box; the field id when a vocabulary value
// was stored, else -1.
int32_t BeginBoxEntry(FormObject* box, int32_t set);
void CloseZoomWindow();
void OpenZoomWindow(FormObject* box, int32_t set);
// A cell takes a value (event 6 first; 1 keeps the old one).
void PutCellData(FormObject* table, int32_t set, int32_t row, int32_t column, const DataEntry* value,
                 const RECT* rect);
void MoveTableCurRow(FormObject* table, int32_t set, int32_t row, int32_t redraw);
void ClipToFormObj(FormRecord* form, int32_t index);
// The row under the point (column out), -1 when none.
int32_t FindTableCellAt(FormObject* table, int32_t set, POINT point, int32_t* column);
void StripMarkChars(char* text);
// The field of the current object of a form: the box's, or the current
// column's of a table box; -1 when there is none.
int32_t GetCurObjField(QELGlobalHandle form, int32_t set);
// The OLE object of the current object is activated; 1 when done.
int32_t ActivateCurObjOle();
