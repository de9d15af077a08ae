// Dragging a table box's header line and column dividers, pens applied to
// selected table parts and in-place editing of column labels.
#include "base/formedit/form_rulers.h"
#include "base/forms/mouse_tracking.h"
#include "base/formedit/form_undo.h"
#include "base/formedit/table_editing.h"

#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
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
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/object_commands.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "base/settings/settings_ids.h"
#include "base/settings/settings_store.h"
#include "base/settings/form_font.h"
#include "base/shell/form_window_stack.h"
#include "core/drawing/drawing_layer.h"
#include "core/framework/framework_messages.h"
#include "core/framework/input_and_timers.h"
#include "core/textedit/in_place_edit.h"

#include <cstdint>
#include <algorithm>

namespace {

// The high bit tells whether the key is down at this moment; the low bit of the result does not
// answer that and is masked out.
bool HeldShift() { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }

uint32_t NextMouse(POINT* p) { return NextDragMouse(p); }

}  // namespace

// Changes widths only and draws nothing. Widths come from the absolute position x and not from the
// distance since the last step, so repeated calls during a drag do not add up errors.
void DragColumnDivider(FormObject* table, int32_t column, int32_t x, int32_t x0, int32_t limit, int pairMode) {
  int32_t columns = GetTableColumnCount(table);
  if (column < 0 || column >= columns) return;
  if (!pairMode) {
    // With no upper limit the column can grow freely, while a position left of x0 gives width 0:
    // x0 = 100 and x = 70 yield 0, not -30.
    SetColumnWidth(table, column, std::max(x, x0) - x0);
    return;
  }
  // The last column has no neighbour to take width from or give it to, so it is only held between
  // x0 and limit.
  if (column + 1 >= columns) {
    SetColumnWidth(table, column, std::clamp(x, x0, std::max(x0, limit)) - x0);
    return;
  }
  // With x0 = 100 and limit = 400, x = 250 gives widths 150 and 150, x = 500 gives 300 and 0, and
  // x = 50 gives 0 and 300; the total stays 300. The inner max is there because std::clamp
  // requires a lower bound no greater than the upper one.
  int32_t o = std::clamp(x, x0, std::max(x0, limit));
  SetColumnWidth(table, column, o - x0);
  SetColumnWidth(table, column + 1, limit - o);
}

void TrackTableLine(FormObject* table, int32_t set, int32_t part, int32_t column, POINT point) {
  if (table == nullptr || table->kind != kObjTable) return;
  // The undo copy has to be taken before the first width or height changes.
  TakeFormUndo(GetCurFormWindow(), part == kTablePartDivider ? kUndoResizeColumn : kUndoTable);
  // Read once, so pressing or releasing Shift during the drag does not switch modes.
  bool pair = !HeldShift();
  POINT p = point;
  uint32_t code = NextMouse(&p);
  // A press released on the same spot ends here, before marks, box or kObjModified are touched.
  // The points are compared exactly, with no move threshold.
  if (code == QELM_MOUSEUP && p.x == point.x && p.y == point.y) return;
  InvalidateFormObj(table, 1);
  RECT bounds = table->outer;
  // One pixel expressed in the form's virtual units, by which the outer rectangle is widened on
  // each side.
  int32_t px = QELXVirtual(1);
  int32_t py = QELYVirtual(1);
  bounds.left -= px;
  bounds.top -= py;
  bounds.right += px;
  bounds.bottom += py;
  int32_t x0 = 0;
  int32_t limit = bounds.right;
  int32_t columns = GetTableColumnCount(table);
  if (part == kTablePartDivider) {
    // Both limits are measured before the loop and stay fixed while the widths change. For a
    // column starting at 100 with width 150 and a next one of width 150, limit is 400. The last
    // column keeps the right bound of the box.
    x0 = ColumnEdgeX(table, column);
    if (column + 1 < columns) limit = ColumnEdgeX(table, column + 1) + GetColumnWidth(table, column + 1);
  }
  QELResetCursor();
  // The marks must come off while the geometry they were drawn with still holds; after the first
  // step they could no longer be inverted away.
  DrawTablePartMarks(table);
  EraseTableBox(table, set);
  QELRubberBand(1);
  // Draws in the loop come in pairs around each change. This one is matched by the first draw of
  // the loop, the one ending a pass by the first of the next pass, and the last by the one after
  // the loop. Adding or dropping a single draw breaks the pairing.
  DrawTableBox(table, set, nullptr, 2);
  SnapToRuler(&p);
  MoveRulerMark(1, p);
  for (;;) {
    DrawTableBox(table, set, nullptr, 2);
    SnapToRuler(&p);
    if (part == kTablePartHeader) {
      // Keeps the height between 0 and the full height of the bounds, wherever the mouse goes.
      int32_t y = std::clamp(p.y, bounds.top, bounds.bottom);
      SetTableHeaderHeight(table, y - bounds.top);
    } else if (part == kTablePartDivider) {
      DragColumnDivider(table, column, p.x, x0, limit, pair ? 1 : 0);
    }
    UpdateTableGeometry(table);
    InvalidateFormObj(table, 1);
    DrawTableBox(table, set, nullptr, 2);
    MoveRulerMark(1, p);
    // Tested at the end of the pass so that the release position is applied as well. A quick drag
    // whose first event is already the release therefore still gets one full pass.
    if (code == QELM_MOUSEUP) break;
    code = NextMouse(&p);
  }
  DrawTableBox(table, set, nullptr, 2);
  QELRubberBand(0);
  // The label is refitted once, when the final width is known. The range check matters because
  // column reaches this function unchecked.
  if (part == kTablePartDivider && column >= 0 && column < columns) {
    if (EditTextHandle label = GetColumnLabel(table, column)) {
      RECT header;
      GetColumnHeaderRect(table, column, &header);
      QELEditTextReformat(label, &header);
    }
  }
  InvalidateFormObj(table, 1);
  table->flags |= kObjModified;
}

// Each value counts only if its set argument is nonzero, so a colour can change without touching
// widths or styles. Each selected part takes the pen independently of the others.
void ApplyPenToTableParts(FormObject* table, int32_t setWidth, int32_t width, int32_t setStyle, int32_t style,
                          int32_t setColor, COLORREF color) {
  if (table == nullptr || table->kind != kObjTable) return;
  // Invalidated before and after the change, because a new pen width moves the outer rectangle and
  // the old and new areas can differ.
  InvalidateFormObj(table, 1);
  if (TestTableFlags(table, kTableWholeSelected)) {
    if (setWidth) table->penWidth = width;
    if (setStyle) table->penStyle = style;
    if (setColor) table->penColor = color;
    // outer depends on the pen width and would be stale without this.
    CalcObjOuterRect(&table->outer, &table->coords, table->penWidth);
  }
  if (TestTableFlags(table, kTableHeaderSelected)) {
    if (setWidth) SetTableHeaderWidth(table, width);
    if (setStyle) SetTableHeaderStyle(table, style);
    if (setColor) SetTableHeaderColor(table, &color);
  }
  int32_t columns = GetTableColumnCount(table);
  for (int32_t c = 0; c < columns; ++c) {
    if (TestColumnFlags(table, c, kColumnDividerSelected)) {
      if (setWidth) SetColumnPenWidth(table, c, width);
      if (setStyle) SetColumnPenStyle(table, c, style);
      if (setColor) SetColumnPenColor(table, c, &color);
    }
    // Label and data cells take only the colour; width and style have no meaning for them here.
    if (setColor && TestColumnFlags(table, c, kColumnLabelSelected)) SetColumnLabelColor(table, c, color);
    if (setColor && TestColumnFlags(table, c, kColumnDataSelected)) SetColumnDataColor(table, c, color);
  }
  InvalidateFormObj(table, 1);
  UpdateTableRowsRect(table);
  LayoutTableColumns(table, 0);
  table->flags |= kObjModified;
}

// Opens an editor over the column's header cell. The label itself is untouched until
// SetCurColumnLabel stores the new text.
void EditColumnLabel(FormObject* table, int32_t set, int32_t column, int32_t first) {
  if (table == nullptr || table->kind != kObjTable || column < 0 || column >= GetTableColumnCount(table)) return;
  // SetCurColumnLabel and EditNextColumnLabel find the column through this value, so it is set
  // before the editor opens.
  SetTableCurColumn(table, set, column);
  EditTextHandle label = GetColumnLabel(table, column);
  // A column without a label gets a starting alignment here, which has to happen before the
  // alignment is read for the editor below.
  if (label == 0) SetColumnLabelAlign(table, column, 0x110);
  RECT r;
  GetColumnHeaderRect(table, column, &r);
  int32_t px = QELXVirtual(1);
  int32_t py = QELYVirtual(1);
  r.left += px;
  r.top += py;
  r.right -= px;
  r.bottom -= py;
  // The label font from the settings is used only where no label text exists yet.
  if (label == 0) {
    if (const auto* font = static_cast<const FormFont*>(GetSettingPtr(kSetLabelFont)))
      QELEditTextStyle(font->face, font->size, static_cast<uint8_t>(font->style));
  }
  uint32_t align = AlignToEditTextFlags(static_cast<uint32_t>(GetColumnLabelAlign(table, column)));
  QELWindowRecord* window = GetCurFormWindow();
  if (window == nullptr) return;
  // The editor works on a copy, so the stored label survives whatever is typed. Zero stands for a
  // column that has no text yet.
  EditTextHandle text = label != 0 ? QELEditTextCopyBuffer(label) : 0;
  CreateInPlaceTextEdit(window, &r, text, align, 0x8400);
  // A character passed in first is put into the new editor; EditNextColumnLabel passes 0 and opens
  // it without one.
  if (first >= 1) QELEditTextPokeChar(first);
}

// Stores text for the column that EditColumnLabel made current, after checking that index against
// the present column count. If rect is given, it receives the header cell's rectangle.
void SetCurColumnLabel(FormObject* table, int32_t set, QELGlobalHandle text, RECT* rect) {
  if (table == nullptr || table->kind != kObjTable) return;
  int32_t column = GetTableCurColumn(table, set);
  if (column < 0 || column >= GetTableColumnCount(table)) return;
  SetColumnLabel(table, column, text);
  if (rect != nullptr) GetColumnHeaderRect(table, column, rect);
  table->flags |= kObjModified;
}

void EditNextColumnLabel(FormObject* table, int32_t set, int32_t step) {
  if (table == nullptr || table->kind != kObjTable) return;
  int32_t columns = GetTableColumnCount(table);
  if (columns <= 0) return;
  // Wraps round at both ends: with three columns, step 1 from column 2 gives 3 and so column 0,
  // and step -1 from column 0 gives -1 and so column 2. Any overshoot lands on the first or last
  // column, without a modulo.
  int32_t column = GetTableCurColumn(table, set) + step;
  if (column >= columns) column = 0;
  if (column < 0) column = columns - 1;
  EditColumnLabel(table, set, column, 0);
}
