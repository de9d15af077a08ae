// Plain reads and writes of one field of a form object, and the field
// binding questions asked of boxes and table boxes.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "vokalib/ds/ds_fields.h"

// The setters here change their one field and nothing else: no repaint, no new outer rectangle and
// no kObjModified flag, so a new pen width or new coordinates leave the derived geometry as it
// was. The questions further down branch on the object's kind. A box or a table box is answered
// from its own record or field binding, and other kinds get a neutral answer: 0, -1 or an empty
// name.
int32_t GetObjKind(const FormObject* object) { return object->kind; }
void SetObjHidden(FormObject* object, int32_t hidden) { object->hidden = hidden; }
int32_t GetObjHidden(const FormObject* object) { return object->hidden; }
void SetObjPenWidth(FormObject* object, int32_t width) { object->penWidth = width; }
int32_t GetObjPenWidth(const FormObject* object) { return object->penWidth; }
void SetObjPenStyle(FormObject* object, int32_t style) { object->penStyle = style; }
int32_t GetObjPenStyle(const FormObject* object) { return object->penStyle; }
void SetObjPenColor(FormObject* object, const COLORREF* color) { object->penColor = *color; }
COLORREF GetObjPenColor(const FormObject* object) { return object->penColor; }
void SetObjCoords(FormObject* object, const RECT* coords) { object->coords = *coords; }
void GetObjCoords(const FormObject* object, RECT* out) { *out = object->coords; }
void MarkFormObjRemoved(FormObject* object) { object->flags |= kObjRemoved; }

void SetObjSides(FormObject* object, int32_t sides) {
  if (!object->data) return;
  // The sides live in the record behind the data handle, so an object without data, or of another
  // kind, ignores the call.
  if (object->kind == kObjBox) static_cast<BoxRecord*>(QELGlobalDereference(object->data))->sides = sides;
  else if (object->kind == kObjTable) static_cast<TableRecord*>(QELGlobalDereference(object->data))->sides = sides;
}

int32_t GetObjSides(const FormObject* object) {
  if (!object->data) return 0;
  if (object->kind == kObjBox) return static_cast<BoxRecord*>(QELGlobalDereference(object->data))->sides;
  if (object->kind == kObjTable) return static_cast<TableRecord*>(QELGlobalDereference(object->data))->sides;
  return 0;
}

void GetObjName(FormObject* object, int32_t column, char* out) {
  // Emptied first, so kinds that have no name still hand back a valid string.
  out[0] = '\0';
  if (object->kind == kObjBox) GetBoxName(object, out);
  else if (object->kind == kObjTable) GetColumnName(object, column, out);
}

void GetObjTriggerName(FormObject* object, int32_t column, char* out) {
  out[0] = '\0';
  if (object->kind == kObjBox) GetBoxTrigger(object, out);
  else if (object->kind == kObjTable) GetColumnTrigger(object, column, out);
}

int32_t CountGroupObjs(const FormObject* object) {
  if (object->kind != kObjGroup || !object->data) return 0;
  auto* nested = static_cast<FormRecord*>(QELGlobalLock(object->data));
  // Read before the unlock, since the nested record may be used only while it is locked.
  int32_t count = nested->count;
  QELGlobalUnlock(object->data);
  return count;
}

int IsFormObjFieldValid(FormObject* object, int32_t column) {
  if (object->hidden) return 0;
  if (object->kind == kObjBox) {
    int32_t field = GetBoxField(object);
    return field > 0 && DSValidField(field) ? 1 : 0;
  }
  if (object->kind == kObjTable) {
    // A column above 0 is asked for its own field; 0 or less asks for the table's context field.
    // Field 0 goes on to DSValidField here, while a box refuses it outright.
    int32_t field = column > 0 ? GetColumnField(object, column) : CalcTableContextField(object);
    return field >= 0 && DSValidField(field) ? 1 : 0;
  }
  return 0;
}

int32_t GetObjParentField(FormObject* object) {
  if (object->kind == kObjBox) {
    int32_t field = GetBoxField(object);
    // A negative field has no parent to look up and is returned unchanged.
    return field < 0 ? field : DSGetFieldParent(field);
  }
  if (object->kind == kObjTable) return GetTableContextField(object);
  return -1;
}
