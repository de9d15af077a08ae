/*
 * Hands a search command's query data to the form's current box or table cell and has the changed
 * part redrawn, telling the caller through the handle and the answer whether it still owns the
 * data.
 */
#include "base/search/current_query_data.h"

#include "base/browse/cell_entry.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/form_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"

int32_t PutCurObjQueryData(QELGlobalHandle form, int32_t shownSet, QELGlobalHandle* data) {
  if (!form || !data || !*data) return 0;
  auto* record = static_cast<FormRecord*>(QELGlobalLock(form));
  FormObject* object = record ? GetCurFormObj(record) : nullptr;
  int32_t taken = 0;
  if (object && object->kind == kObjBox) {
    SetBoxData(object, 1, *data, 0);
    *data = 0;
    InvalidateFormObj(object, 1);
    taken = 1;
  } else if (object && object->kind == kObjTable) {
    // The cell store gets the pointer itself, not the handle, and a negative answer counts as not
    // taken. The cell is redrawn either way.
    taken = StoreCellData(object, 1, data) >= 0 ? 1 : 0;
    InvalidateTableCell(object, shownSet, GetTableCurRow(object, shownSet), GetTableCurColumn(object, shownSet));
  }
  if (record) QELGlobalUnlock(form);
  return taken;
}
