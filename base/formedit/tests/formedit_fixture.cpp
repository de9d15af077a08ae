/*
 * Puts test objects on a form: a scratch object gets the data block its kind needs, AddFormObj
 * receives that data, and extra flags are OR-ed in only when an object comes back.
 */
#include "base/formedit/tests/formedit_fixture.h"

#include "base/forms/box_record.h"
#include "base/forms/table_record.h"

int32_t FormEditTest::Add(QELGlobalHandle form, int32_t kind, RECT r, uint32_t flags) {
  FormObject scratch{};
  scratch.kind = kind;
  if (kind == kObjBox) InitNewBox(&scratch);
  else if (kind == kObjTable) NewTableBlock(&scratch);
  auto* f = static_cast<FormRecord*>(QELGlobalLock(form));
  int32_t index = -1;
  FormObject* o = AddFormObj(f, kind, &r, &index, scratch.data);
  if (o != nullptr) o->flags |= flags;
  QELGlobalUnlock(form);
  return index;
}
