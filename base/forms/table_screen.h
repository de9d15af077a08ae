// A table box on screen: the rows area and the tops and cells of the rows
// shown from the data set's first row, scrolling by one row or by a jump
// when the current row moves, the inverted frame of the current cell, the
// repaint scopes, the query sets of 25 empty rows, drawing in the four
// drawing modes and the text export of the rows.
#pragma once

#include "core/memory/global_handle.h"
#include "platform/win_types.h"

#include <cstdint>
#include <cstdio>

struct FormObject;
struct FormRecord;

// Empty rows of a prepared query data set.
constexpr int32_t kQueryRows = 25;
constexpr int32_t kTableCoordLimit = 32766;

int32_t GetTableRowTop(FormObject* table, int32_t set, int32_t row, int32_t* height);
void GetTableCellRect(FormObject* table, int32_t set, int32_t row, int32_t column, RECT* out);
int32_t CountVisibleTableRows(FormObject* table, int32_t set);
int32_t FindTableCellAt(FormObject* table, int32_t set, POINT point, int32_t* column);
int IsTableRowValid(FormObject* table, int32_t set, int32_t row);
void ScrollTableOneRow(FormObject* table, int32_t set, int32_t direction);
void MoveTableCurRow(FormObject* table, int32_t set, int32_t row, int32_t scroll);
void ShowTableCurCell(FormObject* table, int32_t set, int32_t show);
// Inverts the current-cell frame again when it is shown (after a repaint).
void DrawCurCellFrameIfShown(FormObject* table, int32_t set);
// Moves the inverted cell frame to rect, or takes it off (rect null) where
// it was drawn; clipped to the rows area. The 0x80 flag is the caller's.
void PlaceTableCellFrame(FormObject* table, const RECT* rect);
void InvalidateTableCells(FormObject* table, int32_t set, int32_t scope, int32_t column, int32_t row);
void InvalidateTableCell(FormObject* table, int32_t set, int32_t row, int32_t column);
void InvalidateTableRow(FormObject* table, int32_t set, int32_t row, int32_t column);
void CountTableRowCells(FormObject* table, int32_t set);
void PrepareQueryRows(FormObject* table);
int TableRowsNeedPrepare(FormObject* table, int32_t set);
void DrawTableBox(FormObject* table, int32_t set, const RECT* clip, int32_t mode);
void DrawTableRows(FormObject* table, int32_t set, const RECT* clip);
void DrawTableRowCells(FormObject* table, int32_t set, int32_t row, int32_t top);
void EraseTableColumns(FormObject* table, int32_t set, const RECT* band);
void EraseTableBox(FormObject* table, int32_t set);
// Writes the rows of the form's current table box as tab-separated lines;
// 0 when a write fails.
int WriteTableRowsText(FILE* file, FormRecord* form);
// The form drawn into a metafile that goes to the clipboard.
void CopyFormAsMetafile(QELGlobalHandle form, int32_t mode);
