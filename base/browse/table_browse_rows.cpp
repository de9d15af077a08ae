// Loading, positioning and paging the rows of a table box in browse. The
// row store is a sliding window: only rows that fit the rows area are
// loaded, and a full store drops the row at the far end.
#include "base/browse/table_browse_rows.h"

#include "base/browse/branch_cursors.h"
#include "base/browse/record_display.h"
#include "base/browse/record_navigation.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/box_display.h"
#include "base/forms/current_object.h"
#include "base/forms/field_values.h"
#include "base/forms/form_drawing.h"
#include "core/memory/global_handle.h"
#include "platform/win_types.h"
#include "base/shell/zoom_window.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "core/framework/window_table.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "vokalib/corelib/structure_display.h"
#include "base/triggers/named_triggers.h"
#include "base/triggers/object_triggers.h"
#include "base/forms/table_screen.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/input_and_timers.h"
#include "base/browse/sketch_values.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"

#include <cstdint>
#include <cstring>

namespace {

// Loads, lays out and moves the rows of a table box, with a data-source path stored for each
// loaded row. LoadTableRow inserts a row, stores its path and fills its cells from the data
// source's position; AppendTableRow and PrependTableRow wrap it and keep the store within
// TableRowCapacity. FillRowsForward and FillRowsBackward step from stored paths to neighbouring
// entries until the rows area is full, and positioning, rebuilding and paging are built on them.
// Row indexes shift when a row is dropped at the front or prepended, so callers must correct
// indexes they hold.
constexpr int32_t kRowsPlain = 100;
constexpr int32_t kRowsWithStructures = 50;

// Asked before path work because the two kinds of path are handled differently: a branched table's
// paths are compared with BranchPathsEqual and freed with qelGlobalFree, the others with
// DSPathsEqual and DSDeletePath.
bool Branched(FormObject* table) { return (table->flags & kObjUncoupled) != 0; }

// The lock is held only to read the store handle and is released before the set is reset.
void EnsureStore(FormObject* table, int32_t set) {
  if (!LockFormObj(table)) return;
  bool has = table->table->sets[set].rowStore != 0;
  UnlockFormObj(table);
  if (!has) ResetTableDataSet(table, set);
}

// The rows' paths go with the rows, so copy a path that is still needed before calling this, as
// RebuildTableRows does.
void EmptyRows(FormObject* table, int32_t set) {
  ClearTableRows(table, set);
  ResetTableDataSet(table, set);
}

int32_t RowsBottom(FormObject* table) {
  RECT rows{};
  GetTableRowsRect(table, &rows);
  return rows.bottom;
}

// The bottom of a row's rectangle, rows stacked from the first shown row.
int32_t RowBottom(FormObject* table, int32_t set, int32_t row) {
  RECT rows{};
  GetTableRowsRect(table, &rows);
  int32_t y = rows.top;
  // With a rows top of 100 and heights 20 and 30, the second shown row ends at 150. A row above
  // the first shown one gives the top itself.
  for (int32_t r = GetTableFirstRow(table, set); r <= row; ++r) y += GetTableRowHeight(table, set, r);
  return y;
}

}  // namespace

// Chooses the store size from the structure columns. The reference level is that of the last
// structure column and is dropped when a later column lies at a deeper level.
int32_t TableRowCapacity(FormObject* table) {
  int32_t structures = 0;
  int32_t reference = -1;
  int32_t columns = GetTableColumnCount(table);
  for (int32_t c = 0; c < columns; ++c) {
    int32_t field = GetColumnField(table, c);
    int32_t level = field >= 0 ? DSGetFieldLevel(field) : 0;
    if (field >= 0 && DSGraphicType(field)) {
      ++structures;
      reference = level;
    } else if (reference >= 0 && level > reference) {
      reference = -1;
    }
  }
  // A single structure column at level 1 followed by a column at level 2 still allows 100 rows;
  // without the deeper column, or with two structure columns, the limit is 50.
  if (structures == 0 || (structures == 1 && reference < 0)) return kRowsPlain;
  return kRowsWithStructures;
}

void ClearCell(FormObject* table, int32_t set, int32_t row, int32_t column) {
  DataEntry empty{-1, 0, 0, 0, 0};
  RECT none{};
  SetTableCell(table, set, row, column, &empty, &none);
}

void DropTableRow(FormObject* table, int32_t set, int32_t row) {
  // The cells' texts and sketches go with their row.
  int32_t columns = GetTableColumnCount(table);
  for (int32_t c = 0; c < columns; ++c) ClearCell(table, set, row, c);
  DeleteTableRow(table, set, row);
}

void LayoutCell(FormObject* table, int32_t set, int32_t row, int32_t column, QELGlobalHandle value) {
  FieldDisplay display{};
  GetColumnFieldDisplay(table, column, &display);
  bool structure = display.displayClass == kDisplayStructure;
  int32_t width = GetColumnWidth(table, column);
  // A text cell is one system line high as the page shows it at 100 %,
  // in virtual units (1/720 inch): measured through the window's mapping
  // it would follow the zoom the row happened to be laid out at, and a
  // row filled at 200 % would cut its text when the page is shown at
  // 100 %, and the other way round.
  constexpr int32_t kVirtualPerInch = 720;
  int32_t resY = 0;
  QELQueryRes(nullptr, &resY);
  // Guards the division below against a device that reports no resolution.
  if (resY <= 0) resY = 96;
  // A line of 16 pixels at 96 per inch gives 16 * 720 / 96 + 20 = 140 units. A structure cell
  // starts at half its width, so 2000 wide gives 1000 high.
  int32_t height = structure ? width / 2 : QELSysYSize(1) * kVirtualPerInch / resY + 20;
  RECT rect{0, 0, width, height};
  DataEntry entry{-1, 0, 0, value, 0};
  if (structure) {
    // Scaled into the cell by the column's structure display options, as a
    // box scales its structure; the row is as high as the cell's
    // rectangle, and the structure is drawn where its bounds lie in it.
    StructureDisplayOptions options{};
    // The options are copied out under the lock, which is then released before the preparation; if
    // locking fails the default options are used.
    if (LockFormObj(table)) {
      options = TableColumn(table->table, column)->structure;
      UnlockFormObj(table);
    }
    ApplyStructureDisplayOptions(options);
    PrepareDataForDisplay(&rect, &display, 0, 0, &entry, 0, options.expandResidues, set);
    // A row shows the floating boxes of its own entry: fields outside the
    // reaction's group are left out.
    SetReactionFloatTexts(display.field, entry.displayCopy, GetColumnRxnFloat(table, column),
                          DSGetFieldParent(display.field));
    RECT bounds{};
    // Measured after the scaling and the floating texts, so that the row height comes from the
    // finished content.
    MeasureDataContent(&bounds, &display, &entry, 0);
    if (bounds.right > bounds.left && bounds.bottom > bounds.top) {
      // A low structure is padded to the cell height around its middle: height 1000 and bounds 699
      // leave 301, split into 150 above and 151 below so that the sum is exact. A structure higher
      // than that keeps its bounds and makes the cell higher.
      int32_t spare = height - (bounds.bottom - bounds.top);
      if (spare > 0) {
        bounds.top -= spare / 2;
        bounds.bottom += spare - spare / 2;
      }
      rect = bounds;
    }
  }
  SetTableCell(table, set, row, column, &entry, &rect);
  SetColumnFlagBits(table, column, kColumnShowsData);
}

// Reads the field at the data source's current position, so the caller must have moved it to the
// row's entry. Returns 1 only when a value was laid out.
int32_t FormatCell(FormObject* table, int32_t set, int32_t row, int32_t column) {
  if (!LockFormObjRows(table, set)) return 0;
  // Cleared first and set again by LayoutCell, so a column that yields no value ends without the
  // flag.
  MaskColumnFlags(table, column, ~kColumnShowsData);
  int32_t field = GetColumnField(table, column);
  int32_t laid = 0;
  if (field >= 0 && set != 1) {
    FieldDisplay display{};
    GetColumnFieldDisplay(table, column, &display);
    int32_t saved = DSGetCursorContext();
    // The fetch needs the context of the field's parent; the earlier context is put back before
    // anything else uses the data source.
    DSSetCursorContext(DSGetFieldParent(field));
    QELGlobalHandle value = DSGetFormattedField(field, display.formatStr, 0);
    DSSetCursorContext(saved);
    // A structure arrives packed, and converting it frees the packed block. The result may be 0,
    // which is why the value is tested again below.
    if (value != 0 && DSGraphicType(field)) value = SketchHandleFromPacked(value);
    if (value != 0) {
      LayoutCell(table, set, row, column, value);
      laid = 1;
    }
  }
  UnlockFormObjRows(table, set);
  return laid;
}

void FillRowCells(FormObject* table, int32_t set, int32_t row, int32_t moved, QELGlobalHandle path) {
  int32_t columns = GetTableColumnCount(table);
  if (Branched(table)) {
    FillBranchRowCells(table, set, row);
  } else {
    int32_t repeats = GetTableRepeats(table);
    // A negative moved means no stepped field is known, so the row counts as the first of its
    // group. At index 3 of the moved field it does not, and outer columns are skipped unless the
    // table repeats them.
    bool firstOfGroup = moved < 0 || DSGetIndexAtContext(path, moved) <= 1;
    for (int32_t c = 0; c < columns; ++c) {
      // Also cleared here because a skipped column does not reach FormatCell.
      MaskColumnFlags(table, c, ~kColumnShowsData);
      int32_t field = GetColumnField(table, c);
      if (field < 0) continue;
      // An outer field's value shows only in the first row of each group
      // of the inner field, unless the table repeats it.
      if (repeats || DSIsParent(moved, field) || firstOfGroup) FormatCell(table, set, row, c);
    }
  }
  // Runs after the values are in, for branched and plain tables alike.
  for (int32_t c = 0; c < columns; ++c) FillCellDefault(table, set, c, row);
}

// The path is stored and the data source moved before the cells are filled, since filling reads at
// the current position. A branched table's cursors must already stand on the row. The data source
// is left at the new row, so callers that need the old position must save it.
int32_t LoadTableRow(FormObject* table, int32_t set, int32_t row, int32_t moved, QELGlobalHandle path) {
  EnsureStore(table, set);
  if (!InsertTableRow(table, set, row)) return -1;
  SetTableRowPath(table, set, row, path);
  if (!Branched(table)) DSSetPath(path);
  FillRowCells(table, set, row, moved, path);
  return row;
}

int32_t FindRowByPath(FormObject* table, int32_t set, QELGlobalHandle path) {
  int32_t rows = GetTableRowCount(table, set);
  bool branched = Branched(table);
  int32_t size = branched ? GetTableMapSize(table, set) : 0;
  for (int32_t r = 0; r < rows; ++r) {
    QELGlobalHandle own = GetTableRowPath(table, set, r);
    // A row without a path cannot match and is passed over.
    if (own == 0) continue;
    if (branched ? BranchPathsEqual(own, path, size) : DSPathsEqual(own, path)) return r;
  }
  return -1;
}

void InvalidateRowsFrom(FormObject* table, int32_t set, int32_t row) {
  // Only a repaint: the rows keep the values just laid out in them.
  RECT area{};
  GetTableRowsRect(table, &area);
  // A row at or above the first shown one repaints the whole area; a later row repaints from its
  // top down. If that top lies below the area, nothing is invalidated.
  if (row > GetTableFirstRow(table, set)) {
    int32_t top = GetTableRowTop(table, set, row, nullptr);
    if (top > area.top) area.top = top;
  }
  if (area.top < area.bottom) QELInvalidateRect(&area, 1);
}

int32_t AppendTableRow(FormObject* table, int32_t set, int32_t moved, QELGlobalHandle path) {
  if (GetTableRowCount(table, set) >= TableRowCapacity(table)) {
    // The store moves the first shown and current rows with the drop.
    DropTableRow(table, set, 0);
  }
  // The count is read after the drop, so a store of 100 loses row 0 and the new row goes in at 99.
  int32_t row = LoadTableRow(table, set, GetTableRowCount(table, set), moved, path);
  if (row >= 0) InvalidateRowsFrom(table, set, row);
  return row;
}

int32_t PrependTableRow(FormObject* table, int32_t set, int32_t moved, QELGlobalHandle path) {
  int32_t rows = GetTableRowCount(table, set);
  // The far end goes first to make room, so the rows at the front keep their order below the new
  // one.
  if (rows >= TableRowCapacity(table)) DropTableRow(table, set, rows - 1);
  if (LoadTableRow(table, set, 0, moved, path) < 0) return -1;
  if (GetTableRowCount(table, set) > 1 && !Branched(table) && GetTableRepeats(table) == 0) {
    // The group's outer values move up to the new first row.
    int32_t columns = GetTableColumnCount(table);
    for (int32_t c = 0; c < columns; ++c) {
      int32_t field = GetColumnField(table, c);
      if (field >= 0 && field != moved && !DSIsParent(moved, field)) ClearCell(table, set, 1, c);
    }
  }
  // The former first row now has index 1, and the window is kept on it before the current row is
  // moved.
  SetTableFirstRow(table, set, 1);
  RECT area{};
  GetTableRowsRect(table, &area);
  int32_t both = GetTableRowHeight(table, set, 0) + GetTableRowHeight(table, set, 1);
  // Heights 140 and 140 in an area of 300 move to row 1. If the pair fills the area or exceeds it,
  // the move goes from row 1 to row 0.
  if (both < area.bottom - area.top) {
    MoveTableCurRow(table, set, 1, 1);
  } else {
    SetTableCurRow(table, set, 1);
    MoveTableCurRow(table, set, 0, 1);
  }
  InvalidateRowsFrom(table, set, 0);
  return 0;
}

// A path already loaded returns its row without formatting it again. Otherwise a negative
// direction prepends and zero or more appends.
int32_t ShowRowForPath(FormObject* table, int32_t set, QELGlobalHandle path, int32_t moved, int32_t direction) {
  int32_t row = FindRowByPath(table, set, path);
  if (row >= 0) return row;
  return direction >= 0 ? AppendTableRow(table, set, moved, path) : PrependTableRow(table, set, moved, path);
}

int32_t SetPathAtObjContext(QELGlobalHandle path, FormObject* object) {
  int32_t reached = DSSetPath(path);
  if (reached < 0) return 0;
  int32_t context = GetObjParentField(object);
  if (context < 0) return 1;
  // A path that stops at a shallower level than the object's context names no entry for it.
  if (context > 0 && DSGetFieldLevel(reached) < DSGetFieldLevel(context)) return 0;
  // The data source takes any index; the entry must be there.
  int32_t index = DSGetIndexAtContext(path, context);
  if (!DSSetCursorContext(context)) return 0;
  int32_t total = DSGetCursorTot(1);
  // Counting moved the cursor to the context, so the path is set once more to leave the data
  // source where the caller asked.
  DSSetPath(path);
  // With a total of 5, index 6 is refused. An index below 1 passes as long as there is an entry at
  // all.
  return total > 0 && (index < 1 || index <= total) ? 1 : 0;
}

// A row whose bottom touches or passes the area's bottom does not count as visible. An empty store
// gives -1.
int32_t LastVisibleRow(FormObject* table, int32_t set) {
  int32_t first = GetTableFirstRow(table, set);
  int32_t last = GetTableRowCount(table, set) - 1;
  int32_t bottom = RowsBottom(table);
  int32_t row = first;
  for (int32_t r = first; r <= last; ++r) {
    if (RowBottom(table, set, r) >= bottom) break;
    row = r;
  }
  // Goes at least one row past the first, so that paging can advance when one row fills the area:
  // first 4 and last 9 give 5. The last loaded row still limits it.
  if (row < first + 1) row = first + 1;
  return row > last ? last : row;
}

// Fills from the given row until its successors reach the bottom of the area, and returns how many
// rows were dropped from the front so that the caller can correct its indexes. The data source's
// position is saved and restored.
int32_t FillRowsForward(FormObject* table, int32_t set, int32_t row, QELGlobalHandle path) {
  if (!LockFormObjRows(table, set)) return 0;
  int32_t context = GetTableContextField(table);
  QELGlobalHandle saved = DSGetPath(context);
  bool branched = Branched(table);
  QELGlobalHandle work = 0;
  int32_t capacity = TableRowCapacity(table);
  int32_t bottom = RowsBottom(table);
  // A full store makes room for a new last row by dropping its first one:
  // the index then stays on the last row, and the fill goes on past the
  // capacity until the rows area is full (at most one store's worth).
  int32_t dropped = 0;
  for (int32_t index = row, appended = 0; appended <= capacity; ++index) {
    int32_t rows = GetTableRowCount(table, set);
    // A loaded row is not loaded again; its path only becomes the point from which the next step
    // starts.
    if (index < rows) {
      if (!branched) {
        if (work != 0) DSDeletePath(work);
        work = DSCopyPath(GetTableRowPath(table, set, index));
      } else {
        SetBranchPath(table, GetTableRowPath(table, set, index));
      }
    } else {
      QELGlobalHandle next = 0;
      int32_t moved = 0;
      if (branched) {
        if (index > 0 && NextBranchRow(table) < 0) break;
        next = GetBranchPath(table);
      } else {
        if (work == 0) {
          // No loaded row gave a starting point, so the fill begins at the given path, provided
          // the entry exists. At index 0 that entry itself is shown; at a later index the path is
          // stepped first.
          if (!SetPathAtObjContext(path, table)) break;
          work = DSCopyPath(path);
          if (index > 0) moved = DSIncrementPath(work, context);
        } else {
          moved = DSIncrementPath(work, context);
        }
        if (moved < 0) break;
        next = work;
      }
      // Asked before the call, because afterwards the path is found in the store either way.
      bool dropsFirst = rows >= capacity && FindRowByPath(table, set, next) < 0;
      int32_t shown = ShowRowForPath(table, set, next, moved, 1);
      // The row keeps a copy of its own.
      if (branched && next != 0) qelGlobalFree(next);
      if (shown < 0) break;
      ++appended;
      if (dropsFirst) {
        ++dropped;
        // With 50 rows full, the new row lands at 49 again; the index returns there and the loop's
        // increment makes it 50, so another entry is stepped to.
        index = GetTableRowCount(table, set) - 1;
      }
    }
    rows = GetTableRowCount(table, set);
    int32_t limited = index < rows ? index : rows - 1;
    // Heights are summed from the first shown row, so rows above the window do not use up room.
    if (limited < 0 || RowBottom(table, set, limited) >= bottom) break;
  }
  if (work != 0) DSDeletePath(work);
  if (saved != 0) {
    DSSetPath(saved);
    DSDeletePath(saved);
  }
  UnlockFormObjRows(table, set);
  return dropped;
}

// Walks up from *row adding heights, and loads earlier entries once it passes row 0. Returns the
// top row of the page that ends at *row, which is itself counted.
int32_t FillRowsBackward(FormObject* table, int32_t set, int32_t* row, QELGlobalHandle) {
  int32_t context = GetTableContextField(table);
  RECT area{};
  GetTableRowsRect(table, &area);
  int32_t room = area.bottom - area.top;
  int32_t used = 0;
  int32_t top = *row;
  for (int32_t index = *row; used < room; --index) {
    if (index < 0) {
      int32_t moved = -1;
      if (Branched(table)) {
        // The branch cursors may stand on another row, so they are put on row 0 before stepping
        // back.
        SetBranchPath(table, GetTableRowPath(table, set, 0));
        moved = PreviousBranchRow(table);
        if (moved < 0) break;
        QELGlobalHandle tree = GetBranchPath(table);
        int32_t added = PrependTableRow(table, set, moved, tree);
        if (tree != 0) qelGlobalFree(tree);
        if (added < 0) break;
      } else {
        // Stepping changes the path in place, so it is done on a copy and the row's own path stays
        // right.
        QELGlobalHandle work = DSCopyPath(GetTableRowPath(table, set, 0));
        if (work == 0) break;
        DSRepeatingDataContext(work);
        moved = DSDecrementPath(work, context);
        int32_t added = moved >= 0 ? PrependTableRow(table, set, moved, work) : -1;
        DSDeletePath(work);
        if (added < 0) break;
      }
      // The prepended row pushed the starting row down by one, and the row to measure next is the
      // new row 0.
      ++*row;
      index = 0;
    }
    int32_t height = GetTableRowHeight(table, set, index);
    // With room 300 and rows of 140, starting at row 3 takes rows 3 and 2, and row 1 would make
    // 420, so the result is 2. The starting row is accepted even when it alone is too high.
    if (used + height > room && index != *row) break;
    used += height;
    top = index;
    // A row without height adds nothing to used, so going on would load rows up to the start of
    // the data.
    if (height <= 0 && index == 0) break;
  }
  return top < 0 ? 0 : top;
}

void PositionTableAtPath(FormObject* table, int32_t set, QELGlobalHandle path) {
  ShowTableCurCell(table, set, 0);
  bool branched = Branched(table);
  int32_t context = GetTableContextField(table);
  // A branched table ignores the given path and takes its target from the branch cursors, so those
  // must be set before the call.
  QELGlobalHandle target = branched ? GetBranchPath(table) : DSCopyAndExtendPath(path, context, -1);
  int32_t row = FindRowByPath(table, set, target);
  if (row < 0) {
    // The target is not loaded, so the store is refilled starting from it. If it still cannot be
    // found, row 0 is used and the area is repainted.
    EmptyRows(table, set);
    FillRowsForward(table, set, 0, target);
    row = FindRowByPath(table, set, target);
    if (row < 0) {
      row = 0;
      InvalidateRowsFrom(table, set, 0);
    }
  } else {
    FillRowsForward(table, set, row, target);
  }
  if (GetTableRowCount(table, set) > 0) {
    // The window moves only when the row lies outside the part shown; otherwise just the current
    // row changes.
    if (row < GetTableFirstRow(table, set) || row > LastVisibleRow(table, set)) SetTableFirstRow(table, set, row);
    SetTableCurRow(table, set, row);
  }
  if (!branched && target != 0) {
    DSDeletePath(target);
  } else if (target != 0) {
    // The table stands on the tree it was positioned on, not on the tree
    // of the last row the fill stepped to.
    SetBranchPath(table, target);
    qelGlobalFree(target);
  }
  ShowTableCurCell(table, set, 1);
}

// Reloads the values while keeping the place: the first shown and the current entry are remembered
// by path, because row indexes mean nothing once the store is emptied.
void RebuildTableRows(FormObject* table, int32_t set) {
  if (Branched(table)) {
    QELGlobalHandle first = GetTableRowPath(table, set, GetTableFirstRow(table, set));
    QELGlobalHandle kept = first != 0 ? CopyCursorTree(first, GetTableMapSize(table, set)) : 0;
    EmptyRows(table, set);
    if (kept != 0) {
      // PositionTableAtPath reads its target from the branch cursors, so the kept tree is set
      // there first.
      SetBranchPath(table, kept);
      qelGlobalFree(kept);
    }
    PositionTableAtPath(table, set, 0);
    return;
  }
  int32_t context = GetTableContextField(table);
  int32_t rows = GetTableRowCount(table, set);
  QELGlobalHandle first = 0;
  QELGlobalHandle current = 0;
  if (rows > 0) {
    first = DSCopyPath(GetTableRowPath(table, set, GetTableFirstRow(table, set)));
    int32_t cur = GetTableCurRow(table, set);
    // An out-of-range current row falls back to row 0. With no rows loaded, the data source's own
    // position is used instead.
    current = DSCopyPath(GetTableRowPath(table, set, cur >= 0 && cur < rows ? cur : 0));
  } else {
    current = DSGetPath(context);
  }
  QELGlobalHandle saved = DSGetPath(context);
  EmptyRows(table, set);
  if (first != 0) {
    RECT area{};
    GetTableRowsRect(table, &area);
    int32_t used = 0;
    int32_t moved = 0;
    int32_t capacity = TableRowCapacity(table);
    // Reloading starts at the former first shown row and stops when the heights fill the area, the
    // store is full or the entries run out.
    while (GetTableRowCount(table, set) < capacity) {
      int32_t row = AppendTableRow(table, set, moved, first);
      if (row < 0) break;
      used += GetTableRowHeight(table, set, row);
      if (used >= area.bottom - area.top) break;
      moved = DSIncrementPath(first, context);
      if (moved < 0) break;
    }
    DSDeletePath(first);
  }
  if (saved != 0) {
    DSSetPath(saved);
    DSDeletePath(saved);
  }
  // Called after the data source is put back; it finds the current entry, loading it if the rows
  // above did not reach it.
  PositionTableAtPath(table, set, current);
  if (current != 0) DSDeletePath(current);
}

void InsertRowAfterCurrent(FormObject* table, int32_t set, int32_t context, QELGlobalHandle path) {
  EnsureStore(table, set);
  int32_t rows = GetTableRowCount(table, set);
  if (rows > 0) {
    // Current row 2 puts the new row at 3, and current row -1 puts it at 0. An index past the end
    // is brought back to the end.
    int32_t at = GetTableCurRow(table, set) + 1;
    if (at < 0 || at > rows) at = rows;
    if (!InsertTableRow(table, set, at)) return;
    SetTableRowPath(table, set, at, path);
    int32_t index = DSGetIndexAtContext(path, context);
    // The new entry shifts those behind it, so their stored paths are adjusted by 1 from its
    // index; otherwise FindRowByPath would match the wrong rows. After the insert the last row is
    // at index rows, hence the inclusive bound.
    for (int32_t r = at + 1; r <= rows; ++r) {
      QELGlobalHandle later = GetTableRowPath(table, set, r);
      if (later != 0) DSAdjustPath(later, context, index, 1);
    }
  } else if (InsertTableRow(table, set, 0)) {
    SetTableRowPath(table, set, 0, path);
  }
  PositionTableAtPath(table, set, path);
}

// Formats only the current row, in whichever columns show the field. The data source has to stand
// on that row's entry.
void RefreshColumnCells(FormObject* table, int32_t set, int32_t field) {
  if (GetTableKind(table) != kTableSimple) return;
  int32_t row = GetTableCurRow(table, set);
  if (row < 0 || row >= GetTableRowCount(table, set)) return;
  int32_t columns = GetTableColumnCount(table);
  for (int32_t c = 0; c < columns; ++c)
    if (GetColumnField(table, c) == field) FormatCell(table, set, row, c);
  InvalidateRowsFrom(table, set, 0);
}

// Turns a page by choosing the row that becomes the first shown one, then moves the form's path
// and current row there. Where no page can be turned it steps a single record. The form is
// unlocked before StepRecord gets its handle.
void PageTableRows(QELGlobalHandle handle, int32_t set, int32_t direction) {
  auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr;
  if (form == nullptr) return;
  FormObject* object = GetCurFormObj(form);
  if (object == nullptr || set == 1) {
    QELGlobalUnlock(handle);
    return;
  }
  if (object->kind != kObjTable) {
    QELGlobalUnlock(handle);
    StepRecord(handle, set, direction);
    return;
  }
  int32_t row = GetTableCurRow(object, set);
  int32_t column = GetTableCurColumn(object, set);
  // The object's trigger is fired only if the first call allows the change, and a result of 1 from
  // it stops the paging.
  if (!ChangeRecordTriggerCall(0) ||
      FireObjTriggerWithValue(object, row, column, direction > 0 ? kEventNext : kEventPrevious,
                              direction > 0 ? 2 : -2) == 1) {
    QELGlobalUnlock(handle);
    return;
  }
  QELWaitCursor();
  int32_t first = GetTableFirstRow(object, set);
  int32_t target = 0;
  if (direction > 0) {
    target = LastVisibleRow(object, set);
    // Rows dropped from the front of a full store move the target up.
    target -= FillRowsForward(object, set, target, form->path);
    if (target < 0) target = 0;
    first = GetTableFirstRow(object, set);
  } else {
    int32_t from = first;
    // The copy grows with each prepended row: starting at 0 with 3 rows added it ends at 3, which
    // is where the old first row now lies.
    target = FillRowsBackward(object, set, &from, form->path);
    first = from;
  }
  // No other row can become the first one, so a single record step is made instead.
  if (target == first) {
    QELResetCursor();
    QELGlobalUnlock(handle);
    StepRecord(handle, set, direction);
    return;
  }
  QELGlobalHandle path = GetTableRowPath(object, set, target);
  if (path == 0) {
    ShowTableCurCell(object, set, 1);
  } else {
    SetTableFirstRow(object, set, target);
    if (Branched(object)) {
      SetBranchPath(object, path);
      QELGlobalHandle branch = FirstColumnNodePath(object);
      if (branch != 0) {
        // The old path is deleted only once a new one is in hand, so a failed request leaves the
        // form on its former entry. The form then owns the new path.
        if (form->path != 0) DSDeletePath(form->path);
        form->path = branch;
      }
    } else {
      // The row keeps its own path, so the form gets a separate copy that it can delete later.
      QELGlobalHandle copy = DSCopyPath(path);
      if (copy != 0) {
        if (form->path != 0) DSDeletePath(form->path);
        form->path = copy;
      }
    }
    SetTableCurRow(object, set, target);
    ShowFormRecord(form, set, GetTableContextField(object), 1, 0, 0, form->current);
  }
  QELResetCursor();
  QELGlobalUnlock(handle);
}
