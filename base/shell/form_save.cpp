// Save Form and Save Form As: the form goes into the window's database as
// a stored object of type -3 under its name.
#include "base/forms/form_pack.h"
#include "base/forms/form_record.h"
#include "base/database/auto_temp_lists.h"
#include "base/database/object_dialogs.h"
#include "base/query/query_save.h"
#include "base/search/list_commands.h"
#include "base/search/search_commands.h"
#include "base/shell/form_store.h"
#include "base/shell/form_windows.h"
#include "core/dialogs/message_boxes.h"
#include "core/strings/string_copy.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

namespace {

constexpr int32_t kMsgFormReadOnly = 5629;
constexpr int32_t kMsgFormChangedByOther = 5050;
constexpr int32_t kObjectNameMax = 31;
constexpr int32_t kDescriptionMax = 80;

// A fingerprint of the stored form's bytes (FNV-1a), 0 when there is none.
uint64_t StoredFormPrint(const char* name) {
  if (name == nullptr || name[0] == '\0') return 0;
  int32_t number = DSGetObjNumberFromName(kStoredFormType, name);
  if (number < 0) return 0;
  int32_t size = 0;
  QELGlobalHandle bytes = DSGetObjHandle(number, &size);
  if (bytes == 0) return 0;
  uint64_t print = 1469598103934665603ull;
  const auto* p = static_cast<const uint8_t*>(QELGlobalLock(bytes));
  for (int32_t i = 0; p != nullptr && i < size; ++i) print = (print ^ p[i]) * 1099511628211ull;
  QELGlobalUnlock(bytes);
  qelGlobalFree(bytes);
  return print | 1;
}

}  // namespace

void NoteStoredForm(FormWindowRecord* record) {
  if (record == nullptr) return;
  bool pushed = record->databaseId >= 0 && DSPushDB(record->databaseId) != 0;
  record->storedFormPrint = StoredFormPrint(record->formName);
  if (pushed) DSPopDB();
}

int32_t SaveForm(QELWindowRecord* window, FormWindowRecord* record, int32_t command) {
  if (record == nullptr || record->form == 0) return 0;
  char name[kObjectNameMax + 1] = {};
  QELstrncpy(name, record->formName, kObjectNameMax);
  char description[kDescriptionMax + 1] = {};
  int32_t lock = 0;
  int32_t number = name[0] != '\0' ? DSGetObjNumberFromName(kStoredFormType, name) : -1;
  if (number >= 0) {
    DSGetObjDesc(number, nullptr, nullptr, description, sizeof description);
    lock = DSGetObjLock(number);
  }
  bool ask = command == kSaveFormAsCommand || name[0] == '\0';
  // Another user saved the form since this window read or wrote it: their
  // form is replaced only when the user says so.
  if (!ask && number >= 0 && lock == 0 && record->storedFormPrint != 0 &&
      StoredFormPrint(name) != record->storedFormPrint &&
      QELYesNo(window, kMsgFormChangedByOther, name, nullptr) != 1) {
    return 0;
  }
  if (!ask && number >= 0 && lock != 0) {
    // A read-only stored form is never overwritten; the user may choose
    // another name.
    if (QELYesNoCancel(window, kMsgFormReadOnly, name, nullptr) != IDYES) return 0;
    ask = true;
  }
  if (ask) {
    int32_t flag = 0;
    if (!ObjectNameDialog(window, kStoredFormType, name, description, 1, &lock, &flag, 0)) {
      return 0;
    }
    if (name[0] == '\0') return 0;
  }
  SetFormPackExplicitSave(ask ? 1 : 0);
  int32_t stored = StoreFormByName(name, record->form, &number, 1);
  SetFormPackExplicitSave(0);
  if (!stored) return 0;
  if (number >= 0) DSSetObjLock(number, lock);
  QELstrncpy(record->formName, name, kFormNameMax);
  record->storedFormPrint = StoredFormPrint(name);
  SetFormWindowTitle(window, record);
  return 1;
}
