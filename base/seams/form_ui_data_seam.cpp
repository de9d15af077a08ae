// The least of the data boxes that browsing relies on: values go between
// the data source and the boxes' data sets; nothing is drawn.
#include "base/seams/form_ui_data_seam.h"

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/form_services.h"
#include "base/triggers/object_triggers.h"
#include "base/browse/sketch_values.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/query/q_language.h"

#include <cstring>

namespace {


}  // namespace

// Set 0 is fetched from the data source through the box's field; another set is copied from what
// the box already holds. A box without a field (d.field negative) leaves data at 0, and that 0
// still goes to SetBoxData.
void LoadBoxData(FormObject* object, int32_t set) {
  if (!LockFormObj(object)) return;
  FieldDisplay& d = object->box->display;
  QELGlobalHandle data = 0;
  if (set == 0 && d.field >= 0) {
    int32_t saved = DSGetCursorContext();
    // The field is read under its parent's cursor context, and the previous context is put back so
    // that the caller's position is unchanged.
    DSSetCursorContext(DSGetFieldParent(d.field));
    data = DSGetFormattedField(d.field, d.formatStr, 0);
    DSSetCursorContext(saved);
    if (DSGraphicType(d.field)) data = SketchHandleFromPacked(data);
  } else if (set != 0) {
    data = CopyBoxSetData(object, set, 0);
  }
  // d points into the locked object, so its last use has to come before this unlock.
  UnlockFormObj(object);
  SetBoxData(object, set, data, 0);
}

void PutCellData(FormObject* table, int32_t set, int32_t row, int32_t column, const DataEntry* value,
                 const RECT* rect) {
  SetTableCell(table, set, row, column, value, rect);
}

int32_t ActivateCurObjOle() { return 0; }
