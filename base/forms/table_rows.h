// The row store of a table box's data set (one row record per shown
// record: its path, its height and one cell per column), the cells, the
// current row and column, the horizontal layout of the columns and the
// accessors through which the rest of the program reads and changes a
// column. Every operation locks the table and unlocks it before it returns.
#pragma once

#include "base/forms/table_record.h"

// Rows and cells.
int NewTableRowStore(FormObject* table, int32_t set);
// The set argument here and below is an index that picks one of the table's data sets. Rows, cells
// and current position belong to one set: preparing the query rows fills sets 1 and 2 and leaves
// set 0 with no rows.
void DropTableRowStore(FormObject* table, int32_t set);
int ReserveTableRows(FormObject* table, int32_t set, int32_t extra);
// Inserting or deleting a row renumbers the rows behind it, so a row index or row pointer kept
// from before the call has to be fetched again.
int InsertTableRow(FormObject* table, int32_t set, int32_t row);
void DeleteTableRow(FormObject* table, int32_t set, int32_t row);
int32_t GetTableRowSize(FormObject* table);
// A row record holds one cell per column, so its size grows with the column count. This one takes
// a bare count and no table, so it can also answer for a number of columns the table does not
// have; GetTableRowSize answers for the table as it stands.
int32_t RowSizeForColumns(int32_t columns);
// The table is unlocked again when this returns, so the pointer comes without a lock of its own. A
// caller that reads or writes through it has to hold the table locked meanwhile.
void* GetTableRowPtr(FormObject* table, int32_t set, int32_t row);
// Takes the data set itself, not its index, unlike the other row calls.
QELGlobalHandle CopyTableRowStore(FormObject* table, const TableDataSet* set);
QELGlobalHandle GetTableRowPath(FormObject* table, int32_t set, int32_t row);
void SetTableRowPath(FormObject* table, int32_t set, int32_t row, QELGlobalHandle path);
int32_t GetTableRowHeight(FormObject* table, int32_t set, int32_t row);
void SetTableRowHeight(FormObject* table, int32_t set, int32_t row, int32_t height);
int GetTableCell(FormObject* table, int32_t set, int32_t row, int32_t column, DataEntry* out);
// A new handle with what cell (row, column) holds (CopyDisplayedData with
// the column's field display and the data set's string cache); null when
// the cell does not exist or is empty.
QELGlobalHandle CopyTableCellData(FormObject* table, int32_t set, int32_t row, int32_t column, int displayCopy);
void GetStoredCellRect(FormObject* table, int32_t set, int32_t row, int32_t column, RECT* out);
void SetStoredCellRect(FormObject* table, int32_t set, int32_t row, int32_t column, const RECT* rect);
void SetTableCell(FormObject* table, int32_t set, int32_t row, int32_t column, const DataEntry* entry,
                  const RECT* rect);
// The caller passes the top because a row record stores only its height. Where a row stands on
// screen depends on the first row shown and on the heights of the rows between.
void DrawTableCell(FormObject* table, int32_t set, int32_t row, int32_t column, int32_t top);
int32_t GetTableCurRow(FormObject* table, int32_t set);
int32_t GetTableCurColumn(FormObject* table, int32_t set);
// Takes no scroll argument; MoveTableCurRow in table_screen.h is the call for moving the current
// row together with the rows on screen.
int SetTableCurRow(FormObject* table, int32_t set, int32_t row);
void SetTableCurColumn(FormObject* table, int32_t set, int32_t column);
void LimitTextLines(QELGlobalHandle text, RECT* rect);

// Column geometry.
void LayoutTableColumns(FormObject* table, int scale);
int32_t ColumnEdgeX(FormObject* table, int32_t n);
void GetColumnExtent(FormObject* table, int32_t column, RECT* out);
void GetColumnHeaderRect(FormObject* table, int32_t column, RECT* out);
void GetColumnLabelRect(FormObject* table, int32_t column, RECT* out);
void GetColumnFieldNameRect(FormObject* table, int32_t column, RECT* out);
// Works on two bare records and gets no table to lock, so the caller must keep the tables that
// hold them locked during the call.
void CopyColumnRecord(ColumnRecord* to, const ColumnRecord* from);

// Column accessors.
int32_t GetTableColumnCount(FormObject* table);
int32_t GetColumnWidth(FormObject* table, int32_t column);
void SetColumnWidth(FormObject* table, int32_t column, int32_t width);
// The answer is a set of bits, so compare it with zero and not with 1.
uint32_t TestColumnFlags(FormObject* table, int32_t column, uint32_t mask);
void MaskColumnFlags(FormObject* table, int32_t column, uint32_t mask);
void SetColumnFlagBits(FormObject* table, int32_t column, uint32_t bits);
EditTextHandle GetColumnLabel(FormObject* table, int32_t column);
void SetColumnLabel(FormObject* table, int32_t column, EditTextHandle text);
int32_t GetColumnLabelAlign(FormObject* table, int32_t column);
void SetColumnLabelAlign(FormObject* table, int32_t column, int32_t word);
void GetColumnLabelColor(FormObject* table, int32_t column, COLORREF* out);
void SetColumnLabelColor(FormObject* table, int32_t column, COLORREF color);
int32_t GetColumnPatternIndex(FormObject* table, int32_t column);
void SetColumnPatternIndex(FormObject* table, int32_t column, int32_t index);
// The pattern color comes back by value, while the label, pen and data colors come back through
// out. Among the setters the pen color alone is passed by pointer.
COLORREF GetColumnPatternColor(FormObject* table, int32_t column);
void SetColumnPatternColor(FormObject* table, int32_t column, COLORREF color);
// Reads the three pen values under one lock of the table, where the single getters below lock it
// once per value.
void GetColumnPen(FormObject* table, int32_t column, int32_t* width, int32_t* style, COLORREF* color);
int32_t GetColumnPenWidth(FormObject* table, int32_t column);
void SetColumnPenWidth(FormObject* table, int32_t column, int32_t width);
int32_t GetColumnPenStyle(FormObject* table, int32_t column);
void SetColumnPenStyle(FormObject* table, int32_t column, int32_t style);
void GetColumnPenColor(FormObject* table, int32_t column, COLORREF* out);
void SetColumnPenColor(FormObject* table, int32_t column, const COLORREF* color);
void GetColumnDataColor(FormObject* table, int32_t column, COLORREF* out);
void SetColumnDataColor(FormObject* table, int32_t column, COLORREF color);
void SetColumnTextFormat(FormObject* table, int32_t column, int32_t format);
int32_t GetColumnDataAlign(FormObject* table, int32_t column);
void SetColumnDataAlign(FormObject* table, int32_t column, int32_t word);
void GetColumnFieldDisplay(FormObject* table, int32_t column, FieldDisplay* out);
// The block carries the field number, the default and the text format together, so start from what
// GetColumnFieldDisplay returns to change just one of them. A zeroed block names field 0, the
// root, and not "no field", which is -1.
void SetColumnDisplayBlock(FormObject* table, int32_t column, const FieldDisplay* block);
void SetColumnNumberFormat(FormObject* table, int32_t column, int32_t decimals, int32_t scientific);
int32_t GetColumnField(FormObject* table, int32_t column);
int32_t GetColumnFieldType(FormObject* table, int32_t column);
void SetColumnField(FormObject* table, int32_t column, int32_t field);
// Gives a column index; for a plain yes or no use HasColumnWithField, since an index does not work
// as a truth value.
int32_t FindColumnByField(FormObject* table, int32_t field);
int HasColumnWithField(FormObject* table, int32_t field);
void GetColumnFont(FormObject* table, int32_t column, int32_t* size, int32_t* style, char* face);
// Size, style and face have a switch in front of them that tells whether the value counts, so one
// of the three can be changed without knowing the other two.
void SetColumnFont(FormObject* table, int32_t column, int setSize, int32_t size, int setStyle, int32_t style,
                   int setFace, const char* face);
// No buffer size is passed, here or in the name, trigger and font getters, so the caller must
// bring enough room. For a default text that is kDefaultStrMax + 1 bytes.
int32_t GetColumnDefault(FormObject* table, int32_t column, char* text);
void SetColumnDefault(FormObject* table, int32_t column, int32_t kind, const char* text);
void GetColumnName(FormObject* table, int32_t column, char* out);
void SetColumnName(FormObject* table, int32_t column, const char* name);
void GetColumnTrigger(FormObject* table, int32_t column, char* out);
void SetColumnTrigger(FormObject* table, int32_t column, const char* name);
void SetColumnRxnFloat(FormObject* table, int32_t column, QELGlobalHandle block);
QELGlobalHandle GetColumnRxnFloat(FormObject* table, int32_t column);  // 0 when none
