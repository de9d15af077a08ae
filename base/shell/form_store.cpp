// Forms as stored objects of the current database. The form counts as
// saved only once the data source holds it: a failed pack or store leaves
// its modified flags as they were.
#include "base/shell/form_store.h"

#include "base/forms/form_pack.h"
#include "base/forms/form_record.h"
#include "core/memory/small_alloc.h"
#include "vokalib/ds/ds_objects.h"

namespace {

constexpr int32_t kDescriptionMax = 80;

}  // namespace

int32_t StoreFormByName(const char* name, QELGlobalHandle form, int32_t* number, int32_t keep) {
  if (number != nullptr) *number = -1;
  if (form == 0) return 0;
  if (name == nullptr) name = "";
  if (name[0] == '\0' && !IsFormModified(form)) return 1;
  int32_t length = 0;
  uint8_t* bytes = PackFormToBuffer(form, &length);
  if (bytes == nullptr) return 0;
  // A replaced form keeps the description it was stored with.
  char description[kDescriptionMax + 1] = {};
  int32_t existing = DSGetObjNumberFromName(kFormObjectType, name);
  if (existing >= 0) DSGetObjDesc(existing, nullptr, nullptr, description, sizeof description);
  int32_t stored = DSPutObj(kFormObjectType, name, keep ? 0 : 1, bytes, length, description);
  qelfree(bytes);
  if (!stored) return 0;
  ClearFormModified(form);
  if (number != nullptr) *number = DSGetObjNumberFromName(kFormObjectType, name);
  return 1;
}

QELGlobalHandle LoadFormByName(const char* name) {
  if (name == nullptr) return 0;
  int32_t number = DSGetObjNumberFromName(kFormObjectType, name);
  if (number < 0) return 0;
  int32_t size = 0;
  QELGlobalHandle handle = DSGetObjHandle(number, &size);
  if (handle == 0) return 0;
  const void* bytes = QELGlobalLock(handle);
  QELGlobalHandle form = bytes != nullptr ? UnpackFormFromBuffer(bytes, size) : 0;
  QELGlobalUnlock(handle);
  qelGlobalFree(handle);
  return form;
}
