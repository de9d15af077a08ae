// The data block of a table box: lines, header, flags and geometry, three
// data sets of rows and an array of columns, each bound to a field through
// its own field display block. The block grows and shrinks with the column
// count; the columns follow the fixed part of the record.
#pragma once

#include "base/forms/box_record.h"
#include "base/forms/data_entry.h"
#include "core/stables/string_table.h"
#include "core/styledtext/edit_text.h"
#include "platform/win_types.h"

#include <cstdint>

struct FormObject;

// Table flags.
constexpr uint32_t kTableWholeSelected = 0x1;
constexpr uint32_t kTableHeaderSelected = 0x20;
constexpr uint32_t kTableCellFrameShown = 0x80;

// Column flags.
constexpr uint32_t kColumnPartSelected = 0x8;
constexpr uint32_t kColumnDivider = 0x200;
constexpr uint32_t kColumnShowsData = 0x800;
constexpr uint32_t kColumnLabelSelected = 0x1000;
constexpr uint32_t kColumnDataSelected = 0x2000;
constexpr uint32_t kColumnOverflow = 0x4000;
constexpr uint32_t kColumnDividerSelected = 0x10000;

enum TableKind : int32_t { kTableSimple = 0, kTableLayered = 1, kTableUncoupled = 2 };

struct TableDataSet {
  int32_t firstRow;
  int32_t rowCount;
  int32_t rowCapacity;  // rows the store holds
  int32_t curRow;  // -1 none
  int32_t curColumn;
  RECT curCellRect;  // (-1,-1,-1,-1) none
  QELGlobalHandle rowStore;
  char* rows;  // locked row store
  int32_t rowLockCount;
  QELSTable cache;  // string cache of cell texts
};

struct ColumnRecord {
  uint32_t flags;
  COLORREF patternColor;
  int32_t patternIndex;
  StructureDisplayOptions structure;
  QELGlobalHandle floatBlock;
  char name[kObjNameMax + 1];
  char trigger[kTriggerNameMax + 1];
  EditTextHandle label;
  int32_t labelAlign;
  COLORREF labelColor;
  FieldDisplay display;
  int32_t width;
  int32_t lineWidth;
  int32_t lineStyle;
  COLORREF lineColor;
  RECT extent;
  int32_t nextInGroup;
  int32_t groupEntry;
};

struct TableRecord {
  int32_t ownerId;
  uint32_t flags;
  int32_t sides;
  int32_t repeats;
  int32_t showHeader;
  int32_t headerHeight;
  int32_t headerWidth;
  int32_t headerStyle;
  COLORREF headerColor;
  int32_t dividerState;  // 0 none, 1 all, 2 mixed
  int32_t rowDividers;
  int32_t dataWidth;
  int32_t dataStyle;
  COLORREF dataColor;
  int32_t columnCount;
  int32_t kind;
  int32_t contextField;
  RECT rowsRect;
  QELGlobalHandle map;  // UncoupledMapEntry array
  int32_t mapSize;  // bytes
  TableDataSet sets[kDataSets];
  RECT cellFrame;  // where the current-cell frame is drawn; empty when none
  // ColumnRecord x columnCount follow.
};

inline ColumnRecord* TableColumns(TableRecord* table) {
  return reinterpret_cast<ColumnRecord*>(reinterpret_cast<char*>(table) + sizeof(TableRecord));
}
inline ColumnRecord* TableColumn(TableRecord* table, int32_t c) { return TableColumns(table) + c; }
inline int32_t TableBlockSize(int32_t columns) {
  return static_cast<int32_t>(sizeof(TableRecord) + sizeof(ColumnRecord) * static_cast<size_t>(columns));
}

// One entry of an uncoupled table's map: a tree of path elements.
struct UncoupledMapEntry {
  int32_t element;  // field context; top bit set: index of an ancestor entry
  int32_t recordIndex;
  int32_t rowCount;
  int32_t childCount;
  int32_t parent;
  int32_t nextSibling;  // -1 none
};

// One cell of a row: the laid-out data rectangle and the entry.
struct TableCell {
  RECT rect;
  DataEntry entry;
};

// One row record: path, height, then column count + 1 cells.
struct TableRowHead {
  QELGlobalHandle path;
  int32_t height;
};

inline TableCell* RowCells(void* row) {
  return reinterpret_cast<TableCell*>(reinterpret_cast<char*>(row) + sizeof(TableRowHead));
}

// Block life.
void NewTableBlock(FormObject* table);
int CopyTableBlock(FormObject* to, const FormObject* from);
void FreeTableBlock(FormObject* table);
void StripTableData(FormObject* table);
int LockTableRows(FormObject* table, int32_t set);
int UnlockTableRows(FormObject* table, int32_t set);
void FreeTableRowStore(FormObject* table, int32_t set);
int ResetTableDataSet(FormObject* table, int32_t set);
int ResetTableDataSets(FormObject* table);
void ClearTableRows(FormObject* table, int32_t set);
void ClearAllTableRows(FormObject* table);
void ClearTableDataSet(FormObject* table, int32_t set);
void CopyTableDataSet(FormObject* table, int32_t target, int32_t source);

// Columns.
int AppendTableColumn(FormObject* table, int32_t field, int32_t width);
int InsertTableColumn(FormObject* table, int32_t after, int32_t field, int32_t width);
void DeleteTableColumn(FormObject* table, int32_t column);
int MoveTableColumn(FormObject* table, int32_t column, int32_t steps);
void SplitTableColumn(FormObject* table, int32_t column, int32_t parts);
int InsertColumnCopies(FormObject* table, int32_t column, int32_t count);
void InitTableColumn(TableRecord* table, int32_t column, int32_t field, int32_t width);
void InitColumnDefaults(ColumnRecord* column);
// Frees what a column owns (label, font, compiled calculation, floating
// boxes) and leaves those parts empty.
void FreeColumnRecord(ColumnRecord* column);
void SetColumnFieldDisplay(ColumnRecord* column, int32_t field);
void ResetColumnDisplay(FormObject* table, int32_t column);
void CalcTableKind(FormObject* table);
QELGlobalHandle CopyTableMap(FormObject* table);

// Table accessors.
int32_t GetTableKind(FormObject* table);
void GetTableKindName(FormObject* table, char* buffer, int32_t size);
int32_t GetTableContextField(FormObject* table);
void GetTableHeader(FormObject* table, int32_t* height, int32_t* width, int32_t* style, COLORREF* color);
void SetTableHeaderHeight(FormObject* table, int32_t height);
int32_t GetTableHeaderHeight(FormObject* table);
void SetTableHeaderColor(FormObject* table, const COLORREF* color);
void GetTableHeaderColor(FormObject* table, COLORREF* out);
void SetTableHeaderWidth(FormObject* table, int32_t width);
int32_t GetTableHeaderWidth(FormObject* table);
void SetTableHeaderStyle(FormObject* table, int32_t style);
int32_t GetTableHeaderStyle(FormObject* table);
void SetTableDataWidth(FormObject* table, int32_t width);
int32_t GetTableDataWidth(FormObject* table);
void SetTableDataStyle(FormObject* table, int32_t style);
int32_t GetTableDataStyle(FormObject* table);
void SetTableDataColor(FormObject* table, const COLORREF* color);
void GetTableDataColor(FormObject* table, COLORREF* out);
void GetTableRowsRect(FormObject* table, RECT* out);
void SetTableRowsRect(FormObject* table, int32_t left, int32_t top, int32_t right, int32_t bottom);
int GetTableCurCellRect(FormObject* table, int32_t set, RECT* out);
void SetTableFlags(FormObject* table, uint32_t bits);
uint32_t TestTableFlags(FormObject* table, uint32_t mask);
int32_t GetTableRowCount(FormObject* table, int32_t set);
void SetTableFirstRow(FormObject* table, int32_t set, int32_t row);
int32_t GetTableFirstRow(FormObject* table, int32_t set);
void SetTableRepeats(FormObject* table, int32_t on);
int32_t GetTableRepeats(FormObject* table);
void SetTableRowDividers(FormObject* table, int32_t on);
int32_t GetTableRowDividers(FormObject* table);
void SetTableShowHeader(FormObject* table, int32_t on);
int32_t GetTableShowHeader(FormObject* table);
int32_t GetTableMapSize(FormObject* table, int32_t set);
int32_t CalcColumnDividerState(FormObject* table);
void SetAllColumnDividers(FormObject* table, int32_t on);
void ReleaseColumnFonts(FormObject* table);
int32_t CalcTableContextField(FormObject* table);

// Geometry.
void UpdateTableGeometry(FormObject* table);
void UpdateTableGeometryScaled(FormObject* table);
void UpdateTableRowsRect(FormObject* table);
