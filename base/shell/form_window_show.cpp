// Putting another form into a form window, and the window's title.
#include "base/shell/menu_states.h"
#include "base/forms/current_object.h"
#include "base/forms/form_record.h"
#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "base/settings/settings_records.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/triggers/base_event_state.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "base/shell/form_window_hooks.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/resource_strings.h"
#include "core/framework/window_ops.h"
#include "core/strings/string_copy.h"

#include <cstdint>
#include <cstring>

namespace {

// Replaces the form shown in a form window and keeps the form's data state and the window title in
// step with it. ShowFormInWindow flushes updates, asks the open-form trigger, frees the old form,
// makes the new one current, and then fills data, sets the title and sends the notices. The record
// has to stay locked throughout, and on success the window owns the form.
constexpr int32_t kMsgUntitled = 5053;
constexpr int32_t kTitleMax = 80;

}  // namespace

void PrepareFormForDataMode(QELGlobalHandle form, int32_t mode) {
  if (form == 0 || mode == kModeForms) return;
  // A window that opens in a data mode lays out its tables' query rows as
  // a change of mode does; without them a click on a cell in Query mode
  // selects nothing and typing has nowhere to go.
  int32_t argument = mode;
  DoFormObjsByHandle(form, 49, 0, &argument);
  auto* f = static_cast<FormRecord*>(QELGlobalLock(form));
  if (f == nullptr) return;
  // While the flag is set, a further call for the same form skips this step and does not reset the
  // current object again.
  if (!(f->flags & kFormDataMode)) {
    DoFormObjs(f, 7, 0x1 | 0x4, nullptr);
    ResetCurFormObj(f);
    f->flags |= kFormDataMode;
  }
  QELGlobalUnlock(form);
}

void SetFormWindowTitle(QELWindowRecord* window, const FormWindowRecord* record) {
  // The 16 extra bytes hold the suffix: " (Read-Only)" is 12 characters, 13 with the closing zero,
  // so it fits even behind a name of 260.
  char database[kDatabaseNameMax + 16] = {};
  QELstrncpy(database, record->databaseName, kDatabaseNameMax);
  if (!record->writable) std::strcat(database, " (Read-Only)");
  char form[kFormNameMax + 1] = {};
  if (record->formName[0] != '\0') {
    QELstrncpy(form, record->formName, kFormNameMax);
  } else {
    QELLoadString(kMsgUntitled, form, sizeof form);
  }
  char title[kTitleMax + 1] = {};
  ComposeFormWindowTitle(title, database, form, kTitleMax + 1);
  QELSetWindowTitle(window, title);
}

int32_t ShowFormInWindow(QELWindowRecord* window, FormWindowRecord* record, QELGlobalHandle form,
                         const char* formName, int32_t fireTrigger) {
  if (window == nullptr || record == nullptr) return 0;
  FlushFormUpdates(window, record->form, 0);
  // The trigger may put another handle into form, and the steps below use that one. A refusal
  // keeps the old form in the window, though its updates have been flushed by then.
  if (fireTrigger && !FormWindowHooksInUse().openFormTrigger(formName, &form)) return 0;
  if (QELPushWindow(window)) {
    QELSetVirtualOn();
    QELInvalidateRect(&record->formArea, 1);
    QELPopWindow();
  }
  // The topic is removed under the old form name, so this must come before formName is
  // overwritten; the new topic is created near the end.
  if (record->mode != kModeForms) KillFormDDETopic(record->ddeTopic, record->formName);
  // Showing the same handle again must not free it. A different old form leaves the trigger table
  // before it is freed, so the table does not keep a dead handle.
  if (record->form != form) {
    FormWindowHooksInUse().unregisterTriggerForm(record->form);
    FreeForm(record->form);
  }
  FormWindowHooksInUse().setTriggerForm(form);
  SetCurFormWindow(window);
  record->form = form;
  SetCurForm(form);
  SetFormMode(form, record->mode);
  QELstrncpy(record->formName, formName != nullptr ? formName : "", kFormNameMax);
  // Works from the record's form name, so the new name has to be copied first.
  NoteStoredForm(record);
  PrepareFormForDataMode(form, record->mode);
  if (record->mode != kModeForms) FillFormData(form, IsQueryMode(record->mode) ? 1 : 0);
  SetFormWindowTitle(window, record);
  MenuStateForWindow(record);
  LoadFormPrintSettings(form);
  RefreshPageView(window, record);
  InvalidateRect(window->window, nullptr, TRUE);
  if (record->mode != kModeForms) CreateFormDDETopic(record->ddeTopic, record->formName, record->self);
  SendChangeFormName(record->self, 0);
  SendFormChanged(record->self);
  return 1;
}
