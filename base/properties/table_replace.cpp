// Putting the edited copy of a table in its place and giving its columns
// their widths, in whole device pixels of the current drawing target.
#include "base/forms/table_rows.h"
#include "base/properties/table_properties.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "core/drawing/drawing_layer.h"

#include <cstdint>

namespace {

// Virtual units of one device pixel across, at least 1.
int32_t OnePixel() {
  POINT a{0, 0}, b{1, 0};
  QELLocalToVirtualPoint(&a);
  QELLocalToVirtualPoint(&b);
  int32_t px = b.x - a.x;
  return px > 0 ? px : 1;
}

int32_t RoundToPixels(int32_t v, int32_t px) {
  int32_t r = (v + px / 2) / px * px;
  return r < 2 && v > 0 ? 1 : r;
}

// Whether the table's first column is bound to no field.
bool IsPlaceholderColumn(FormObject* table) {
  if (!LockFormObj(table)) return false;
  bool none = table->table->columnCount > 0 && TableColumn(table->table, 0)->display.field == -1;
  UnlockFormObj(table);
  return none;
}

}  // namespace

void ReplaceTableFromCopy(FormObject* table, FormObject* copy) {
  if (table == nullptr || copy == nullptr || table->kind != kObjTable) return;
  InvalidateFormObj(table, 1);
  int32_t before = GetTableColumnCount(table);
  // A new table's one column bound to no field only holds the table's
  // width: the columns the user chooses share that width, as they do in a
  // table without columns, instead of lying beyond the table's edge.
  if (before == 1 && IsPlaceholderColumn(table)) before = 0;
  RECT rows{};
  GetTableRowsRect(table, &rows);
  FormObject fresh{};
  if (!CopyFormObj(&fresh, copy)) return;
  FreeFormObjData(table);
  *table = fresh;
  table->flags |= kObjModified;
  if (!LockFormObj(table)) return;
  TableRecord* t = table->table;
  int32_t n = t->columnCount;
  if (n > 0) {
    int32_t px = OnePixel();
    if (before == 0) {
      int32_t total = rows.right - rows.left;
      int32_t w = RoundToPixels(total / n, px);
      for (int32_t c = 0; c < n - 1; ++c) TableColumn(t, c)->width = w;
      int32_t last = RoundToPixels(total - (n - 1) * w, px) + px;
      if (last - w > w / 10 || w - last > w / 10) {
        last = w + px;
        table->coords.right = table->coords.left + n * w + px;
        CalcObjOuterRect(&table->outer, &table->coords, table->penWidth);
      }
      TableColumn(t, n - 1)->width = last;
    } else {
      int32_t sum = 0;
      for (int32_t c = 0; c < n; ++c) sum += TableColumn(t, c)->width;
      table->coords.right = table->coords.left + sum;
      CalcObjOuterRect(&table->outer, &table->coords, table->penWidth);
    }
  }
  UnlockFormObj(table);
  if (n > 0) UpdateTableGeometry(table);
  InvalidateFormObj(table, 1);
}
