// Table box rows in browse: a sliding window of rows over the repeating
// data of the table's context field, loaded around the current record,
// paged and positioned on a record path.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

struct FormObject;

// 100 rows, or 50 when the table shows structure columns that would make
// the store too large.
int32_t TableRowCapacity(FormObject* table);
int32_t ShowRowForPath(FormObject* table, int32_t set, QELGlobalHandle path, int32_t moved, int32_t direction);
int32_t FindRowByPath(FormObject* table, int32_t set, QELGlobalHandle path);
int32_t AppendTableRow(FormObject* table, int32_t set, int32_t moved, QELGlobalHandle path);
int32_t PrependTableRow(FormObject* table, int32_t set, int32_t moved, QELGlobalHandle path);
int32_t LoadTableRow(FormObject* table, int32_t set, int32_t row, int32_t moved, QELGlobalHandle path);
void FillRowCells(FormObject* table, int32_t set, int32_t row, int32_t moved, QELGlobalHandle path);
int32_t FormatCell(FormObject* table, int32_t set, int32_t row, int32_t column);
// Lays the value out in the cell; the handle passes to the cell.
void LayoutCell(FormObject* table, int32_t set, int32_t row, int32_t column, QELGlobalHandle value);
// Fills rows from row down until the rows area is full; the number of
// rows dropped from the front of a full store.
int32_t FillRowsForward(FormObject* table, int32_t set, int32_t row, QELGlobalHandle path);
int32_t FillRowsBackward(FormObject* table, int32_t set, int32_t* row, QELGlobalHandle path);
void PositionTableAtPath(FormObject* table, int32_t set, QELGlobalHandle path);
void RebuildTableRows(FormObject* table, int32_t set);
// One rows area forward (1) or backward (-1); browse and update data only.
void PageTableRows(QELGlobalHandle form, int32_t set, int32_t direction);
void InsertRowAfterCurrent(FormObject* table, int32_t set, int32_t context, QELGlobalHandle path);
void RefreshColumnCells(FormObject* table, int32_t set, int32_t field);
int32_t LastVisibleRow(FormObject* table, int32_t set);
void InvalidateRowsFrom(FormObject* table, int32_t set, int32_t row);
void DropTableRow(FormObject* table, int32_t set, int32_t row);
void ClearCell(FormObject* table, int32_t set, int32_t row, int32_t column);
int32_t SetPathAtObjContext(QELGlobalHandle path, FormObject* object);
