// Stand-ins for the form user interface's object handling (the current
// object, its mark, repainting an object, the mode change); see the headers.
#include "base/seams/form_ui_objects_seam.h"
#include "base/seams/form_ui_seam.h"

#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/shell/form_window_record.h"
#include "core/drawing/drawing_targets.h"

void SetFormWindowModeAndButtons(QELWindowRecord*, FormWindowRecord* record, int32_t mode) {
  if (record == nullptr) return;
  record->mode = mode;
  if (auto* form = record->form != 0 ? static_cast<FormRecord*>(QELGlobalLock(record->form)) : nullptr) {
    form->mode = mode;
    QELGlobalUnlock(record->form);
  }
}

void ToggleCurObjMark(FormRecord*) {}

void SetCurObjMark(FormObject* object, int32_t on) {
  if (object == nullptr) return;
  object->flags = on ? (object->flags | kObjCurrent) : (object->flags & ~kObjCurrent);
}

void FindCurFormObj(FormRecord* form) {
  if (form == nullptr) return;
  form->current = -1;
  for (int32_t i = 0; i < form->count; ++i)
    if (FormObjAt(form, i)->flags & kObjCurrent) {
      form->current = i;
      return;
    }
}

void InitCurFormObjByHandle(QELGlobalHandle handle) {
  if (auto* form = handle != 0 ? static_cast<FormRecord*>(QELGlobalLock(handle)) : nullptr) {
    FindCurFormObj(form);
    QELGlobalUnlock(handle);
  }
}

void InvalidateFormObj(FormObject* object, int32_t erase) {
  if (object == nullptr) return;
  RECT r = object->outer;
  if (r.left < 0) r.left = 0;
  if (r.top < 0) r.top = 0;
  QELInvalidateRect(&r, erase);
}

// The current object's field and data: boxes only until the form user
// interface reads tables too.
int32_t GetCurObjField(QELGlobalHandle formHandle, int32_t) {
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  int32_t field = -1;
  if (form && form->current >= 0 && form->current < form->count) {
    FormObject* object = FormObjAt(form, form->current);
    if (object->kind == kObjBox) field = GetBoxField(object);
  }
  QELGlobalUnlock(formHandle);
  return field;
}

QELGlobalHandle GetFormObjData(QELGlobalHandle formHandle, int32_t dataSet, int32_t) {
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  QELGlobalHandle data = 0;
  if (form && form->current >= 0 && form->current < form->count) {
    FormObject* object = FormObjAt(form, form->current);
    if (object->kind == kObjBox) data = CopyBoxSetData(object, dataSet, 0);
  }
  QELGlobalUnlock(formHandle);
  return data;
}

void SwitchToBrowse(QELWindowRecord* window, FormWindowRecord* record) {
  if (record && record->mode != kModeBrowse) SetFormWindowModeAndButtons(window, record, kModeBrowse);
}

void ResetFormForMode(QELGlobalHandle form, int32_t mode) { SetFormMode(form, mode); }
void UpdateSketchButtonState(FormWindowRecord*) {}
