// What a form does inside when its window changes mode: query rows
// prepared, current-cell frames shown only in the data modes, the data
// mode flag with the selection marks and the current object, and the
// record filled in when a data mode begins.
#include "base/formedit/form_undo.h"

#include "base/forms/form_record.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/shell/form_window_events.h"
#include "base/forms/current_object.h"
#include "base/shell/menu_states.h"
#include "core/framework/input_and_timers.h"

#include <cstdint>

namespace {

// Brings a form's objects, flags and current object in line with a new window mode. One function
// handles the full change between two known modes and fills in the record when data first has to
// appear; the other takes just the target mode and redisplays the record. The kFormDataMode flag
// in the form remembers which side the form is on. Both functions hold the lock only while they
// change the record itself, and release it before loading or redisplaying data through the handle.
FormRecord* Lock(QELGlobalHandle form) { return static_cast<FormRecord*>(QELGlobalLock(form)); }

// Forms is the one mode without data, so Query counts as a data mode too.
bool IsDataMode(int32_t mode) { return mode != kModeForms; }

}  // namespace

void ChangeFormDataMode(QELGlobalHandle handle, int32_t oldMode, int32_t newMode) {
  if (handle == 0) return;
  // The record position shows in the data modes only.
  DrawStatusLine(newMode != kModeForms ? 1 : 0);
  int32_t argument = newMode;
  DoFormObjsByHandle(handle, 49, 0, &argument);
  int32_t show = IsDataMode(newMode) ? 1 : 0;
  DoFormObjsByHandle(handle, 25, 0, &show);
  FormRecord* form = Lock(handle);
  // The flag is compared with the new mode so that this work is done only when the form crosses
  // between Forms and the data modes. Going from Browse to Update finds the flag already set, and
  // neither branch runs.
  if (newMode == kModeForms && (form->flags & kFormDataMode)) {
    ClearCurObjMark(form);
    form->flags &= ~kFormDataMode;
  } else if (IsDataMode(newMode) && !(form->flags & kFormDataMode)) {
    DoFormObjs(form, 7, 0x1 | 0x4, nullptr);
    ResetCurFormObj(form);
    form->flags |= kFormDataMode;
  }
  // Coming from Update, the current object is kept; from another mode, Browse starts again at the
  // root object.
  if (newMode == kModeBrowse && oldMode != kModeUpdate) GoToRootObj(form, newMode);
  QELGlobalUnlock(handle);
  // Data is loaded only on the way from Forms or Query into Browse or Update. Between Browse and
  // Update the form already shows its record, so it isn't filled again.
  if ((newMode == kModeBrowse || newMode == kModeUpdate) && (oldMode == kModeForms || oldMode == kModeQuery)) {
    QELWaitCursor();
    FillFormData(handle, IsQueryMode(newMode));
    QELResetCursor();
  }
  if (IsDataMode(newMode)) UpdateRecordCounter();
  EnableCellFrame(IsDataMode(newMode) ? 1 : 0);
}

// Needs no old mode: it sets or clears the flag outright and leaves the selection marks and the
// current object alone. Browse and Update end with a redisplay, the other modes without one.
void SwitchFormDataMode(QELGlobalHandle handle, int32_t mode) {
  if (handle == 0) return;
  int32_t argument = mode;
  DoFormObjsByHandle(handle, 49, 0, &argument);
  // The cell frame is off while the objects are told whether to show theirs, and comes back only
  // for a data mode.
  EnableCellFrame(0);
  int32_t show = IsDataMode(mode) ? 1 : 0;
  DoFormObjsByHandle(handle, 25, 0, &show);
  EnableCellFrame(IsDataMode(mode) ? 1 : 0);
  FormRecord* form = Lock(handle);
  if (IsDataMode(mode)) form->flags |= kFormDataMode;
  else form->flags &= ~kFormDataMode;
  QELGlobalUnlock(handle);
  if (mode == kModeBrowse || mode == kModeUpdate) RedisplayFormRecord(handle, IsQueryMode(mode), 0, 0);
}
