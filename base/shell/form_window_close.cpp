// Closing a form window: pending updates, the user's and the triggers'
// say, then the window, its database and its form go together.
#include "base/browse/record_display.h"
#include "base/forms/form_record.h"
#include "base/query/query_save.h"
#include "base/link/form_topics.h"
#include "base/shell/form_window_hooks.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "core/controls/button_lists.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_window_state.h"
#include "base/shell/form_windows.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/resource_strings.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

namespace {

constexpr int32_t kMsgSaveFormChanges = 5014;
constexpr int32_t kMsgUntitled = 5053;
constexpr int32_t kMsgUpdateDatabase = 5061;
constexpr int32_t kMsgUpdateFailed = 5047;
constexpr int32_t kMsgUpdateLost = 5049;
constexpr uint32_t kUpdateFlag = 0x8000;

}  // namespace

// Another user saved the record after this one opened it: saving this
// user's values over theirs would lose a committed change, and keeping
// them would ask again at every step, so the update ends here: the record
// is shown as it is stored and the user is told once, in front of the
// window.
void EndLostUpdate(QELWindowRecord* window, QELGlobalHandle form) {
  if (DSPeekError()) {
    char ignored[261];
    int32_t major = 0, minor = 0;
    DSGetErrorText(ignored, sizeof ignored, &major, &minor);
  }
  DSAbortUpdate();
  DSSetDDflag(kUpdateFlag, 0);
  if (auto* record = static_cast<FormRecord*>(QELGlobalLock(form))) {
    if (record->path != 0) DSSetPath(record->path);
    QELGlobalUnlock(form);
  }
  RedisplayFormRecord(form, 0, 0, 1);
  QELErrorWindow(window != nullptr ? window : GetCurFormWindow(), kMsgUpdateLost, nullptr, nullptr);
}

int32_t FlushFormUpdates(QELWindowRecord* window, QELGlobalHandle form, int32_t force) {
  FinishTextEdit();
  if (!DSInUpdate()) return kFlushDone;
  QELWaitCursor();
  int32_t number = 0;
  int32_t result = kFlushDone;
  if (DSFlushPendingUpdates(&number)) {
    DSSetDDflag(kUpdateFlag, 0);
    if (force || (!DSRemote() && DSGetSortToggle())) RedisplayFormRecord(form, 0, 0, 0);
  } else if (number != 0) {
    EndLostUpdate(window, form);
    result = kFlushLost;
  } else {
    ReportDSFailure(nullptr, kMsgUpdateFailed);  // the layer says why: another user, a read-only file
    result = kFlushFailed;
  }
  QELResetCursor();
  return result;
}

int32_t ConfirmFormClose(QELWindowRecord* window, FormWindowRecord* record) {
  if (record == nullptr) return 1;
  if (!FormWindowHooksInUse().closeFormTrigger(record->formName)) return 0;
  if (IsFormModified(record->form) && record->writable) {
    // A form never saved is named as its window's title names it.
    char untitled[64] = "";
    if (record->formName[0] == '\0') QELLoadString(kMsgUntitled, untitled, sizeof untitled);
    int32_t answer =
        QELYesNoCancel(window, kMsgSaveFormChanges, record->formName[0] != '\0' ? record->formName : untitled, nullptr);
    if (answer == IDCANCEL) return 0;
    if (answer == IDYES) SaveForm(window, record, kSaveFormCommand);
  }
  return 1;
}

int32_t CloseFormWindow(QELWindowRecord* window) {
  if (window == nullptr) return 0;
  QELShowWindow(window, SW_SHOW);
  FormWindowRecord* record = PushFormWindow(window);
  if (record == nullptr) {
    PopFormWindow(nullptr);
    return 0;
  }
  QELGlobalHandle handle = record->self;
  FinishTextEdit();
  SetFocusFrameEnabled(0);
  bool closing = true;
  FlushFormUpdates(window, record->form, 0);
  if (DSUpdateNeedsCommit()) {
    int32_t answer = QELYesNoCancel(window, kMsgUpdateDatabase, nullptr, nullptr);
    if (answer == IDYES) {
      if (!DSEndUpdate(0)) {
        ReportDSFailure(window, kMsgUpdateFailed);
        closing = false;
      }
    } else if (answer == IDNO) {
      DSAbortUpdate();
    } else {
      closing = false;
    }
  }
  if (closing) closing = SendKillLink(handle) != 0;
  PopFormWindow(record);
  if (closing) {
    record = PushFormWindow(window);
    if (record != nullptr) {
      if (record->undoForm != 0) {
        FreeForm(record->undoForm);
        record->undoForm = 0;
      }
      closing = ConfirmFormClose(window, record) != 0 &&
                FormWindowHooksInUse().closeDBTrigger(record->databaseName) != 0;
    }
    PopFormWindow(record);
  }
  if (!closing) {
    SetFocusFrameEnabled(1);
    return 0;
  }

  const FormWindowHooks& hooks = FormWindowHooksInUse();
  hooks.retargetQueueItems(window);
  record = static_cast<FormWindowRecord*>(QELGlobalLock(handle));
  // The window's programs hear of the close with its database current.
  bool pushed = DSPushDB(record->databaseId) != 0;
  hooks.changeWindowTrigger(0);
  hooks.enableDatabasePL(0);
  if (record->embeddedPL) hooks.unloadDatabasePL();
  if (pushed) DSPopDB();
  ResetMoveCopyTarget();
  KillFormDDETopic(record->ddeTopic, record->formName);
  // The window's topic name is free for the next window.
  ReleaseTopicName(record->ddeTopic);
  RemoveFormWindowEntry(record->databaseId);
  if (record->databaseId >= 0) DSClose(record->databaseId);
  record->databaseId = -1;
  CloseZoomWindow();
  if (record->undoForm != 0) FreeForm(record->undoForm);
  for (uint32_t& list : record->buttonLists) {
    if (list != 0) QELFreeButtonList(list);
    list = 0;
  }
  QELSetWindowsButtonList(window, 0);
  hooks.unregisterTriggerForm(record->form);
  FreeForm(record->form);
  if (GetCurForm() == record->form) SetCurForm(0);
  record->form = 0;
  QELGlobalUnlock(handle);
  qelGlobalFree(handle);
  QELSetWindowData(window, 0, kFormWindowDataSlot);

  FormWindowState& st = FormWindows();
  if (st.openCount > 0) --st.openCount;
  if (st.openCount == 0) NoFormMenuState();
  QELDestroyWindow(window);
  SetCurFormWindow(nullptr);
  SetFocusFrameEnabled(1);
  return 1;
}
