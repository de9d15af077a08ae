// Structures kept as named objects of the database: saving the current
// box's structure and putting a stored one back into a box.
#include "base/database/object_dialogs.h"

#include "base/database/structure_object_data.h"
#include "base/forms/box_display.h"
#include "base/forms/box_record.h"
#include "base/forms/data_transfer.h"
#include "base/forms/form_services.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/form_record.h"
#include "base/shell/form_window_events.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/forms/current_object.h"
#include "base/shell/menu_states.h"
#include "base/shell/menu_commands.h"
#include "base/shell/zoom_window.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "core/dialogs/message_boxes.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_objects.h"

#include <cstdint>

namespace {

constexpr int32_t kStructureType = -1;

}  // namespace

void SaveStructureObject(QELWindowRecord* window, int32_t dataSet, QELGlobalHandle form) {
  // The structure of the data set on screen: the record's outside Query
  // mode, the query's in it.
  QELGlobalHandle copy = GetFormObjData(form, dataSet, 0);
  if (!copy) return;
  char name[kDBObjectNameMax + 1] = "";
  char description[kDBObjectDescriptionMax + 1] = "";
  int32_t readOnly = 0, permanent = 1;
  if (ObjectNameDialog(window, kStructureType, name, description, 1, &readOnly, &permanent, 0)) {
    int32_t existing = DSGetObjNumberFromName(kStructureType, name);
    if (existing >= 0 && DSGetObjLock(existing)) {
      QELErrorWindow(window, 5632, name, nullptr);
    } else if (StoreStructureObject(name, copy, permanent ? 0 : 1, description)) {
      DSSetObjLock(DSGetObjNumberFromName(kStructureType, name), readOnly);
    }
  }
  DisposeStructureHandle(copy);
}

int32_t RestoreStructureObject(QELWindowRecord* window, int32_t dataSet, QELGlobalHandle formHandle) {
  if (!formHandle) return 0;
  char name[kDBObjectNameMax + 1] = "";
  if (!SelectObjectDialog(window, kStructureType, name, sizeof name)) return 0;
  int32_t field = GetCurObjField(formHandle, dataSet);
  int32_t mode = CurrentFormMode();
  // In Update mode the record must take the field first (it may ask to
  // open the record for update).
  if (mode == kModeUpdate) {
    auto* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
    int ready = form != nullptr && StoreFormObjFieldValue(form, dataSet, field, 1);
    if (form) QELGlobalUnlock(formHandle);
    if (!ready) return 0;
  }
  QELGlobalHandle sketch = LoadStructureObject(name);
  if (!sketch) return 0;
  if (!StructureSuitsField(DSGetFieldType(field), sketch)) {
    QELErrorWindow(window, 5100, nullptr, nullptr);
    DisposeStructureHandle(sketch);
    return 0;
  }
  RecontractSketchHandle(sketch);
  // The box or table cell takes the structure over as a pasted one: a new
  // record outside Query mode without a hit list, the other displays of
  // the field refreshed in Update mode.
  return StoreClipboardData(formHandle, sketch, dataSet, mode) > 0 ? 1 : 0;
}
