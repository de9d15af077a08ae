// RevupForms: every stored form is shown in the new window and stored
// again in the current pack format, then the default form is shown.
#include "base/database/form_revup.h"

#include "base/forms/form_pack.h"
#include "base/forms/form_record.h"
#include "base/shell/form_store.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "core/dialogs/message_boxes.h"
#include "core/memory/global_handle.h"
#include "core/memory/small_alloc.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

#include <cstring>

namespace {

constexpr int32_t kMsgReadOnlyRevup = 5249;
constexpr int32_t kPrefObjectType = 999;
int32_t g_revupInProgress = 0;

}  // namespace

int32_t IsFormRevupInProgress() { return g_revupInProgress; }

int32_t RestoreFormsInCurrentFormat(QELWindowRecord* window) {
  FormWindowRecord* record = PushFormWindow(window);
  if (record == nullptr) {
    PopFormWindow(nullptr);
    return 0;
  }
  int32_t flags = 0;
  int32_t type = 0;
  char name[32] = {};
  bool allStored = true;
  for (int32_t number = 0; DSGetObjInfo(number, &flags, &type, name, 26); ++number) {
    if (type != kFormObjectType) continue;
    int32_t size = 0;
    QELGlobalHandle bytes = DSGetObjHandle(number, &size);
    if (bytes == 0) continue;
    QELGlobalHandle form = UnpackFormFromBuffer(QELGlobalLock(bytes), size);
    QELGlobalUnlock(bytes);
    qelGlobalFree(bytes);
    // A form that cannot be read is skipped; it stays as it was.
    if (form == 0) continue;
    if (!ShowFormInWindow(window, record, form, name, 0)) {
      FreeForm(form);
      continue;
    }
    int32_t length = 0;
    uint8_t* packed = PackFormToBuffer(form, &length);
    if (packed == nullptr) continue;
    int32_t stored = DSUpdateObj(number, 0, packed, length, nullptr);
    qelfree(packed);
    if (!stored) {
      allStored = false;
      break;
    }
  }
  PopFormWindow(record);
  return allStored ? 1 : 0;
}

void RevupForms(QELWindowRecord* window) {
  if (window == nullptr) return;
  FormWindowRecord* record = PushFormWindow(window);
  if (record == nullptr) {
    PopFormWindow(nullptr);
    return;
  }
  // The layer keeps no separate pending mark: an open that upgraded the
  // file is what leaves forms to store again.
  bool pending = DSGetOriginalVersion() != DSGetVersion();
  g_revupInProgress = pending ? 1 : 0;
  if (DSDBIsDuplicateOpen() || !pending) {
    PopFormWindow(record);
    g_revupInProgress = 0;
    return;
  }
  if (!DSLocalFileIsWriteable()) {
    QELErrorWindow(window, kMsgReadOnlyRevup, nullptr, nullptr);
    PopFormWindow(record);
    g_revupInProgress = 0;
    return;
  }
  PopFormWindow(record);
  RestoreFormsInCurrentFormat(window);
  record = PushFormWindow(window);
  char formName[32] = {};
  if (record != nullptr && DSGetDefaultFormName(formName) && formName[0] != '\0') {
    QELGlobalHandle form = LoadFormByName(formName);
    if (form != 0 && !ShowFormInWindow(window, record, form, formName, 1)) FreeForm(form);
    int32_t pref = DSGetObjNumberFromName(kPrefObjectType, "PREF");
    if (pref >= 0) DSDeleteObj(pref);
  }
  PopFormWindow(record);
  g_revupInProgress = 0;
}
