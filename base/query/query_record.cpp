// Life of a saved query record: items, row stores, and everything they own.
#include "base/query/query_record.h"

#include "base/forms/sketch_handles.h"

#include <cstdlib>
#include <new>

// Allocates and frees the tree under a QueryRecord, which owns its text, its item array, and each
// item's box or table with the columns, rows, cells, string table and sketches below. The New
// functions clear what they allocate and return null when memory runs out or a count is negative,
// freeing what they had begun. Because fresh pointers are null, the free functions can also take a
// record that was filled only in part.
QueryRecord* NewQueryRecord(int32_t count, int32_t searchType, int32_t field) {
  if (count < 0) return nullptr;
  QueryRecord* record = new (std::nothrow) QueryRecord{};
  if (!record) return nullptr;
  record->count = count;
  record->searchType = searchType;
  record->field = field;
  if (count > 0) {
    record->items = new (std::nothrow) QueryItem[static_cast<size_t>(count)]{};
    if (!record->items) {
      delete record;
      return nullptr;
    }
  }
  return record;
}

BoxQueryItem* NewBoxQueryItem() { return new (std::nothrow) BoxQueryItem{}; }

TableQueryItem* NewTableQueryItem(int32_t columns) {
  if (columns < 0) return nullptr;
  TableQueryItem* item = new (std::nothrow) TableQueryItem{};
  if (!item) return nullptr;
  item->columnCount = columns;
  if (columns > 0) {
    item->columns = new (std::nothrow) QueryColumn[static_cast<size_t>(columns)]{};
    if (!item->columns) {
      delete item;
      return nullptr;
    }
  }
  return item;
}

static void FreeRows(TableQueryItem* item, bool structures) {
  if (!item->rows) return;
  for (int32_t r = 0; r < item->rowCount; ++r) {
    QueryRow& row = item->rows[r];
    if (!row.cells) continue;
    if (structures) {
      // Runs one past the last column because AllocTableQueryRows gives each row columnCount + 1
      // cells; columnCount must therefore not change while rows exist.
      for (int32_t c = 0; c <= item->columnCount; ++c) {
        DeleteSketchHandle(row.cells[c].structure);
        DeleteSketchHandle(row.cells[c].queryFit);
      }
    }
    delete[] row.cells;
  }
  delete[] item->rows;
  item->rows = nullptr;
}

int AllocTableQueryRows(TableQueryItem* item, int32_t rows) {
  FreeRows(item, true);
  item->rowCount = 0;
  if (rows < 0) return 0;
  if (rows == 0) return 1;
  item->rows = new (std::nothrow) QueryRow[static_cast<size_t>(rows)]{};
  if (!item->rows) return 0;
  // Set before the cells are allocated: if one row fails, FreeRows can still visit every row and
  // skip those whose cells are null.
  item->rowCount = rows;
  for (int32_t r = 0; r < rows; ++r) {
    item->rows[r].cells = new (std::nothrow) QueryCell[static_cast<size_t>(item->columnCount) + 1]{};
    if (!item->rows[r].cells) return 0;
  }
  return 1;
}

void FreeTableQueryItemData(TableQueryItem* item) {
  if (!item) return;
  FreeRows(item, true);
  if (item->stringTable) QELFreeSTable(item->stringTable);
  item->stringTable = 0;
  delete[] item->columns;
  item->columns = nullptr;
}

void FreeQueryRecordContents(QueryRecord* record) {
  if (!record) return;
  if (record->text) qelGlobalFree(record->text);
  record->text = 0;
  for (int32_t i = 0; i < record->count && record->items; ++i) {
    QueryItem& item = record->items[i];
    if (item.box) {
      // The display class decides how data is freed: a sketch handle for 3, a plain global block
      // for the rest. Changing displayClass once data is set would free it the wrong way.
      if (item.box->displayClass == 3) {
        DeleteSketchHandle(item.box->data);
        DeleteSketchHandle(item.box->queryFit);
      } else if (item.box->data) {
        qelGlobalFree(item.box->data);
      }
      delete item.box;
    }
    if (item.table) {
      FreeTableQueryItemData(item.table);
      delete item.table;
    }
    item.box = nullptr;
    item.table = nullptr;
  }
  delete[] record->items;
  record->items = nullptr;
  record->count = 0;
}

void FreeQueryRecord(QueryRecord* record) {
  FreeQueryRecordContents(record);
  delete record;
}
