// A saved query: its text and, per data box and table box of the form it
// came from, what that box held in the query data set. Kept in memory as
// plain records; stored as a tagged binary stream (query_pack.cpp) whose
// bytes are the only fixed layout.
#pragma once

#include "core/memory/global_handle.h"
#include "core/stables/string_table.h"
#include "platform/win_types.h"

#include <cstdint>

constexpr int32_t kQueryItemBox = 1;
constexpr int32_t kQueryItemTable = 3;
constexpr int32_t kQueryPathMax = 256;
constexpr int32_t kQueryStreamVersion = 20;

struct BoxQueryItem {
  RECT rect;
  int32_t value;
  int32_t stringIndex;
  int32_t reserved;
  QELGlobalHandle data;  // a sketch for display class 3, a text for 1 and 5
  QELGlobalHandle queryFit;  // never stored
  char path[kQueryPathMax];
  int32_t fieldType;
  int32_t displayClass;
};

struct QueryColumn {
  char path[kQueryPathMax];
  int32_t fieldType;
  int32_t displayClass;
};

// One cell of a saved row: its laid-out rectangle and entry.
struct QueryCell {
  RECT rect;
  int32_t value;
  int32_t stringIndex;
  int32_t reserved;
  QELGlobalHandle structure;
  QELGlobalHandle queryFit;
};

// A saved row: the row height and columnCount + 1 cells.
struct QueryRow {
  int32_t height;
  QueryCell* cells;
};

struct TableQueryItem {
  int32_t firstVisibleRow;
  int32_t headerRowCount;
  int32_t rowCapacity;
  int32_t currentRow;
  int32_t currentColumn;
  RECT rect;
  QELSTable stringTable;
  int32_t columnCount;
  int32_t rowCount;  // rows the row store holds
  int32_t layoutKind;
  QueryColumn* columns;
  QueryRow* rows;
};

struct QueryItem {
  int32_t kind;  // 1 box, 3 table
  BoxQueryItem* box;
  TableQueryItem* table;
};

struct QueryRecord {
  int32_t count;
  int32_t searchType;
  int32_t field;
  QELGlobalHandle text;  // NUL-terminated, or 0
  QueryItem* items;
};

// A record with count empty items (kinds 0); null when memory runs out.
QueryRecord* NewQueryRecord(int32_t count, int32_t searchType, int32_t field);
BoxQueryItem* NewBoxQueryItem();
TableQueryItem* NewTableQueryItem(int32_t columns);
// Row store of n rows for the item's columns (cells cleared); 0 on failure.
int AllocTableQueryRows(TableQueryItem* item, int32_t rows);
void FreeTableQueryItemData(TableQueryItem* item);
void FreeQueryRecordContents(QueryRecord* record);
// Frees the contents and the record.
void FreeQueryRecord(QueryRecord* record);

// The packed stream; a qelmalloc buffer the caller frees with qelfree, or
// null (a value outside its stored width, a structure cell in column 31,
// out of memory). *error gets 5141 for memory, else 5239.
uint8_t* PackQueryRecord(const QueryRecord* record, int32_t* length, int32_t* error = nullptr);
// A record from a stream, or null for a damaged or foreign one (5772 for a
// wrong version, 5773 for a code outside the table, shown when report).
QueryRecord* UnpackQueryRecord(const void* bytes, int32_t length, int32_t report = 1);
