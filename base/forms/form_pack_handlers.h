// The property handlers of the form pack, one per code and both
// directions, and the loops that call them in table order (writing) or in
// stream order (reading).
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

struct FormObject;
struct FormRecord;

// Writes every record of a form (the form itself, then each object, then
// "$Endform:"); 0 when a record could not be written.
int PackFormRecords(QELGlobalHandle form);
// Reads records up to "$Endform:" or the end of the input; the form or 0
// when reading was aborted.
QELGlobalHandle UnpackFormRecords();

// Handlers by group. pos is -1 for the form, else an object index. In the
// reading direction form may be replaced ("$Totobjs:", "$Obj:").
int HandleFormLevelProp(int32_t code, QELGlobalHandle* form, int32_t pos);
int HandleObjectProp(int32_t code, QELGlobalHandle* form, int32_t pos);
int HandleFieldProp(int32_t code, QELGlobalHandle* form, int32_t pos);
int HandleTableProp(int32_t code, QELGlobalHandle* form, int32_t pos);

// The object a reading handler applies to: the current object when the
// form and it exist and its kind is kind (0: any kind); else null.
FormObject* ReadTarget(FormRecord* form, int32_t kind);
// Writes "$Begform:" and a group's nested form.
int WriteGroupForm(FormObject* group);
// Finishes the object last read (before the next "$Obj:" and at the end).
void FinishReadObject(QELGlobalHandle form);

// Converts every object of a form read from a version 2 or older pack.
void UpgradeFormObjects(QELGlobalHandle form);

// Default floating boxes, filled only from forms of version 2 and below.
QELGlobalHandle DefaultFloatBlock();

// Rounds a pen width of a version 2 form to a multiple of 10.
int32_t OldPenWidth(int32_t width);

struct LockedForm {
  QELGlobalHandle handle;
  FormRecord* form;
  explicit LockedForm(QELGlobalHandle h);
  ~LockedForm();
  LockedForm(const LockedForm&) = delete;
  LockedForm& operator=(const LockedForm&) = delete;
};
