// The block of a table box: made from the form defaults, deep-copied with
// its object, stripped while an outline is dragged, freed with it; and the
// housekeeping of its three data sets (row-store locks, clearing, copying).
#include "base/forms/box_record.h"
#include "base/forms/form_defaults.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/settings/settings_ids.h"
#include "core/fonts/font_cache.h"
#include "base/forms/sketch_handles.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/query/q_language.h"

#include <cstring>

namespace {

// Builds, copies, strips and frees a table's block, and manages the rows and cache of each data
// set inside it. A block is one allocation holding the record and its columns, while rows, caches,
// labels, maps and floating blocks are separate handles that it owns. A copy therefore starts from
// the raw bytes and then replaces or clears those handles. Cell contents must be released through
// ClearTableRows before FreeTableRowStore drops the store, and while the columns still exist,
// because each column's display tells how its cells are freed. ClearTableRows also asks for a new
// store, so the two are called in that order.
constexpr int32_t kCacheSlots = 50;

bool ValidSet(int32_t set) { return set >= 0 && set < kDataSets; }

}  // namespace

// The object becomes a table with its border pen even when memory runs out; its data is then 0. A
// block the object already had is not freed here.
void NewTableBlock(FormObject* object) {
  QELGlobalHandle handle = qelGlobalAlloc(TableBlockSize(1));
  object->data = handle;
  object->kind = kObjTable;
  object->penColor = FormDefaultColor(kSetBorderColor);
  object->penStyle = FormDefaultInt(kSetBorderStyle);
  object->penWidth = FormDefaultInt(kSetBorderWidth);
  if (!handle) return;
  auto* table = static_cast<TableRecord*>(QELGlobalLock(handle));
  table->ownerId = -1;
  table->flags = 0;
  table->contextField = -1;
  table->sides = FormDefaultInt(kSetSides);
  table->dividerState = FormDefaultInt(kSetShowColDividers);
  table->rowDividers = FormDefaultInt(kSetShowRowDividers);
  table->showHeader = FormDefaultInt(kSetShowHeaderBar);
  table->headerHeight = FormDefaultInt(kSetHeaderWidth);
  table->repeats = FormDefaultInt(kSetShowRepeateData);
  // Header and data lines start out with the border's pen, so a new table is drawn in one line
  // style until they are set separately.
  table->dataWidth = table->headerWidth = object->penWidth;
  table->dataStyle = table->headerStyle = object->penStyle;
  table->dataColor = table->headerColor = object->penColor;
  // The block has room for its first column, which the form then sets up.
  table->columnCount = 1;
  ColumnRecord* first = TableColumn(table, 0);
  first->display.field = -1;
  first->nextInGroup = -1;
  first->groupEntry = -1;
  // A current row of -1 means there is none; 0 would point at the first row. Row stores and caches
  // are not made here but by ResetTableDataSet.
  for (TableDataSet& set : table->sets) {
    set.curRow = -1;
    set.curCellRect = RECT{-1, -1, -1, -1};
  }
  QELGlobalUnlock(handle);
}

// Answers 0 when there is no source block, no memory, or the data sets cannot be set up. In the
// last case the new block is already attached to the target and still has to be freed. The rows
// are not copied: the target gets the same columns with empty data sets.
int CopyTableBlock(FormObject* to, const FormObject* from) {
  // The target may have begun as a plain copy of the source object. Cleared at once, it cannot end
  // up sharing the source's block after a failure.
  to->data = 0;
  if (!from->data) return 0;
  int32_t size = QELGlobalSize(from->data);
  QELGlobalHandle handle = qelGlobalAlloc(size);
  if (!handle) return 0;
  auto* source = static_cast<TableRecord*>(QELGlobalLock(from->data));
  auto* copy = static_cast<TableRecord*>(QELGlobalLock(handle));
  std::memcpy(copy, source, static_cast<size_t>(TableBlockSize(source->columnCount)));
  // The raw copy brought along the source's row and cache handles. They must be gone before
  // ResetTableDataSets runs below, which would otherwise free the source's rows.
  for (TableDataSet& set : copy->sets) {
    set.rowStore = 0;
    set.rows = nullptr;
    set.rowLockCount = 0;
    set.cache = 0;
    set.rowCount = 0;
    set.rowCapacity = 0;
  }
  copy->cellFrame = RECT{0, 0, 0, 0};
  copy->map = 0;
  if (source->map && source->mapSize > 0) {
    copy->map = qelGlobalAlloc(source->mapSize);
    if (copy->map) {
      std::memcpy(QELGlobalLock(copy->map), QELGlobalLock(source->map), static_cast<size_t>(source->mapSize));
      QELGlobalUnlock(source->map);
      QELGlobalUnlock(copy->map);
    } else {
      // With no map the size goes to 0 too, and the copy carries on without it.
      copy->mapSize = 0;
    }
  }
  for (int32_t c = 0; c < copy->columnCount; ++c) {
    ColumnRecord* column = TableColumn(copy, c);
    // Labels and floating blocks are duplicated because each table frees its own. Fonts and
    // compiled calculations are dropped instead, since those belong to the source's column.
    column->label = column->label ? QELEditTextCopyBuffer(column->label) : 0;
    column->display.font = 0;
    column->display.compiledCalc = nullptr;
    column->floatBlock = column->floatBlock ? CopyFloatingBlock(column->floatBlock) : 0;
  }
  QELGlobalUnlock(handle);
  QELGlobalUnlock(from->data);
  to->data = handle;
  // A pointer or lock count carried over from the source would describe the source's block, so the
  // target begins unlocked before its data sets are reset.
  to->table = nullptr;
  to->box = nullptr;
  to->lockCount = 0;
  return ResetTableDataSets(to);
}

// Rows go first, then what the columns own, then the block. Locks still held on the object are
// dropped before the block is freed, so pointers to the record that callers kept are dead
// afterwards.
void FreeTableBlock(FormObject* object) {
  if (!object->data) return;
  for (int32_t set = 0; set < kDataSets; ++set) {
    ClearTableRows(object, set);
    FreeTableRowStore(object, set);
  }
  if (LockFormObj(object)) {
    TableRecord* table = object->table;
    for (int32_t c = 0; c < table->columnCount; ++c) FreeColumnRecord(TableColumn(table, c));
    if (table->map) qelGlobalFree(table->map);
    table->map = 0;
    table->mapSize = 0;
    UnlockFormObj(object);
  }
  while (object->lockCount > 0) UnlockFormObj(object);
  qelGlobalFree(object->data);
  object->data = 0;
}

void StripTableData(FormObject* object) {
  // Used on a fresh copy drawn as a bare outline: what the copy owns goes.
  for (int32_t set = 0; set < kDataSets; ++set) {
    ClearTableRows(object, set);
    FreeTableRowStore(object, set);
  }
  if (!LockFormObj(object)) return;
  TableRecord* table = object->table;
  // The column records themselves remain, with their count and widths. The font is just cleared,
  // since CopyTableBlock gives a copy no font of its own.
  for (int32_t c = 0; c < table->columnCount; ++c) {
    ColumnRecord* column = TableColumn(table, c);
    if (column->label) QELEditTextDelete(column->label);
    column->label = 0;
    if (column->floatBlock) FreeFloatingBlock(column->floatBlock);
    column->floatBlock = 0;
    column->display.font = 0;
  }
  UnlockFormObj(object);
}

// Locks nest through a counter, but the store is locked in memory once, by the first call; later
// calls reuse the pointer in rows. Fails when the set has no row store. The object lock is held
// only during the call.
int LockTableRows(FormObject* object, int32_t set) {
  if (!ValidSet(set) || !LockFormObj(object)) return 0;
  TableDataSet& ds = object->table->sets[set];
  int ok = 0;
  if (ds.rowStore) {
    if (!ds.rows) ds.rows = static_cast<char*>(QELGlobalLock(ds.rowStore));
    ++ds.rowLockCount;
    object->table->ownerId = object->id;
    ok = 1;
  }
  UnlockFormObj(object);
  return ok;
}

// Lowers the counter and no more: the store stays locked in memory and rows keeps its pointer
// until FreeTableRowStore undoes that one lock. Calling it at a count of 0 changes nothing and
// still answers 1.
int UnlockTableRows(FormObject* object, int32_t set) {
  if (!ValidSet(set) || !LockFormObj(object)) return 0;
  TableDataSet& ds = object->table->sets[set];
  if (ds.rowLockCount > 0) --ds.rowLockCount;
  UnlockFormObj(object);
  return 1;
}

// Frees the store but not what its cells own, so ClearTableRows must come before it. Counts and
// pointers are zeroed, which makes a second call harmless.
void FreeTableRowStore(FormObject* object, int32_t set) {
  if (!ValidSet(set) || !LockFormObj(object)) return;
  TableDataSet& ds = object->table->sets[set];
  if (ds.cache) QELFreeSTable(ds.cache);
  ds.cache = 0;
  if (ds.rows) QELGlobalUnlock(ds.rowStore);
  if (ds.rowStore) qelGlobalFree(ds.rowStore);
  ds.rowStore = 0;
  ds.rows = nullptr;
  ds.rowLockCount = 0;
  ds.rowCount = 0;
  ds.rowCapacity = 0;
  UnlockFormObj(object);
}

void ClearTableRows(FormObject* object, int32_t set) {
  if (!ValidSet(set) || !LockFormObj(object)) return;
  TableRecord* table = object->table;
  TableDataSet& ds = table->sets[set];
  if (ds.rowStore && LockTableRows(object, set)) {
    // A row's size follows from the number of columns, so the rows must be cleared while
    // columnCount still has the value they were built with.
    int32_t rowSize = RowSizeForColumns(table->columnCount);
    for (int32_t r = 0; r < ds.rowCount; ++r) {
      // Rows lie one after another: with rows of 200 bytes, row 3 starts at byte 600. The product
      // is formed as size_t to keep large tables from overflowing 32 bits.
      char* row = ds.rows + static_cast<size_t>(r) * static_cast<size_t>(rowSize);
      TableCell* cells = RowCells(row);
      for (int32_t c = 0; c < table->columnCount; ++c) FreeDataEntry(&TableColumn(table, c)->display, &cells[c].entry, 0);
    }
    UnlockTableRows(object, set);
  }
  if (ds.cache) QELFreeSTable(ds.cache);
  ds.cache = 0;
  ds.curRow = -1;
  ds.firstRow = 0;
  ds.curCellRect = RECT{-1, -1, -1, -1};
  UnlockFormObj(object);
  NewTableRowStore(object, set);
}

void ClearAllTableRows(FormObject* object) {
  for (int32_t set = 0; set < kDataSets; ++set) ClearTableRows(object, set);
}

// Leaves the set without a row store or cache, whereas ClearTableRows asks for a new store. Use
// ResetTableDataSet for a set that is to be filled again.
void ClearTableDataSet(FormObject* object, int32_t set) {
  if (!ValidSet(set)) return;
  ClearTableRows(object, set);
  FreeTableRowStore(object, set);
  if (!LockFormObj(object)) return;
  TableDataSet& ds = object->table->sets[set];
  ds = TableDataSet{};
  // The cleared record would name row 0 as current, so none is marked again.
  ds.curRow = -1;
  ds.curCellRect = RECT{-1, -1, -1, -1};
  UnlockFormObj(object);
}

// Brings the set to its working state: no rows, an empty store and a cache of 50 slots. When the
// cache cannot be made the answer is 0, though the new row store stays.
int ResetTableDataSet(FormObject* object, int32_t set) {
  if (!ValidSet(set) || !object || !object->data) return 0;
  ClearTableDataSet(object, set);
  if (!NewTableRowStore(object, set)) return 0;
  if (!LockFormObj(object)) return 0;
  TableDataSet& ds = object->table->sets[set];
  if (ds.cache) QELFreeSTable(ds.cache);
  ds.cache = QELCreateSTable(kCacheSlots);
  int ok = ds.cache != 0;
  UnlockFormObj(object);
  return ok;
}

// Stops at the first set that fails; the sets before it have already been emptied.
int ResetTableDataSets(FormObject* object) {
  for (int32_t set = 0; set < kDataSets; ++set)
    if (!ResetTableDataSet(object, set)) return 0;
  return 1;
}

void CopyTableDataSet(FormObject* object, int32_t target, int32_t source) {
  if (!ValidSet(target) || !ValidSet(source) || target == source) return;
  // The target's own rows and store must go before the assignment below overwrites their handles.
  ClearTableRows(object, target);
  FreeTableRowStore(object, target);
  if (!LockFormObj(object)) return;
  TableRecord* table = object->table;
  TableDataSet& a = table->sets[target];
  TableDataSet& b = table->sets[source];
  // Positions such as the current and first row are taken over as they are. The handles come along
  // too and are replaced right after, or both sets would free the same store and cache.
  a = b;
  a.cache = b.cache ? QELCopySTable(b.cache) : 0;
  a.rowStore = 0;
  a.rows = nullptr;
  a.rowLockCount = 0;
  if (LockTableRows(object, source)) {
    a.rowStore = CopyTableRowStore(object, &b);
    UnlockTableRows(object, source);
  }
  // Without a store the copied row count would describe rows that do not exist.
  if (!a.rowStore) {
    a.rowCount = 0;
    a.rowCapacity = 0;
  }
  if (a.rowStore && LockTableRows(object, target) && LockTableRows(object, source)) {
    int32_t rowSize = RowSizeForColumns(table->columnCount);
    for (int32_t r = 0; r < b.rowCount; ++r) {
      TableCell* to = RowCells(a.rows + static_cast<size_t>(r) * static_cast<size_t>(rowSize));
      TableCell* from = RowCells(b.rows + static_cast<size_t>(r) * static_cast<size_t>(rowSize));
      for (int32_t c = 0; c < table->columnCount; ++c) {
        // Structure cells hold sketch handles, so each needs a deep copy of its own. Other cells
        // stay as CopyTableRowStore made them.
        if (TableColumn(table, c)->display.displayClass != kDisplayStructure) continue;
        // Zeroed first, so a cell whose source is empty holds no sketch. If a sketch cannot be
        // copied for lack of memory, the cell is left without one.
        to[c].entry.data = 0;
        to[c].entry.displayCopy = 0;
        if (from[c].entry.data) {
          to[c].entry.data = CopySketchHandle(from[c].entry.data);
          to[c].entry.displayCopy = from[c].entry.displayCopy ? CopySketchHandle(from[c].entry.displayCopy) : 0;
          to[c].rect = from[c].rect;
        }
      }
    }
    UnlockTableRows(object, source);
    UnlockTableRows(object, target);
  }
  UnlockFormObj(object);
}
