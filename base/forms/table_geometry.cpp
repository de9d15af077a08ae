// Where the rows of a table box lie on screen: row tops from the data
// set's first row, cell rectangles on the pixel grid and never past the
// 16-bit coordinate space, scrolling by one row, moving the current row
// (scroll by one or jump), and the inverted frame of the current cell.
#include "base/forms/table_screen.h"

#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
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
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/window_ops.h"

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Converts to device pixels and back, so the result lies on a whole pixel. At 15 units per pixel,
// 97 becomes a multiple of 15.
int32_t RoundToPixelY(int32_t v) { return QELYVirtual(QELYLocal(v)); }

RECT RowsRect(FormObject* table) {
  RECT r{};
  GetTableRowsRect(table, &r);
  return r;
}

// The frame of the current cell, drawn and removed by the same inversion.
void InvertCellFrame(const RECT& r) {
  // A rectangle of -1 on all sides stands for no current cell, as MoveTableCurRow stores it, and
  // must not leave marks on screen.
  if (r.left < 0 && r.right < 0) return;
  int32_t px = QELXVirtual(1), py = QELYVirtual(1);
  // The four strips must not overlap: a corner inverted twice would look untouched. Top and bottom
  // take the full width, while left and right start and end one pixel further in.
  RECT sides[4] = {{r.left, r.top, r.right, r.top + py},
                   {r.left, r.bottom - py, r.right, r.bottom},
                   {r.left, r.top + py, r.left + px, r.bottom - py},
                   {r.right - px, r.top + py, r.right, r.bottom - py}};
  for (const RECT& side : sides) QELInvertRect(&side);
}

bool IsEmptyFrame(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A failed lock gives an empty rectangle, which the callers read as no frame on screen.
RECT DrawnCellFrame(FormObject* table) {
  RECT r{};
  if (LockFormObj(table)) {
    r = table->table->cellFrame;
    UnlockFormObj(table);
  }
  return r;
}

void SetDrawnCellFrame(FormObject* table, const RECT& r) {
  if (!LockFormObj(table)) return;
  table->table->cellFrame = r;
  UnlockFormObj(table);
}

}  // namespace

// Moves the inverted frame to rect, or takes it off when rect is null or empty. The table's
// cellFrame records what is inverted at the moment. An unchanged rectangle returns early, because
// a second inversion would wipe the frame out.
void PlaceTableCellFrame(FormObject* table, const RECT* rect) {
  if (table == nullptr || table->kind != kObjTable) return;
  RECT drawn = DrawnCellFrame(table);
  bool there = rect != nullptr && !IsEmptyFrame(drawn) && EqualRect(&drawn, rect);
  if (there) return;
  RECT rows = RowsRect(table);
  QELGetClipArea(nullptr);
  QELIntersectClipRect(&rows);
  // Taken off where it was drawn, not at the current cell: the cell may
  // have moved since (another column pressed, rows measured again).
  if (!IsEmptyFrame(drawn)) InvertCellFrame(drawn);
  drawn = RECT{0, 0, 0, 0};
  if (rect != nullptr && !IsEmptyFrame(*rect)) {
    InvertCellFrame(*rect);
    drawn = *rect;
  }
  SetDrawnCellFrame(table, drawn);
  QELSetClipArea(nullptr);
}

int IsTableRowValid(FormObject* table, int32_t set, int32_t row) {
  return row >= 0 && row < GetTableRowCount(table, set);
}

// Adds up the heights of the rows from the first visible one to this one, plus one pixel per row,
// or two with dividers. Take rows.top 0, first row 0, heights of 240, 15 units per pixel and no
// dividers: row 2 gets 480 + 30 + 9 = 519 before rounding to the pixel grid. A row above the first
// visible one gets the first one's top.
int32_t GetTableRowTop(FormObject* table, int32_t set, int32_t row, int32_t* height) {
  RECT rows = RowsRect(table);
  int32_t y = rows.top;
  int32_t n = 0;
  int32_t i = GetTableFirstRow(table, set);
  bool dividers = GetTableRowDividers(table) != 0;
  while (i < row && IsTableRowValid(table, set, i)) {
    y += GetTableRowHeight(table, set, i);
    ++i;
    n += dividers ? 2 : 1;
  }
  y += QELYVirtual(n);
  double p = QELYVirtual(1);
  // The first term comes to i / 2, with i the row's absolute index and not its distance from the
  // first visible row. For i = 2 and p = 15 this is floor(1 + 7.5 + 0.5) = 9.
  y += static_cast<int32_t>(std::floor(i * (p / 2) / p + p / 2 + 0.5));
  if (y > 32767) y = kTableCoordLimit;
  y = RoundToPixelY(y);
  if (height) *height = GetTableRowHeight(table, set, row);
  return y;
}

// Left and right come from the column's extent, top and bottom from the row. For a row above the
// first visible one, top and bottom stay those of the whole rows area, so callers must compare the
// row with the first row before trusting them.
void GetTableCellRect(FormObject* table, int32_t set, int32_t row, int32_t column, RECT* out) {
  RECT rows = RowsRect(table);
  *out = rows;
  RECT extent{};
  GetColumnExtent(table, column, &extent);
  out->left = extent.left;
  out->right = extent.right;
  if (row >= GetTableFirstRow(table, set)) {
    int32_t height = 0;
    out->top = GetTableRowTop(table, set, row, &height);
    out->bottom = out->top + height;
    RoundRectToPixel(out);
    if (out->bottom < 0) out->bottom = kTableCoordLimit;
  }
  int32_t pw = table->penWidth;
  // A cell at the upper edge starts half a pen width lower, which keeps it clear of the line drawn
  // there.
  if (out->top <= rows.top) out->top = rows.top + pw / 2;
}

// Rows cut off by the lower edge count too, and so does one starting exactly on it;
// FindTableCellAt already stops at such a row.
int32_t CountVisibleTableRows(FormObject* table, int32_t set) {
  RECT rows = RowsRect(table);
  int32_t count = 0;
  for (int32_t r = GetTableFirstRow(table, set); IsTableRowValid(table, set, r); ++r) {
    RECT cell;
    GetTableCellRect(table, set, r, 0, &cell);
    if (cell.top > rows.bottom) break;
    ++count;
  }
  return count;
}

// Returns the row under the point, or -1 when it lies outside the rows or in the gap between two.
// The column can remain -1 although a row was found. Cell edges belong to the cell, so on an edge
// shared by two columns the lower index wins.
int32_t FindTableCellAt(FormObject* table, int32_t set, POINT point, int32_t* column) {
  RECT rows = RowsRect(table);
  if (column) *column = -1;
  for (int32_t r = GetTableFirstRow(table, set); IsTableRowValid(table, set, r); ++r) {
    RECT cell;
    GetTableCellRect(table, set, r, 0, &cell);
    if (cell.top >= rows.bottom) break;
    if (point.y < cell.top || point.y > cell.bottom || point.x < rows.left || point.x > rows.right) continue;
    if (column) {
      for (int32_t c = 0; c < GetTableColumnCount(table); ++c) {
        RECT candidate;
        GetTableCellRect(table, set, r, c, &candidate);
        if (point.x >= candidate.left && point.x <= candidate.right) {
          *column = c;
          break;
        }
      }
    }
    return r;
  }
  return -1;
}

// Direction 0 brings the previous row into view, other values the next one. The shift is the
// height of the row entering or leaving at the top plus its gap: 240 with dividers at 15 units per
// pixel gives 270. At either end of the set the clamp yields the same first row, and nothing
// moves.
void ScrollTableOneRow(FormObject* table, int32_t set, int32_t direction) {
  int32_t first = GetTableFirstRow(table, set);
  int32_t d = GetTableRowDividers(table) ? 2 : 1;
  int32_t next, shift;
  if (direction == 0) {
    next = first - 1;
    shift = GetTableRowHeight(table, set, first - 1) + QELYVirtual(d);
  } else {
    next = first + 1;
    shift = -(GetTableRowHeight(table, set, first) + QELYVirtual(d));
  }
  next = std::clamp(next, 0, std::max(GetTableRowCount(table, set) - 1, 0));
  if (next == first) return;
  RECT rows = RowsRect(table);
  QELGetClipArea(nullptr);
  QELIntersectClipRect(&rows);
  // Rounded before use, because the screen contents, the stored cell rectangle and the recorded
  // frame must all move by the same whole pixels.
  shift = RoundYToPixel(shift);
  QELScrollRect(&rows, 0, shift);
  RECT cell{};
  if (GetTableCurCellRect(table, set, &cell) && cell.top != -1) {
    if (LockFormObj(table)) {
      RECT& r = table->table->sets[set].curCellRect;
      r.top += shift;
      r.bottom += shift;
      UnlockFormObj(table);
    }
  }
  // The inverted pixels were scrolled along with the rows. Without this shift, PlaceTableCellFrame
  // would later invert the old place and leave the frame standing.
  RECT drawn = DrawnCellFrame(table);
  if (!IsEmptyFrame(drawn)) {
    OffsetRect(&drawn, 0, shift);
    SetDrawnCellFrame(table, drawn);
  }
  SetTableFirstRow(table, set, next);
  QELSetClipArea(nullptr);
}

namespace {

void SetCurCellRect(FormObject* table, int32_t set, const RECT& r) {
  if (!LockFormObj(table)) return;
  table->table->sets[set].curCellRect = r;
  UnlockFormObj(table);
}

// Where the band a scroll down exposes starts: at the top of row b, or,
// when the window's work area ends above the rows area's bottom, at the
// top of the row on the work area's bottom edge when that lies higher (the
// rows scrolled up from below the window were never drawn).
int32_t ReferenceRowTop(FormObject* table, int32_t set, const RECT& rows, int32_t rowTop) {
  QELWindowRecord* target = qelCurrentTarget();
  if (target == nullptr || GetFormPrinting()) return rowTop;
  RECT work{};
  QELWorkSize(target, &work);
  QELLocalToVirtualRect(&work);
  // Example: the work area ends at 3000 and the rows area at 4000. If the row at 3000 starts at
  // 2900 and row b at 3700, the band starts at 2900. When 3000 falls in a gap or below the last
  // row, row b's top is used.
  if (work.bottom >= rows.bottom) return rowTop;
  int32_t row = FindTableCellAt(table, set, POINT{rows.left, work.bottom}, nullptr);
  if (row < 0) return rowTop;
  RECT edge{};
  GetTableCellRect(table, set, row, 0, &edge);
  return std::min(edge.top, rowTop);
}

// Cuts the band to the rows area, so callers may pass margins that reach beyond it. Nothing is
// erased while printing.
void EraseBand(FormObject* table, int32_t set, int32_t top, int32_t bottom) {
  if (GetFormPrinting()) return;
  RECT rows = RowsRect(table);
  RECT band{rows.left, std::max(top, rows.top), rows.right, std::min(bottom, rows.bottom)};
  if (band.bottom > band.top) EraseTableColumns(table, set, &band);
}

}  // namespace

// Makes b the current row and brings it into view. With scroll set, a step of one row moves the
// picture; a longer way to a row out of view makes b the first row. A negative b or an empty set
// ends with row -1 and a rectangle of -1 on all sides.
void MoveTableCurRow(FormObject* table, int32_t set, int32_t b, int32_t scroll) {
  if (!LockTableRows(table, set)) return;
  RECT rows = RowsRect(table);
  QELGetClipArea(nullptr);
  QELIntersectClipRect(&rows);
  int32_t c = GetTableCurColumn(table, set);
  int32_t o = std::max(GetTableCurRow(table, set), 0);
  int32_t dist = std::abs(b - o);
  bool frame = TestTableFlags(table, kTableCellFrameShown) != 0;
  // The frame comes off before any pixels move. It is put back at the end only if the view stayed
  // put; after a scroll or jump, DrawTableRows adds it when it repaints the invalidated area.
  if (scroll && frame) PlaceTableCellFrame(table, nullptr);
  int32_t p = QELYVirtual(1);
  RECT cell{-1, -1, -1, -1};
  bool putBack = false;
  int32_t first = GetTableFirstRow(table, set);
  if (b < 0 || GetTableRowCount(table, set) == 0) {
    b = -1;
  } else {
    GetTableCellRect(table, set, b, c, &cell);
    if (b < first && scroll && dist == 1) {
      ScrollTableOneRow(table, set, 0);
      GetTableCellRect(table, set, b, c, &cell);
      EraseBand(table, set, cell.top - p, cell.bottom + p);
    } else if (cell.bottom > rows.bottom && scroll && dist == 1) {
      // One step may not be enough, since b can be taller than the rows leaving at the top: a row
      // of 700 just below the edge needs three steps past rows of 240. The loop ends at the latest
      // when b is the first row.
      while (GetTableFirstRow(table, set) < b) {
        ScrollTableOneRow(table, set, 1);
        GetTableCellRect(table, set, b, c, &cell);
        if (cell.bottom <= rows.bottom) break;
      }
      GetTableCellRect(table, set, b, c, &cell);
      int32_t margin = QELYVirtual(3);
      EraseBand(table, set, ReferenceRowTop(table, set, rows, cell.top) - margin, rows.bottom + margin);
    } else if ((scroll && dist < 2) || (b >= first && cell.bottom <= rows.bottom)) {
      putBack = true;
    } else {
      // Also reached by a single step out of view when scroll is 0.
      SetTableFirstRow(table, set, std::max(b, 0));
      if (!GetFormPrinting()) {
        EraseTableColumns(table, set, &rows);
        QELInvalidateRect(&rows, 0);
      }
      GetTableCellRect(table, set, b, c, &cell);
    }
  }
  SetTableCurRow(table, set, b);
  SetCurCellRect(table, set, cell);
  if (putBack && scroll && frame) PlaceTableCellFrame(table, &cell);
  QELSetClipArea(nullptr);
  UnlockTableRows(table, set);
}

// The current cell's rectangle is renewed even if the frame is already in the wanted state.
// Without a current row, showing only sets the flag. Hiding works from the recorded frame, so it
// succeeds after the cell has moved.
void ShowTableCurCell(FormObject* table, int32_t set, int32_t show) {
  if (!table || table->kind != kObjTable || !LockTableRows(table, set)) return;
  int32_t row = GetTableCurRow(table, set);
  RECT cell{-1, -1, -1, -1};
  if (row >= 0) {
    GetTableCellRect(table, set, row, GetTableCurColumn(table, set), &cell);
    SetCurCellRect(table, set, cell);
  }
  bool shown = TestTableFlags(table, kTableCellFrameShown) != 0;
  if (show && !shown) {
    SetTableFlags(table, kTableCellFrameShown);
    if (row >= 0) PlaceTableCellFrame(table, &cell);
  } else if (!show && shown) {
    if (LockFormObj(table)) {
      table->table->flags &= ~kTableCellFrameShown;
      UnlockFormObj(table);
    }
    PlaceTableCellFrame(table, nullptr);
  }
  UnlockTableRows(table, set);
}

// Adds the frame without taking off the recorded one, so it may run only after the cells have been
// redrawn. It uses the stored rectangle of the current cell and records it, which lets
// PlaceTableCellFrame remove the frame later.
void DrawCurCellFrameIfShown(FormObject* table, int32_t set) {
  if (!TestTableFlags(table, kTableCellFrameShown) || GetTableCurRow(table, set) < 0) return;
  RECT cell{};
  if (!GetTableCurCellRect(table, set, &cell) || IsEmptyFrame(cell)) return;
  // The repaint has just drawn these pixels afresh, without the frame.
  RECT rows = RowsRect(table);
  QELGetClipArea(nullptr);
  QELIntersectClipRect(&rows);
  InvertCellFrame(cell);
  SetDrawnCellFrame(table, cell);
  QELSetClipArea(nullptr);
}
