// The row store of a table's data set: one row record per shown record
// (its path, height and one cell per column, plus a spare cell), grown and
// shrunk row by row; and the cells read, stored and drawn.
#include "base/forms/box_record.h"
#include "base/browse/zoom_box.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/table_rows.h"
#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "base/settings/settings_records.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/triggers/base_event_state.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "vokalib/ds/ds_records.h"

#include <cstdint>
#include <algorithm>
#include <cstring>

namespace {

// Rejects a set index before it is used to subscript the record's fixed array of data sets.
bool ValidSet(int32_t set) { return set >= 0 && set < kDataSets; }

// The stride depends on the column count, so rowSize must come from the count the store was laid
// out with. The row is not checked here and ds.rows must already be locked. The product is taken
// in size_t so that a large store does not overflow 32 bits.
char* RowAt(const TableDataSet& ds, int32_t rowSize, int32_t row) {
  return ds.rows + static_cast<size_t>(row) * static_cast<size_t>(rowSize);
}

// Runs body with the table and the data set locked; false without a block.
template <typename Body>
bool WithSet(FormObject* object, int32_t set, Body body) {
  // When this test fails the body never runs, so callers set their default result beforehand. A
  // return inside a body leaves just the lambda, and the unlock below still happens.
  if (!object || object->kind != kObjTable || !ValidSet(set) || !LockFormObj(object)) return false;
  body(object->table, object->table->sets[set]);
  UnlockFormObj(object);
  return true;
}

// Makes sure the row store is locked into the data set's pointer.
bool EnsureRows(TableDataSet& ds) {
  // The lock taken here is kept, with its pointer cached in ds.rows, until the store is resized or
  // dropped. Code that resizes the store must unlock it, clear the pointer and call this again, or
  // ds.rows would point at the old place of the block.
  if (!ds.rowStore) return false;
  if (!ds.rows) ds.rows = static_cast<char*>(QELGlobalLock(ds.rowStore));
  return ds.rows != nullptr;
}

}  // namespace

// A row has one cell more than the table has columns: three columns give a head and four cells. A
// negative count is treated as zero, which still leaves the head and the spare cell.
int32_t RowSizeForColumns(int32_t columns) {
  if (columns < 0) columns = 0;
  return static_cast<int32_t>(sizeof(TableRowHead) + sizeof(TableCell) * (static_cast<size_t>(columns) + 1));
}

// The size follows the current column count, so a value fetched before a column is added or
// removed no longer fits.
int32_t GetTableRowSize(FormObject* object) { return RowSizeForColumns(GetTableColumnCount(object)); }

// Leaves the set without a store: EnsureRows then fails and the row functions find nothing. Cell
// entries are not freed here, so a caller whose cells own data must release it first, as
// DeleteTableRow does before it replaces the store.
void DropTableRowStore(FormObject* object, int32_t set) {
  WithSet(object, set, [&](TableRecord* table, TableDataSet& ds) {
    if (ds.rows) {
      // The walk uses the present column count, so the store has to be dropped before that count
      // changes; otherwise the row heads would be looked for at the wrong offsets.
      int32_t rowSize = RowSizeForColumns(table->columnCount);
      for (int32_t r = 0; r < ds.rowCount; ++r) {
        auto* head = reinterpret_cast<TableRowHead*>(RowAt(ds, rowSize, r));
        // The path handles live inside the block, so they have to be released while it is still
        // locked and readable.
        if (head->path) DSDeletePath(head->path);
        head->path = 0;
      }
      QELGlobalUnlock(ds.rowStore);
    }
    if (ds.rowStore) qelGlobalFree(ds.rowStore);
    ds.rowStore = 0;
    ds.rows = nullptr;
    ds.rowLockCount = 0;
    ds.rowCount = 0;
    ds.rowCapacity = 0;
  });
}

// Drops whatever store the set had and starts one with no rows. Returns 1 when the new handle was
// allocated; on failure the set is left without a store.
int NewTableRowStore(FormObject* object, int32_t set) {
  DropTableRowStore(object, set);
  int ok = 0;
  WithSet(object, set, [&](TableRecord*, TableDataSet& ds) {
    // One byte is enough to get a handle. Capacity stays 0, so the first ReserveTableRows call
    // with a positive extra resizes the block, and that call needs a nonzero handle to work on.
    ds.rowStore = qelGlobalAlloc(1);
    ds.rows = nullptr;
    ds.rowLockCount = 0;
    ds.rowCount = 0;
    ds.rowCapacity = 0;
    ok = ds.rowStore != 0;
  });
  return ok;
}

// Makes room for extra rows beyond rowCount without changing rowCount, and leaves the store locked
// on success. It grows to exactly the number needed: with 10 rows and a capacity of 10, one extra
// row reallocates to 11, while a capacity of 12 is left alone. Growing may move the block, so row
// pointers fetched earlier must be fetched again.
int ReserveTableRows(FormObject* object, int32_t set, int32_t extra) {
  int ok = 0;
  WithSet(object, set, [&](TableRecord* table, TableDataSet& ds) {
    if (!ds.rowStore) return;
    int64_t needed = static_cast<int64_t>(ds.rowCount) + extra;
    int32_t rowSize = RowSizeForColumns(table->columnCount);
    if (needed > ds.rowCapacity) {
      int64_t bytes = needed * rowSize;
      // The size is worked out in 64 bits and refused if it does not fit the 32-bit size passed to
      // the allocator.
      if (bytes >= INT32_MAX) return;
      // The block is unlocked and its pointer forgotten before the resize, because the resize may
      // move it.
      if (ds.rows) QELGlobalUnlock(ds.rowStore);
      ds.rows = nullptr;
      QELGlobalHandle grown = qelGlobalReAlloc(ds.rowStore, static_cast<int32_t>(bytes));
      if (grown) {
        ds.rowStore = grown;
        ds.rowCapacity = static_cast<int32_t>(needed);
      }
      // The rows are locked again even when the resize failed, so the set carries on with its old
      // store and capacity while the caller gets 0.
      EnsureRows(ds);
      if (!grown) return;
    }
    ok = EnsureRows(ds) ? 1 : 0;
  });
  return ok;
}

// Opens an empty row at the given index and returns 1, or 0 when no room could be made. An index
// outside the range is clamped: row 99 in a table of five rows appends at index 5. Unlike
// DeleteTableRow, this does not adjust firstRow or curRow.
int InsertTableRow(FormObject* object, int32_t set, int32_t row) {
  if (!ReserveTableRows(object, set, 1)) return 0;
  int ok = 0;
  WithSet(object, set, [&](TableRecord* table, TableDataSet& ds) {
    int32_t rowSize = RowSizeForColumns(table->columnCount);
    if (row < 0) row = 0;
    if (row > ds.rowCount) row = ds.rowCount;
    // Moves the rows from the insertion point one place down. With five rows and row 2, rows 2 to
    // 4 move to 3 to 5. An append has nothing to move.
    if (row < ds.rowCount)
      std::memmove(RowAt(ds, rowSize, row + 1), RowAt(ds, rowSize, row),
                   static_cast<size_t>(ds.rowCount - row) * static_cast<size_t>(rowSize));
    // After the move the slot still holds the handles of the row that stood there. Clearing it
    // keeps two rows from owning the same path and entries, and the zero height tells
    // GetTableRowHeight to work one out.
    std::memset(RowAt(ds, rowSize, row), 0, static_cast<size_t>(rowSize));
    ++ds.rowCount;
    ok = 1;
  });
  return ok;
}

// Frees what the row owns, closes the gap and corrects the indexes after it. An index outside the
// rows does nothing.
void DeleteTableRow(FormObject* object, int32_t set, int32_t row) {
  bool replace = false;
  WithSet(object, set, [&](TableRecord* table, TableDataSet& ds) {
    if (row < 0 || row >= ds.rowCount || !EnsureRows(ds)) return;
    // A sole row is handled after the lambda, once this lock is released, because NewTableRowStore
    // takes its own lock and replaces the store.
    if (ds.rowCount < 2) {
      replace = true;
      return;
    }
    int32_t rowSize = RowSizeForColumns(table->columnCount);
    char* at = RowAt(ds, rowSize, row);
    auto* head = reinterpret_cast<TableRowHead*>(at);
    if (head->path) DSDeletePath(head->path);
    TableCell* cells = RowCells(at);
    for (int32_t c = 0; c < table->columnCount; ++c) {
      const FieldDisplay* display = &TableColumn(table, c)->display;
      if (display->displayClass != kDisplayStructure) FreeDataEntry(display, &cells[c].entry, ds.cache);
    }
    // Removing a row from the middle moves the later rows up and keeps the capacity for later
    // inserts. The block is cut down when the final row goes: with capacity 10 and 8 rows,
    // deleting row 7 leaves a capacity of 7.
    if (row < ds.rowCount - 1) {
      std::memmove(at, RowAt(ds, rowSize, row + 1),
                   static_cast<size_t>(ds.rowCount - row - 1) * static_cast<size_t>(rowSize));
    } else {
      QELGlobalUnlock(ds.rowStore);
      ds.rows = nullptr;
      QELGlobalHandle shrunk = qelGlobalReAlloc(ds.rowStore, (ds.rowCount - 1) * rowSize);
      if (shrunk) {
        ds.rowStore = shrunk;
        ds.rowCapacity = ds.rowCount - 1;
      }
      // Needed after a successful and a failed resize alike, since the pointer was given up before
      // it.
      EnsureRows(ds);
    }
    --ds.rowCount;
    // Rows after the deleted one move up by one, so both indexes follow their row: with curRow 4,
    // deleting row 2 makes it 3. Deleting a row after them leaves them unchanged.
    if (row < ds.firstRow) --ds.firstRow;
    if (row < ds.curRow) --ds.curRow;
  });
  if (replace) {
    // Deleting the last row leaves a new empty store; what the row showed
    // dies with it.
    WithSet(object, set, [&](TableRecord* table, TableDataSet& ds) {
      if (!EnsureRows(ds)) return;
      TableCell* cells = RowCells(ds.rows);
      for (int32_t c = 0; c < table->columnCount; ++c)
        FreeDataEntry(&TableColumn(table, c)->display, &cells[c].entry, ds.cache);
    });
    NewTableRowStore(object, set);
  }
}

// The bound is the capacity, not the row count, so slots that are reserved but not yet counted can
// be reached too. The pointer outlives the object lock because EnsureRows keeps the store locked,
// but it becomes stale once the store is resized or dropped.
void* GetTableRowPtr(FormObject* object, int32_t set, int32_t row) {
  void* at = nullptr;
  WithSet(object, set, [&](TableRecord* table, TableDataSet& ds) {
    if (row < 0 || row >= ds.rowCapacity || !EnsureRows(ds)) return;
    at = RowAt(ds, RowSizeForColumns(table->columnCount), row);
  });
  return at;
}

// Copies the whole capacity into a new handle that the caller owns. Cells are copied byte for
// byte, so their string indexes still refer to the source set's cache and their data handles are
// shared with the source. Returns 0 without a store, on a failed lock or allocation, or when the
// size does not fit 32 bits.
QELGlobalHandle CopyTableRowStore(FormObject* object, const TableDataSet* set) {
  if (!set->rowStore || !object || !LockFormObj(object)) return 0;
  int32_t rowSize = RowSizeForColumns(object->table->columnCount);
  UnlockFormObj(object);
  int64_t bytes = static_cast<int64_t>(set->rowCapacity) * rowSize;
  if (bytes >= INT32_MAX) return 0;
  QELGlobalHandle copy = qelGlobalAlloc(static_cast<int32_t>(bytes));
  // A store fresh from NewTableRowStore has capacity 0, so there is nothing to lock or copy.
  if (!copy || bytes == 0) return copy;
  // The set is const, so a lock taken here cannot be cached in it. It is held for the copy and
  // released below, while a lock the set already had is left in place.
  const char* from = set->rows ? set->rows : static_cast<const char*>(QELGlobalLock(set->rowStore));
  char* to = static_cast<char*>(QELGlobalLock(copy));
  std::memcpy(to, from, static_cast<size_t>(bytes));
  // Each row owns its path: the copy gets paths of its own.
  for (int32_t r = 0; r < set->rowCount; ++r) {
    auto* head = reinterpret_cast<TableRowHead*>(to + static_cast<size_t>(r) * static_cast<size_t>(rowSize));
    if (head->path) head->path = DSCopyPath(head->path);
  }
  QELGlobalUnlock(copy);
  if (!set->rows) QELGlobalUnlock(set->rowStore);
  return copy;
}

// Returns the row's own handle, not a copy: the caller must not free it, and the next
// SetTableRowPath on that row does. Zero means that there is no such row or that the row has no
// path.
QELGlobalHandle GetTableRowPath(FormObject* object, int32_t set, int32_t row) {
  QELGlobalHandle path = 0;
  WithSet(object, set, [&](TableRecord* table, TableDataSet& ds) {
    if (row < 0 || row >= ds.rowCount || !EnsureRows(ds)) return;
    path = reinterpret_cast<TableRowHead*>(RowAt(ds, RowSizeForColumns(table->columnCount), row))->path;
  });
  return path;
}

// The row stores a copy, so the caller keeps its own path. For an uncoupled table the path
// argument is not used and the row gets a copy of the table's map. The copy is made before the old
// path is freed, so passing a row its own current path works. A zero path clears the row's path in
// a coupled table.
void SetTableRowPath(FormObject* object, int32_t set, int32_t row, QELGlobalHandle path) {
  bool uncoupled = object && (object->flags & kObjUncoupled);
  QELGlobalHandle copy = 0;
  if (uncoupled) copy = CopyTableMap(object);
  else if (path) copy = DSCopyPath(path);
  bool stored = false;
  WithSet(object, set, [&](TableRecord* table, TableDataSet& ds) {
    if (row < 0 || row >= ds.rowCount || !EnsureRows(ds)) return;
    auto* head = reinterpret_cast<TableRowHead*>(RowAt(ds, RowSizeForColumns(table->columnCount), row));
    if (head->path) {
      // A map copy is a plain memory block and a path belongs to the DS calls, so each is freed
      // the way it was made.
      if (uncoupled) qelGlobalFree(head->path);
      else DSDeletePath(head->path);
    }
    head->path = copy;
    stored = true;
  });
  // If the row was not there, nobody took the copy and it has to be freed here.
  if (!stored && copy) {
    if (uncoupled) qelGlobalFree(copy);
    else DSDeletePath(copy);
  }
}

// A height above zero is returned as stored. Otherwise it comes from the tallest column font:
// heights of 12, 15 and 9 give 15, rounded to a pixel, which is then stored in the row. An index
// without a row gets the same default height, with nothing stored. Working it out changes the
// selected font.
int32_t GetTableRowHeight(FormObject* object, int32_t set, int32_t row) {
  int32_t height = 0;
  WithSet(object, set, [&](TableRecord* table, TableDataSet& ds) {
    TableRowHead* head = nullptr;
    if (row >= 0 && row < ds.rowCount && EnsureRows(ds))
      head = reinterpret_cast<TableRowHead*>(RowAt(ds, RowSizeForColumns(table->columnCount), row));
    if (head && head->height > 0) {
      height = head->height;
      return;
    }
    int32_t tallest = 0;
    for (int32_t c = 0; c < table->columnCount; ++c) {
      FieldDisplay* display = &TableColumn(table, c)->display;
      SelectDisplayFont(display);
      tallest = std::max(tallest, QELAscent() + QELDescent() + QELLeading());
    }
    height = RoundYToPixel(tallest);
    if (head) head->height = height;
  });
  return height;
}

// Replaces the height outright, so it can also shrink a row, which SetTableCell never does.
// Storing zero or less makes GetTableRowHeight work it out anew.
void SetTableRowHeight(FormObject* object, int32_t set, int32_t row, int32_t height) {
  WithSet(object, set, [&](TableRecord* table, TableDataSet& ds) {
    if (row < 0 || row >= ds.rowCount || !EnsureRows(ds)) return;
    reinterpret_cast<TableRowHead*>(RowAt(ds, RowSizeForColumns(table->columnCount), row))->height =
        RoundYToPixel(height);
  });
}

// Hands out a plain copy of the entry whose handles still belong to the cell, so the caller must
// not free them. When it returns 0, out is untouched.
int GetTableCell(FormObject* object, int32_t set, int32_t row, int32_t column, DataEntry* out) {
  int ok = 0;
  WithSet(object, set, [&](TableRecord* table, TableDataSet& ds) {
    if (row < 0 || row >= ds.rowCount || column < 0 || column >= table->columnCount || !EnsureRows(ds)) return;
    *out = RowCells(RowAt(ds, RowSizeForColumns(table->columnCount), row))[column].entry;
    ok = 1;
  });
  return ok;
}

// Text cells hold just an index into the set's string cache, so the entry alone is not enough: the
// column's display and the cache are passed along to build the copy. Returns 0 when the cell does
// not exist.
QELGlobalHandle CopyTableCellData(FormObject* table, int32_t set, int32_t row, int32_t column, int displayCopy) {
  DataEntry cell{};
  if (table == nullptr || !GetTableCell(table, set, row, column, &cell)) return 0;
  FieldDisplay display{};
  GetColumnFieldDisplay(table, column, &display);
  if (!LockFormObj(table)) return 0;
  QELGlobalHandle copy = CopyDisplayedData(&cell, &display, table->table->sets[set].cache, displayCopy);
  UnlockFormObj(table);
  return copy;
}

// Leaves out unchanged when the cell does not exist, so the caller should give it a starting
// value.
void GetStoredCellRect(FormObject* object, int32_t set, int32_t row, int32_t column, RECT* out) {
  WithSet(object, set, [&](TableRecord* table, TableDataSet& ds) {
    if (row < 0 || row >= ds.rowCount || column < 0 || column >= table->columnCount || !EnsureRows(ds)) return;
    *out = RowCells(RowAt(ds, RowSizeForColumns(table->columnCount), row))[column].rect;
  });
}

// Stores the rectangle as given: it is not rounded and the row height does not follow it, both of
// which SetTableCell takes care of.
void SetStoredCellRect(FormObject* object, int32_t set, int32_t row, int32_t column, const RECT* rect) {
  WithSet(object, set, [&](TableRecord* table, TableDataSet& ds) {
    if (row < 0 || row >= ds.rowCount || column < 0 || column >= table->columnCount || !EnsureRows(ds)) return;
    RowCells(RowAt(ds, RowSizeForColumns(table->columnCount), row))[column].rect = *rect;
  });
}

namespace {

// The cell takes over the value it is given; a value it does not take (a
// display its trigger refused, a cell that does not exist) is freed, unless
// it is what the cell already holds.
void DropUntakenEntry(FormObject* object, int32_t set, int32_t row, int32_t column, const DataEntry* given) {
  if (given == nullptr || (given->data == 0 && given->displayCopy == 0)) return;
  DataEntry held{};
  bool exists = GetTableCell(object, set, row, column, &held) != 0;
  DataEntry untaken{};
  // The two handles are judged separately. If the cell holds the same data but another display
  // copy, just the given display copy is freed.
  untaken.data = exists && held.data == given->data ? 0 : given->data;
  untaken.displayCopy = exists && held.displayCopy == given->displayCopy ? 0 : given->displayCopy;
  // Both fields may name the same handle; clearing one keeps it from being freed twice.
  if (untaken.displayCopy == untaken.data) untaken.displayCopy = 0;
  if (untaken.data == 0 && untaken.displayCopy == 0) return;
  FieldDisplay display{};
  GetColumnFieldDisplay(object, column, &display);
  FreeDataEntry(&display, &untaken, 0);
}

}  // namespace

// Trigger 6 fires before anything changes, and a result of 1 refuses the value; trigger 7 fires
// once it is stored. The given handles pass to this function in either case, so the caller must
// not use them afterwards unless the cell already held them.
void SetTableCell(FormObject* object, int32_t set, int32_t row, int32_t column, const DataEntry* given,
                  const RECT* rect) {
  if (FireFormObjTrigger(object, row, column, 6) == 1) {
    DropUntakenEntry(object, set, row, column, given);
    return;
  }
  bool stored = false;
  bool named = false;
  // The name is copied out because the column record may be read just while the table is locked,
  // and the notification is sent after the unlock.
  char name[kObjNameMax + 1] = {};
  bool current = false;
  WithSet(object, set, [&](TableRecord* table, TableDataSet& ds) {
    if (row < 0 || row >= ds.rowCount || column < 0 || column >= table->columnCount || !EnsureRows(ds)) return;
    ColumnRecord* col = TableColumn(table, column);
    const FieldDisplay* display = &col->display;
    char* at = RowAt(ds, RowSizeForColumns(table->columnCount), row);
    TableCell& cell = RowCells(at)[column];
    bool structure = display->displayClass == kDisplayStructure;
    // In set 1 the old value is released before its data is freed and the new one is registered
    // after it is stored, so the two calls stay paired.
    if (set == 1) ReleaseQuerySketch(display, cell.entry.data);
    // Storing a structure handle again that the cell already holds must not free it, or the cell
    // would end up with a dead handle.
    if (!(structure && cell.entry.data == given->data)) FreeDataEntry(display, &cell.entry, ds.cache);

    DataEntry entry = *given;
    entry.stringIndex = 0;
    entry.reserved = -1;
    RECT area = rect ? *rect : RECT{};
    // A value other than a structure moves into the set's string cache. The cell then keeps the
    // string index, and the handle is freed with its field cleared.
    if (!structure && entry.data) {
      // This has to come before the text enters the cache, because it shortens the text in place
      // and reduces the area that becomes the cell's rectangle.
      if (display->fieldType == 2) LimitTextLines(entry.data, &area);
      const char* text = static_cast<const char*>(QELGlobalLock(entry.data));
      entry.stringIndex = QELAddSTableString(&ds.cache, text ? text : "");
      QELGlobalUnlock(entry.data);
      qelGlobalFree(entry.data);
      entry.data = 0;
      entry.displayCopy = 0;
    }
    cell.entry = entry;
    if (set == 1) RegisterQuerySketch(display, entry.data);

    // A column without width gets an empty rectangle, so its contents cannot make the row taller.
    if (col->width < 1) {
      cell.rect = RECT{};
    } else {
      cell.rect = area;
      RoundRectToPixel(&cell.rect);
    }
    auto* head = reinterpret_cast<TableRowHead*>(at);
    // The row only grows here: a 35 high cell raises a row of 20 to 35, and a later cell of 10
    // leaves it at 35.
    head->height = RoundYToPixel(std::max(head->height, cell.rect.bottom - cell.rect.top));
    col->flags &= ~kColumnOverflow;
    current = row == ds.curRow;
    named = col->name[0] != '\0';
    std::memcpy(name, col->name, sizeof name);
    stored = true;
  });
  if (!stored) {
    // Nothing happens to a cell that does not exist.
    DropUntakenEntry(object, set, row, column, given);
    return;
  }
  // Links follow the current row, so a change in another row or in an unnamed column sends
  // nothing.
  if (current && named) NotifyDDEItem(name);
  FireFormObjTrigger(object, row, column, 7);
}

// Takes the lock that covers both the object and its rows, so the checks below must fall through
// to the unlock at the end instead of returning early. The vertical position comes from the
// caller, since rows store a height but no top.
void DrawTableCell(FormObject* object, int32_t set, int32_t row, int32_t column, int32_t top) {
  if (!object || object->kind != kObjTable || !ValidSet(set) || !LockFormObjRows(object, set)) return;
  TableRecord* table = object->table;
  TableDataSet& ds = table->sets[set];
  if (row >= 0 && row < ds.rowCount && column >= 0 && column < table->columnCount && EnsureRows(ds)) {
    ColumnRecord* col = TableColumn(table, column);
    if (col->display.displayClass != kDisplayNone) {
      char* at = RowAt(ds, RowSizeForColumns(table->columnCount), row);
      int32_t height = reinterpret_cast<TableRowHead*>(at)->height;
      RECT frame = col->extent;
      frame.top = top;
      // A cell ends at its row's bottom, never below the column.
      frame.bottom = std::min(top + height, col->extent.bottom);
      QELGetClipArea(nullptr);
      QELIntersectClipRect(&frame);
      // The clip area was set from the frame before this, so these limits affect just the frame
      // handed to the drawing calls. With a column ending at 300, a rows rectangle ending at 280
      // and a header width of 2, the right edge becomes 278.
      frame.right = std::min(frame.right, table->rowsRect.right) - table->headerWidth;
      frame.bottom = std::min(frame.bottom, table->rowsRect.bottom);
      if (col->display.displayClass == kDisplayStructure) {
        const StructureDisplayOptions& o = col->structure;
        // The options are not passed to DrawDataEntry, so they have to be put in force just before
        // it draws a structure.
        ApplyStructureDisplayOptions(o);
      }
      TableCell& cell = RowCells(at)[column];
      DrawDataEntry(&col->display, &frame, &cell.rect, &cell.entry, ds.cache);
      // Drawn after the entry so that the contents do not cover it.
      if (col->flags & kColumnOverflow) DrawZoomBox(&frame);
      QELSetClipArea(nullptr);
    }
  }
  UnlockFormObjRows(object, set);
}

// Returns -1 when the set has no current row, but 0 when the table or set cannot be reached, which
// looks the same as the first row.
int32_t GetTableCurRow(FormObject* object, int32_t set) {
  int32_t row = 0;
  WithSet(object, set, [&](TableRecord*, TableDataSet& ds) { row = ds.curRow; });
  return row;
}

// As with the current row, 0 also comes back when the set cannot be reached.
int32_t GetTableCurColumn(FormObject* object, int32_t set) {
  int32_t column = 0;
  WithSet(object, set, [&](TableRecord*, TableDataSet& ds) { column = ds.curColumn; });
  return column;
}

// The row is stored unchecked, so -1 can be passed for none. Named columns show a new value once
// the current row changes, so their names are gathered under the lock and notified after it. The
// name array holds 64, and the loop stops there; unnamed columns take no slot.
int SetTableCurRow(FormObject* object, int32_t set, int32_t row) {
  char names[64][kObjNameMax + 1];
  int32_t count = 0;
  bool done = WithSet(object, set, [&](TableRecord* table, TableDataSet& ds) {
    ds.curRow = row;
    for (int32_t c = 0; c < table->columnCount && count < 64; ++c)
      if (TableColumn(table, c)->name[0]) std::memcpy(names[count++], TableColumn(table, c)->name, kObjNameMax + 1);
  });
  for (int32_t i = 0; i < count; ++i) NotifyDDEItem(names[i]);
  return done ? 1 : 0;
}

void SetTableCurColumn(FormObject* object, int32_t set, int32_t column) {
  WithSet(object, set, [&](TableRecord*, TableDataSet& ds) { ds.curColumn = column; });
}

// Shortens the text in its own block and scales the rectangle to match; the rectangle may be null.
// Both a newline and a byte of value 1 count as a break. The block must hold a terminated string,
// as its length is measured with strlen.
void LimitTextLines(QELGlobalHandle text, RECT* rect) {
  constexpr int32_t kMaxBreaks = 499;
  constexpr int32_t kMaxBytes = 32751;
  if (!text) return;
  char* bytes = static_cast<char*>(QELGlobalLock(text));
  if (!bytes) return;
  int32_t length = static_cast<int32_t>(std::strlen(bytes));
  int32_t breaks = 0;
  for (int32_t i = 0; i < length; ++i)
    if (bytes[i] == '\n' || bytes[i] == 1) ++breaks;
  // Exactly 499 breaks and exactly 32751 bytes still pass; a 500th break or one more byte leads to
  // a cut.
  if (breaks < kMaxBreaks + 1 && length <= kMaxBytes) {
    QELGlobalUnlock(text);
    return;
  }
  // Cut at the last break among the first 499 that lies below byte 32752.
  int32_t cut = -1;
  int32_t kept = 0;
  int32_t seen = 0;
  for (int32_t i = 0; i < length && i <= kMaxBytes && seen < kMaxBreaks; ++i) {
    if (bytes[i] == '\n' || bytes[i] == 1) {
      ++seen;
      cut = i;
      kept = seen;
    }
  }
  // This can happen just when the text is over the byte limit, as 500 breaks within the limit
  // would have given a cut. The byte at 32751 therefore lies inside the text.
  if (cut < 0) {
    // A text without a usable break keeps its first 32751 bytes and its
    // rectangle: there is no line count to scale by.
    bytes[kMaxBytes] = '\0';
    QELGlobalUnlock(text);
    return;
  }
  bytes[cut] = '\0';
  QELGlobalUnlock(text);
  // The height is divided by the old break count first, dropping the remainder, then multiplied by
  // the kept breaks plus one. With 600 breaks, 499 kept and a height of 6000, that is 10 times
  // 500, or 5000. Dividing first in 64 bits also keeps the product from overflowing.
  if (rect && breaks > 0) {
    int32_t height = rect->bottom - rect->top;
    rect->bottom = rect->top + static_cast<int32_t>(static_cast<int64_t>(height) / breaks * (kept + 1));
  }
}
