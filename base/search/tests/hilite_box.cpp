/*
 * Locks the form, then the box, switches the highlight on, puts the data in and reads the box's
 * entry back before unlocking in reverse order.
 */
#include "base/search/tests/hilite_probe.h"

#include "base/forms/box_display.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"

void ShowInBoxWithHilite(QELGlobalHandle form, int32_t index, QELGlobalHandle data, uint32_t colour,
                         QELGlobalHandle* held, QELGlobalHandle* drawn) {
  *held = *drawn = 0;
  auto* record = static_cast<FormRecord*>(QELGlobalLock(form));
  FormObject* box = record ? FormObjAt(record, index) : nullptr;
  if (box && LockFormObj(box)) {
    // Both highlight fields are set before SetBoxData, so they already hold when the data enters.
    box->box->structure.queryHilite = 1;
    box->box->structure.queryHiliteColor = colour;
    SetBoxData(box, 0, data, 0);
    DataEntry entry{};
    if (GetBoxDataEntry(box, 0, &entry)) {
      *held = entry.data;
      *drawn = entry.displayCopy;
    }
    UnlockFormObj(box);
  }
  if (record) QELGlobalUnlock(form);
}
