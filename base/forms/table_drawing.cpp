// Drawing a table box (columns with their patterns and labels, dividers,
// the header line, the rows and the frame), repaint scopes of its cells,
// row heights, and the query data sets of 25 empty rows.
#include "base/forms/table_screen.h"

#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_cache.h"
#include "core/framework/window_utils.h"
#include "core/styledtext/edit_text_layout.h"
#include "vokalib/ds/ds_fields.h"

#include <algorithm>
#include <cstring>

namespace {

bool Meets(const RECT& a, const RECT& b) {
  RECT r;
  return QELIntersectRect(&r, &a, &b) != 0;
}

// What Forms mode writes into a column's data area: the bound field's
// name, else the default (today's date is default kind 1, as for boxes).
void ColumnCaption(const FieldDisplay& display, char* out, int32_t size) {
  GetBoxCaption(&display, out, size);
}

}  // namespace

// The cell's stored rectangle is read first and written back with the empty entry, so the cell
// loses its data but keeps its measured place. The repaint takes in the column's whole extent, not
// just this cell.
void InvalidateTableCell(FormObject* table, int32_t set, int32_t row, int32_t column) {
  if (row < 0 || column < 0) return;
  RECT rect{};
  GetStoredCellRect(table, set, row, column, &rect);
  DataEntry empty{};
  empty.reserved = -1;
  SetTableCell(table, set, row, column, &empty, &rect);
  RECT extent{};
  GetColumnExtent(table, column, &extent);
  QELInvalidateRect(&extent, 1);
}

// Asks for a repaint of one cell of the row, the one in the given column. The rectangle comes from
// the current row geometry, and the cell's cached data stays as it is.
void InvalidateTableRow(FormObject* table, int32_t set, int32_t row, int32_t column) {
  RECT cell;
  GetTableCellRect(table, set, row, column, &cell);
  QELInvalidateRect(&cell, 1);
}

// Scope 6 empties one cell, 7 a row, 8 the whole set and 99 a column; other values empty nothing.
// Mind the order of arguments: column comes before row here, but after it in InvalidateTableCell.
void InvalidateTableCells(FormObject* table, int32_t set, int32_t scope, int32_t column, int32_t row) {
  if (!table || table->kind != kObjTable) return;
  int32_t rows = GetTableRowCount(table, set);
  int32_t columns = GetTableColumnCount(table);
  switch (scope) {
    case 6:
      if (row >= 0 && column >= 0) InvalidateTableCell(table, set, row, column);
      break;
    case 7:
      if (row >= 0)
        for (int32_t c = 0; c < columns; ++c) InvalidateTableCell(table, set, row, c);
      break;
    case 8:
      for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) InvalidateTableCell(table, set, r, c);
      break;
    case 99:
      if (column >= 0)
        for (int32_t r = 0; r < rows; ++r) InvalidateTableCell(table, set, r, column);
      break;
    default:
      break;
  }
  // Runs for every scope, even an unknown one, so row heights and the current cell's rectangle are
  // worked out again after cells were emptied.
  CountTableRowCells(table, set);
}

// Sets each row to the height of its tallest cell, but no less than the largest QELYSize(1) among
// its columns. With a line of 240 and stored cells 240 and 720 high, the row becomes 720 high.
void CountTableRowCells(FormObject* table, int32_t set) {
  if (!LockTableRows(table, set)) return;
  int32_t rows = GetTableRowCount(table, set);
  int32_t columns = GetTableColumnCount(table);
  for (int32_t r = 0; r < rows; ++r) {
    int32_t h = 0;
    for (int32_t c = 0; c < columns; ++c) {
      FieldDisplay display{};
      GetColumnFieldDisplay(table, c, &display);
      // The handle that came with the copied display is dropped first, so the delete at the end of
      // the loop applies to the font selected here.
      display.font = 0;
      SelectDisplayFont(&display);
      h = std::max(h, QELYSize(1));
      RECT cell{};
      GetStoredCellRect(table, set, r, c, &cell);
      // Cells of the other display classes are not measured again; their stored rectangle is used
      // as it stands.
      if (display.displayClass == 4 || display.displayClass == 5) {
        DataEntry entry{};
        GetTableCell(table, set, r, c, &entry);
        MeasureDataContent(&cell, &display, &entry, table->table->sets[set].cache);
        SetStoredCellRect(table, set, r, c, &cell);
      }
      if (display.font) QELDeleteFont(display.font);
      h = std::max(h, static_cast<int32_t>(cell.bottom - cell.top));
    }
    SetTableRowHeight(table, set, r, h);
  }
  RECT area{};
  GetTableRowsRect(table, &area);
  QELInvalidateRect(&area, 1);
  // The current cell may have moved or grown with the new heights, so its stored rectangle is
  // renewed. The table is not held locked while GetTableCellRect works.
  int32_t cur = GetTableCurRow(table, set);
  if (cur >= 0 && LockFormObj(table)) {
    UnlockFormObj(table);
    RECT cell;
    GetTableCellRect(table, set, cur, GetTableCurColumn(table, set), &cell);
    if (LockFormObj(table)) {
      table->table->sets[set].curCellRect = cell;
      UnlockFormObj(table);
    }
  }
  UnlockTableRows(table, set);
}

// Tells whether the set still lacks its cache or its rows. A null table, a set out of range or a
// failed lock also gives 0, so 0 alone does not prove that the set is ready.
int TableRowsNeedPrepare(FormObject* table, int32_t set) {
  if (!table || set < 0 || set >= kDataSets || !LockFormObj(table)) return 0;
  const TableDataSet& ds = table->table->sets[set];
  int need = ds.cache == 0 || ds.rows == nullptr;
  UnlockFormObj(table);
  return need;
}

// Gives data sets 1 and 2 their empty rows. A set that already has kQueryRows rows is skipped, so
// what was entered there survives a second call.
void PrepareQueryRows(FormObject* table) {
  if (!table || table->kind != kObjTable) return;
  for (int32_t set = 1; set <= 2; ++set) {
    if (GetTableRowCount(table, set) == kQueryRows) continue;
    ClearTableDataSet(table, set);
    if (!NewTableRowStore(table, set)) continue;
    if (LockFormObj(table)) {
      TableDataSet& ds = table->table->sets[set];
      if (!ds.cache) ds.cache = QELCreateSTable(150);
      ds.curColumn = 0;
      UnlockFormObj(table);
    }
    // A table without columns gets the store and the cache, but no rows and no current cell.
    if (GetTableColumnCount(table) == 0) continue;
    for (int32_t r = 0; r < kQueryRows; ++r) InsertTableRow(table, set, r);
    SetTableCurRow(table, set, 0);
    RECT cell;
    GetTableCellRect(table, set, 0, 0, &cell);
    if (LockFormObj(table)) {
      table->table->sets[set].curCellRect = cell;
      UnlockFormObj(table);
    }
  }
}

// Erases the band column by column, cut to the rows area: a band from 100 to 500 over rows from
// 200 to 400 erases 200 to 400. Only the band's top and bottom count; left and right come from
// each column's extent.
void EraseTableColumns(FormObject* table, int32_t, const RECT* band) {
  RECT rows{};
  GetTableRowsRect(table, &rows);
  for (int32_t c = 0; c < GetTableColumnCount(table); ++c) {
    RECT extent{};
    GetColumnExtent(table, c, &extent);
    RECT r{extent.left, std::max(band->top, rows.top), extent.right, std::min(band->bottom, rows.bottom)};
    if (r.bottom <= r.top || r.right <= r.left) continue;
    QELEraseRect(&r);
    QELInvalidateRect(&r, 0);
  }
}

void DrawTableRowCells(FormObject* table, int32_t set, int32_t row, int32_t top) {
  for (int32_t c = 0; c < GetTableColumnCount(table); ++c) DrawTableCell(table, set, row, c, top);
}

// Draws from the set's first visible row downwards, clipped to the rows area. Rows above the clip
// are skipped, and the first row starting below it ends the loop. Without a clip the rows area is
// the only limit.
void DrawTableRows(FormObject* table, int32_t set, const RECT* clip) {
  if (!LockTableRows(table, set)) return;
  RECT rows{};
  GetTableRowsRect(table, &rows);
  if (!clip || Meets(*clip, rows)) {
    QELGetClipArea(nullptr);
    QELIntersectClipRect(&rows);
    int32_t dataWidth = GetTableDataWidth(table);
    int32_t dataStyle = GetTableDataStyle(table);
    COLORREF dataColor = 0;
    GetTableDataColor(table, &dataColor);
    bool dividers = GetTableRowDividers(table) != 0;
    int32_t p = QELYVirtual(1);
    for (int32_t r = GetTableFirstRow(table, set); IsTableRowValid(table, set, r); ++r) {
      RECT cell;
      GetTableCellRect(table, set, r, 0, &cell);
      // The unsigned comparison catches a negative bottom as well as one above 32767, because a
      // negative number turns into a very large one.
      if (static_cast<uint32_t>(cell.bottom) > 32767u) cell.bottom = kTableCoordLimit;
      if (cell.top > (clip ? std::min(clip->bottom, rows.bottom) : rows.bottom)) break;
      if (clip && cell.bottom < clip->top) continue;
      DrawTableRowCells(table, set, r, cell.top);
      if (dividers) {
        QELPenAttribute(dataWidth, &dataColor, static_cast<uint32_t>(dataStyle));
        // The divider lies one pixel below the cell, inside the two pixels that GetTableRowTop
        // leaves after each row when dividers are on.
        QELMoveTo(rows.left, cell.bottom + p);
        QELLineTo(rows.right, cell.bottom + p);
        QELPenStyle(0);
      }
    }
    QELSetClipArea(nullptr);
  }
  // The frame is an inversion of what is on screen, so it has to follow the drawing of the cells.
  // Calls without a clip leave it out.
  if (clip) DrawCurCellFrameIfShown(table, set);
  UnlockTableRows(table, set);
}

// Mode 1 erases the box, mode 3 draws it with its data, and mode 4 draws it with captions in place
// of data. Other modes draw just the dividers, the header line and the frame. A hidden table
// appears in Forms mode only.
void DrawTableBox(FormObject* object, int32_t set, const RECT* clip, int32_t mode) {
  if (CurrentFormMode() != kModeForms && object->hidden) return;
  if (!LockFormObj(object)) return;
  TableRecord* table = object->table;
  COLORREF savedPen = 0;
  QELGetPenColor(&savedPen);
  QELGetClipArea(nullptr);
  // In mode 1 the lines below keep the pen colour set by the caller, which EraseTableBox relies on
  // to draw them in the background colour.
  if (mode == 1) {
    QELEraseRect(&object->outer);
  } else {
    QELIntersectClipRect(&object->outer);
    if (mode == 3 || mode == 4) QELEraseRect(&object->outer);
  }
  RECT inner;
  GetObjInnerRect(object, &inner);
  int32_t columns = table->columnCount;
  for (int32_t c = 0; c < columns; ++c) {
    ColumnRecord* col = TableColumn(table, c);
    // A column without width loses its divider too, not only its pattern and label.
    if (col->width <= 0) continue;
    if (mode == 3 || mode == 4) {
      if (col->patternIndex != 0) {
        QELFillAttribute(col->patternIndex, &col->patternColor);
        QELFillRect(&col->extent);
      }
      RECT header{};
      GetColumnHeaderRect(object, c, &header);
      if (col->label && (!clip || Meets(header, *clip))) {
        QELGetClipArea(nullptr);
        RECT labelRect = header;
        QELInsetRect(&labelRect, QELXVirtual(1), QELYVirtual(1));
        QELIntersectClipRect(&labelRect);
        QELSetPenColor(&col->labelColor);
        QELDrawFormattedText(col->label, &labelRect);
        QELSetClipArea(nullptr);
      }
      if (mode == 4) {
        char caption[kDefaultStrMax + 1];
        ColumnCaption(col->display, caption, static_cast<int32_t>(sizeof caption));
        RECT area = col->extent;
        area.top = header.bottom;
        int32_t length = static_cast<int32_t>(std::strlen(caption));
        QELGlobalHandle text = qelGlobalAlloc(length + 1);
        if (text) {
          std::memcpy(QELGlobalLock(text), caption, static_cast<size_t>(length) + 1);
          QELGlobalUnlock(text);
          FieldDisplay display = col->display;
          display.font = 0;
          // The text handle is passed by address, so drawing and freeing must use the variable as
          // it stands after this call.
          WrapTextToWidth(&area, &display, &text);
          DrawAlignedText(&display, &area, text);
          if (display.font) QELDeleteFont(display.font);
          qelGlobalFree(text);
        }
      }
    }
    // The last column gets no divider, since the frame closes the box there.
    if (c < columns - 1 && (col->flags & kColumnDivider)) {
      int32_t x = col->extent.right;
      QELPenSize(col->lineWidth);
      QELPenStyle(static_cast<uint32_t>(col->lineStyle));
      if (mode != 1) QELSetPenColor(&col->lineColor);
      QELMoveTo(x, object->coords.top);
      QELLineTo(x, object->coords.bottom);
    }
  }
  if (table->headerHeight > 0 && table->showHeader) {
    int32_t y = inner.top + table->headerHeight;
    QELPenSize(table->headerWidth);
    QELPenStyle(static_cast<uint32_t>(table->headerStyle));
    if (mode != 1) QELSetPenColor(&table->headerColor);
    QELMoveTo(object->coords.left, y);
    QELLineTo(object->coords.right, y);
  }
  // Read before the unlock, because the table record is not used once the lock is released.
  int32_t sides = table->sides;
  UnlockFormObj(object);
  // DrawTableRows takes its own lock. It runs before the frame is drawn, so the frame lies on top
  // of the rows.
  if (mode == 3) DrawTableRows(object, set, clip);
  QELPenSize(object->penWidth);
  QELPenStyle(static_cast<uint32_t>(object->penStyle));
  if (mode != 1) QELSetPenColor(&object->penColor);
  if (sides != 0) DrawRectSides(&object->coords, sides);
  else QELFrameRect(&object->coords);
  QELPenStyle(0);
  QELSetClipArea(nullptr);
  QELSetPenColor(&savedPen);
}

// Draws the box once more in mode 1 with pen and fill set to the background colour, then puts the
// pen colour back and has the object's area repainted.
void EraseTableBox(FormObject* table, int32_t set) {
  COLORREF saved = 0, background = 0;
  QELGetPenColor(&saved);
  QELGetBackground(&background);
  QELSetPenColor(&background);
  QELFillAttribute(1, &background);
  DrawTableBox(table, set, nullptr, 1);
  QELSetPenColor(&saved);
  InvalidateFormObj(table, 1);
}
