// Outline copies of form objects for the resize drag.
#include "base/forms/outline_copy.h"

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "vokalib/query/q_language.h"

// Strips an object of the data it shows, by kind, and CopyFormObjOutline applies this to a fresh
// full copy so that the original stays whole. Groups hand the work to their nested objects through
// command 24.
void DetachFormObjData(FormObject* object) {
  if (object == nullptr) return;
  if (object->kind == kObjBox) {
    DeleteBoxLabel(object);
    ResetBoxDataSets(object);
    if (!LockFormObj(object)) return;
    SetDisplayFontParts(&object->box->display, 0, 0, 0, 0, 0, nullptr);
    QFree(object->box->display.compiledCalc);
    // Cleared so that freeing the copy later does not free the same memory again.
    object->box->display.compiledCalc = nullptr;
    UnlockFormObj(object);
  } else if (object->kind == kObjTable) {
    StripTableData(object);
  } else if (object->kind == kObjGroup) {
    DoFormObjsByHandle(object->data, 24, 0, nullptr);
  }
}

int CopyFormObjOutline(FormObject* to, const FormObject* from) {
  if (to == nullptr || from == nullptr) return 0;
  if (!CopyFormObj(to, from)) {
    // A failed copy may be partly filled, so it is released here.
    FreeFormObjData(to);
    return 0;
  }
  DetachFormObjData(to);
  return 1;
}
