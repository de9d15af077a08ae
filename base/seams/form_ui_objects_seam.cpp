// Stand-ins for the form user interface's object handling (the current
// object, its mark, repainting an object, the mode change); see the headers.
#include "base/seams/form_ui_objects_seam.h"
#include "base/seams/form_ui_seam.h"

#include "base/forms/form_record.h"
#include "base/shell/form_window_record.h"
#include "core/drawing/drawing_targets.h"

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
