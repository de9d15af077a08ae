// Small services of form windows: the object-rectangle query, the field
// type bits of the properties dialogs, the dirty-list flag, molecule font
// steps, the owner-drawn pen menus and the shut-down of the program's
// services.
#include "base/formedit/form_helpers.h"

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
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "base/settings/settings_store.h"
#include "base/settings/settings_tables.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/triggers/pl_work_queue.h"
#include "core/controls/dialog_controls.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/input_and_timers.h"
#include "core/printing/printing.h"
#include "core/menus/menu_table.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_session.h"

#include <cstdint>
#include <cstring>

// Answers small, unrelated requests: the rectangle of the object under a point, the bit for a
// field type, the selected text of a list box, larger or smaller structure fonts, the first state
// of the pen menus and the closing of services. The functions share no state and can be called
// independently, except that the shut-down ends services for good. Where a form is needed it is
// locked just long enough to read it, so an object's rectangle is copied out and converted to
// local units before the unlock. Failure is reported as 0.
int32_t GetFormObjRectAtPoint(FormWindowRecord* record, POINT point, RECT* out) {
  if (out != nullptr) out->left = -999;
  if (record == nullptr || record->form == 0) return 0;
  auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  int32_t part = 0;
  int32_t column = -1;
  int32_t index = HitTestFormObjs(form, point, 0, &part, &column, 0, 0);
  if (index >= 0 && out != nullptr) {
    *out = FormObjAt(form, index)->coords;
    QELVirtualToLocalRect(out);
  }
  QELGlobalUnlock(record->form);
  return index >= 0 ? 1 : 0;
}

// The results are separate powers of two, so the bits of several types can be joined in one mask:
// types 3 and 9 give 1 | 8 = 9. A type outside the list gives 0 and adds nothing to such a mask.
int32_t FieldTypeBit(int32_t type) {
  switch (type) {
    case 3:
      return 1;
    case 4:
      return 2;
    case 5:
      return 4;
    case 9:
      return 8;
    case 10:
      return 16;
    case 15:
      return 32;
    default:
      return 0;
  }
}

void ClearDirtyListFlag(QELWindowRecord*, QELGlobalHandle) {
  if (DSGetDirtyListFlag()) DSSetDirtyListFlag(0);
}

// Loads at most 16 steps and gives up quietly when there are none. A direction of zero counts as
// down, because the test is for greater than zero.
void StepMoleculeFonts(QELWindowRecord*, int32_t, int32_t direction) {
  if (QELIsPrintingOn()) return;
  int16_t steps[16] = {};
  int32_t count = LoadMolFontSteps(steps, 16);
  if (count <= 0) return;
  QELWaitCursor();
  int32_t changed = MolFontUpOrDown(steps, count, direction > 0 ? 1 : 0);
  QELResetCursor();
  if (!changed) return;
  // The list of form windows ends at the entry whose database is -1. Each window is pushed before
  // its repaint is asked for, and the pop is made for every push, also when the window has no
  // form.
  for (int32_t i = 0; GetFormWindowEntryDB(i) != -1; ++i) {
    FormWindowRecord* record = PushFormWindow(GetFormWindowEntryWindow(i));
    if (record != nullptr && record->form != 0) QELInvalidateRect(nullptr, 1);
    PopFormWindow(record);
  }
}

void InitPenMenus() {
  int32_t width = 0;
  int32_t style = 0;
  COLORREF color = 0;
  GetDefaultPen(&width, &style, &color);
  DrawPenMenuGraphics();
  QELCheckMenuSeries(kPenColorFirst, kPenColorFirst + 7, kPenColorFirst);
  // The ranges are inclusive at both ends: the widths run from 4097 to 4106, ten entries, and the
  // second one, 4098, is named as the entry to check. The colour and line style series name their
  // first entry.
  QELCheckMenuSeries(kPenWidthFirst, kPenWidthFirst + 9, kPenWidthFirst + 1);
  QELCheckMenuSeries(kLineStyleFirst, kLineStyleFirst + 3, kLineStyleFirst);
}

// The order matters: the queued work runs first, while the DS session and the settings store still
// exist, and the store is released last, after the other steps are through with it.
void ShutDownBaseServices() {
  RunPLQueue(1);
  DSEnd();
  if (DrawStartedByBase(2)) SendKillApplication();
  FreeSettingsStore();
}

int32_t GetLBoxCurrentText(QELWindowRecord* dialog, int32_t listId, char* buffer, int32_t size) {
  if (dialog == nullptr || buffer == nullptr || size <= 0) return 0;
  HWND list = GetDlgItem(dialog->window, listId);
  if (list == 0) return 0;
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return 0;
  LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
  // The length leaves out the terminating zero, and LB_GETTEXT is given no buffer size, so the fit
  // must be checked beforehand. A buffer of 32 takes a text of 31 characters and refuses one of
  // 32. On refusal the buffer is left untouched.
  if (length == LB_ERR || length >= size) return 0;
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(buffer));
  return 1;
}
