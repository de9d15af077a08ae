// Finishing an object after it was read or written (its field bindings
// checked against the database, a table's columns laid out again) and the
// conversion of objects read from forms of version 2 and below.
#include "base/forms/box_record.h"
#include "base/forms/form_pack.h"
#include "base/forms/form_pack_handlers.h"
#include "base/forms/form_preference.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "vokalib/ds/ds_fields.h"

#include <cstring>

namespace {

// Brings objects into line with the database and with the current format. FinishFormObj drops data
// bound to deleted fields, refreshes the field displays and recomputes a table's layout, while
// UpgradeFormObj fills in properties for objects from old packs and descends into groups through
// UpgradeFormObjects. Both look at an object's record only while it is locked, and FinishFormObj
// releases the lock before it calls functions that change the object as a whole.
constexpr int32_t kReactionType = 10;

// Zero and negative numbers are not looked up and count as not deleted, so an unbound box keeps
// its data.
bool FieldDeleted(int32_t field) { return field > 0 && DSFieldIsDeleted(field); }

// Replaces the whole block with the default one, which record 54 of an old pack may have filled.
// The upgrade therefore has to run after that record was read.
void UpgradeFloats(QELGlobalHandle* block, int32_t fieldType) {
  if (fieldType != kReactionType) return;
  if (!*block) *block = NewFloatingBlock();
  auto* to = static_cast<RxnFloatBlock*>(QELGlobalLock(*block));
  auto* from = static_cast<RxnFloatBlock*>(QELGlobalLock(DefaultFloatBlock()));
  if (to && from) std::memcpy(to, from, sizeof(RxnFloatBlock));
  if (from) QELGlobalUnlock(DefaultFloatBlock());
  if (to) QELGlobalUnlock(*block);
}

}  // namespace

// Calls UpgradeFormObj, which calls back here for a group, so nested forms are converted at every
// depth. A null form is skipped.
void UpgradeFormObjects(QELGlobalHandle form) {
  LockedForm lf(form);
  for (int32_t i = 0; lf.form && i < lf.form->count; ++i) UpgradeFormObj(FormObjAt(lf.form, i));
}

// Returns 0 in every case, so the result says nothing about what was changed.
int FinishFormObj(FormObject* object) {
  if (!object) return 0;
  if (object->kind == kObjBox) {
    if (!LockFormObj(object)) return 0;
    BoxRecord* b = object->box;
    bool deleted = b && FieldDeleted(b->display.field);
    UnlockFormObj(object);
    if (deleted) {
      InvalidateBoxData(object, 0);
      ResetFormObjDataSet(object, 0);
      // Set only when a deleted field was found; otherwise finishing leaves the modified flag
      // alone.
      object->flags |= kObjModified;
    }
    if (LockFormObj(object)) {
      if (object->box) RefreshFieldDisplay(&object->box->display);
      UnlockFormObj(object);
    }
    return 0;
  }
  if (object->kind == kObjTable) {
    CalcTableKind(object);
    bool deleted = false;
    if (LockFormObj(object)) {
      // One deleted column is enough to clear the rows of the whole table.
      for (int32_t c = 0; object->table && c < object->table->columnCount; ++c)
        if (FieldDeleted(TableColumn(object->table, c)->display.field)) deleted = true;
      UnlockFormObj(object);
    }
    if (deleted) {
      ClearTableRows(object, 0);
      object->flags |= kObjModified;
    }
    if (LockFormObj(object)) {
      for (int32_t c = 0; object->table && c < object->table->columnCount; ++c)
        RefreshFieldDisplay(&TableColumn(object->table, c)->display);
      UnlockFormObj(object);
    }
    UpdateTableGeometryScaled(object);
    // Comes after the layout so that the outer rectangle matches the coordinates the layout
    // leaves.
    CalcObjOuterRect(&object->outer, &object->coords, object->penWidth);
  }
  return 0;
}

// Overwrites without looking at the present values, so running it on a current form would lose its
// pattern, header and divider settings.
int UpgradeFormObj(FormObject* object) {
  if (!object) return 0;
  FormPreference stored{};
  // Null tells UpgradeStructureDisplay that no preference could be read.
  const FormPreference* preference = ReadFormPreference(&stored) ? &stored : nullptr;
  switch (object->kind) {
    case kObjBox:
      if (LockFormObj(object)) {
        BoxRecord* b = object->box;
        if (b) {
          b->patternColor = 0;
          b->patternIndex = 0;
          UpgradeStructureDisplay(&b->structure, b->display.fieldType, preference);
          UpgradeFloats(&b->floatBlock, b->display.fieldType);
        }
        UnlockFormObj(object);
      }
      return 0;
    case kObjGroup:
      UpgradeFormObjects(object->data);
      return 0;
    case kObjTable:
      if (LockFormObj(object)) {
        TableRecord* t = object->table;
        if (t) {
          t->dataColor = 0;
          t->dataWidth = 10;
          t->dataStyle = 0;
          t->showHeader = 1;
          t->dividerState = 1;
          for (int32_t c = 0; c < t->columnCount; ++c) {
            ColumnRecord* col = TableColumn(t, c);
            col->patternColor = 0;
            col->patternIndex = 0;
            UpgradeStructureDisplay(&col->structure, col->display.fieldType, preference);
            UpgradeFloats(&col->floatBlock, col->display.fieldType);
          }
        }
        UnlockFormObj(object);
      }
      return 0;
    default:
      return 0;
  }
}
