// Stand-ins for the form user interface's object handling (the current
// object, its mark, repainting an object, the mode change); see the headers.
#include "base/seams/form_ui_objects_seam.h"
#include "base/seams/form_ui_seam.h"

#include "base/forms/form_record.h"
#include "base/shell/form_window_record.h"
#include "core/drawing/drawing_targets.h"

// The mode is kept twice, in the window record and in its form, and both are written here so that
// they agree. A record without a form takes it alone.
void SetFormWindowModeAndButtons(QELWindowRecord*, FormWindowRecord* record, int32_t mode) {
  if (record == nullptr) return;
  record->mode = mode;
  if (auto* form = record->form != 0 ? static_cast<FormRecord*>(QELGlobalLock(record->form)) : nullptr) {
    form->mode = mode;
    QELGlobalUnlock(record->form);
  }
}

void ToggleCurObjMark(FormRecord*) {}

// Changes the object's flag only; form->current keeps its old index until FindCurFormObj runs.
void SetCurObjMark(FormObject* object, int32_t on) {
  if (object == nullptr) return;
  object->flags = on ? (object->flags | kObjCurrent) : (object->flags & ~kObjCurrent);
}

// Rebuilds the index from the flags: the first flagged object wins, and -1 means that none is
// flagged.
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
