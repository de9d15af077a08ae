// The horizontal layout of a table's columns: each column's extent from its
// width and its neighbours' divider pens, and the header, label and field
// name rectangles inside it.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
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
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "core/drawing/drawing_layer.h"
#include "core/styledtext/edit_text.h"

#include <cstdint>

namespace {

// Adds up the widths of the first n columns, so n is a boundary number and not a column number.
// With left 100 and widths 50 and 70, n=0 gives 100, n=1 gives 150 and n=2 gives 220. A larger n
// stops at the last column and also gives 220. The table must be locked by the caller.
int32_t EdgeX(TableRecord* table, const RECT& inner, int32_t n) {
  int32_t x = inner.left;
  for (int32_t c = 0; c < n && c < table->columnCount; ++c) x += TableColumn(table, c)->width;
  return x;
}

}  // namespace

// Measures from the left of the stored rows rectangle, while LayoutTableColumns measures from the
// object's inner rectangle. An object that is no table, or one that can't be locked, gives 0.
int32_t ColumnEdgeX(FormObject* object, int32_t n) {
  if (!object || object->kind != kObjTable || !LockFormObj(object)) return 0;
  RECT rows = object->table->rowsRect;
  int32_t x = EdgeX(object->table, rows, n);
  UnlockFormObj(object);
  return x;
}

// With scale set, the columns are stretched or shrunk to fill the box. Without it the widths stand
// and the box's right side moves to fit them.
void LayoutTableColumns(FormObject* object, int scale) {
  if (!object || object->kind != kObjTable || !LockFormObj(object)) return;
  TableRecord* table = object->table;
  RECT inner;
  GetObjInnerRect(object, &inner);
  // One device unit in virtual units; it stands in for any pen of width 0 below.
  int32_t p = QELXVirtual(1);
  int64_t total = 0;
  for (int32_t c = 0; c < table->columnCount; ++c) total += TableColumn(table, c)->width;
  // The test for 0 guards the division by total. Widths 50 and 100 in an inner width of 300 become
  // 100 and 200 before rounding. The product is formed in double, so large widths can't overflow
  // it.
  if (scale && total != 0) {
    double innerWidth = inner.right - inner.left;
    for (int32_t c = 0; c < table->columnCount; ++c) {
      ColumnRecord* column = TableColumn(table, c);
      column->width = RoundYToPixel(static_cast<int32_t>(innerWidth * column->width / static_cast<double>(total)));
    }
    total = 0;
    for (int32_t c = 0; c < table->columnCount; ++c) total += TableColumn(table, c)->width;
  }
  for (int32_t s = 0; s < table->columnCount; ++s) {
    ColumnRecord* column = TableColumn(table, s);
    int32_t left = EdgeX(table, inner, s);
    RECT extent{left, inner.top, left + column->width, inner.bottom};
    // A divider is centred on the column edge, so each neighbour gives up half of it plus one
    // device unit. With p=1 and a pen of 3, the inset is (3-1)/2+1 = 2 on either side; a pen of 0
    // counts as 1 and gives an inset of 1.
    if (s > 0) {
      int32_t w = TableColumn(table, s - 1)->lineWidth;
      if (w == 0) w = p;
      extent.left += (w - p) / 2 + p;
    }
    // The last column has the object's own frame on its right, so the frame pen replaces the
    // column's divider there.
    int32_t w = s == table->columnCount - 1 ? object->penWidth : column->lineWidth;
    if (w == 0) w = p;
    extent.right -= (w - p) / 2 + p;
    column->extent = extent;
  }
  // Worked out before the unlock because it reads the table record.
  bool resize = !scale && table->columnCount > 0;
  if (resize) object->coords.right = inner.left + static_cast<int32_t>(total) + object->penWidth;
  UnlockFormObj(object);
  if (resize) {
    // The outer rectangle is computed from coords, so this has to follow the change of
    // coords.right.
    CalcObjOuterRect(&object->outer, &object->coords, object->penWidth);
    UpdateTableRowsRect(object);
  }
}

// Hands out the extent stored by the last LayoutTableColumns, so it is stale after a width change
// until the layout runs again. With a bad object or column number, out is left untouched; callers
// that can't rule this out should clear it first.
void GetColumnExtent(FormObject* object, int32_t column, RECT* out) {
  if (!object || object->kind != kObjTable || !LockFormObj(object)) return;
  if (column >= 0 && column < object->table->columnCount) *out = TableColumn(object->table, column)->extent;
  UnlockFormObj(object);
}

// The header shares the column's left, top and right; its bottom stops short of the header line.
// With top 10, height 20, line width 3 and q=1, the bottom is 10 + 20 - (1+3)/2 = 28.
void GetColumnHeaderRect(FormObject* object, int32_t column, RECT* out) {
  GetColumnExtent(object, column, out);
  int32_t height = 0;
  int32_t width = 0;
  GetTableHeader(object, &height, &width, nullptr, nullptr);
  int32_t q = QELYVirtual(1);
  if (width == 0) width = q;
  out->bottom = out->top + height - (q + width) / 2;
}

void GetColumnLabelRect(FormObject* object, int32_t column, RECT* out) {
  RECT header{};
  GetColumnHeaderRect(object, column, &header);
  EditTextHandle label = GetColumnLabel(object, column);
  AlignTextInRect(label, GetColumnLabelAlign(object, column), &header, QELXVirtual(1), out);
}

// The field name is placed in what remains of the extent below the header.
void GetColumnFieldNameRect(FormObject* object, int32_t column, RECT* out) {
  RECT extent{};
  GetColumnExtent(object, column, &extent);
  RECT header{};
  GetColumnHeaderRect(object, column, &header);
  extent.top = header.bottom;
  FieldDisplay display{};
  GetColumnFieldDisplay(object, column, &display);
  AlignFieldNameInRect(&display, &extent, QELXVirtual(1), out);
}

// The plain assignment shares the source's handles, so each one is then replaced by a copy or
// cleared. Otherwise both records would own the same label and block. What the target held before
// is overwritten without being freed.
void CopyColumnRecord(ColumnRecord* to, const ColumnRecord* from) {
  *to = *from;
  if (from->label) {
    to->label = QELEditTextCopyBuffer(from->label);
    if (to->label) QELEditTextSetAlign(to->label, AlignToEditTextFlags(static_cast<uint32_t>(to->labelAlign)));
  }
  to->display.font = 0;
  to->display.compiledCalc = nullptr;
  to->floatBlock = from->floatBlock ? CopyFloatingBlock(from->floatBlock) : 0;
}
