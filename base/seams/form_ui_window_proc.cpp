// The least of the form window's event procedure the program relies on
// until the form user interface is built: set-up, the close box, and a
// paint of the page frame and the form's objects.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/seams/form_ui_seam.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/window_procs.h"
#include "core/menus/menu_table.h"

namespace {

// Objects are drawn in index order, so a later one lies over an earlier one. Removed objects still
// occupy their index and have to be skipped here.
void DrawObjects(FormRecord* form, int32_t set, int32_t mode) {
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if ((object->flags & kObjRemoved) != 0 || object->hidden) continue;
    if (object->kind == kObjBox) {
      DrawBox(object, set, mode);
    } else {
      QELPenSize(object->penWidth);
      QELFrameRect(&object->coords);
    }
  }
}

// Begin and end of painting are paired even when the window has no record; then nothing is drawn
// between them. The record stays locked until painting has ended because its areas and mode are
// read on the way.
void Paint(QELWindowRecord* window) {
  QELGlobalHandle handle = GetFormWindowRecordHandle(window);
  auto* record = handle != 0 ? static_cast<FormWindowRecord*>(QELGlobalLock(handle)) : nullptr;
  RECT area{};
  QELBeginPaint(window, &area);
  if (record != nullptr) {
    QELSetVirtualOn();
    QELClipRect(&record->formArea);
    // The frame's left and top edges lie 100 virtual units outside the origin, so virtual
    // coordinates must already be on.
    RECT page{-100, -100, record->pageRectVirtual.right, record->pageRectVirtual.bottom};
    QELPenSize(0);
    QELFrameRect(&page);
    auto* form = record->form != 0 ? static_cast<FormRecord*>(QELGlobalLock(record->form)) : nullptr;
    if (form != nullptr) {
      int32_t mode = record->mode;
      // Query modes draw data set 1 and the others set 0; the last argument is 4 in Forms mode and
      // 3 elsewhere.
      DrawObjects(form, IsQueryMode(mode) ? 1 : 0, mode == kModeForms ? 4 : 3);
      QELGlobalUnlock(record->form);
    }
    QELSetVirtualOff();
  }
  QELEndPaint(window);
  if (record != nullptr) QELGlobalUnlock(handle);
}

}  // namespace

int32_t FormWindowProc(QELEvent* event) {
  QELWindowRecord* window = event->record;
  switch (event->message) {
    case QELM_CREATED:
      SetUpFormWindow(window);
      return 0;
    case WM_PAINT:
      Paint(window);
      return 0;
    case QELM_CLOSE:
      return CloseFormWindow(window);
    case QELM_ACTIVATE:
      // Only the low word decides, reduced to 1 or 0; the high word is ignored.
      FormWindowActivated(window, LOWORD(event->wparam) != 0 ? 1 : 0);
      return 0;
    default:
      return QELDefaultWindowProc(event);
  }
}

// Menu commands of the frame: the File menu's database and form commands.
int32_t RouteBaseMenuCommand(QELEvent* event) {
  // Answers 1 for a command it owns even when no form window is open, so the caller does not take
  // it for unhandled.
  if (event->message != WM_COMMAND) return 0;
  int32_t id = static_cast<int32_t>(LOWORD(event->wparam));
  QELWindowRecord* window = GetCurFormWindow();
  switch (id) {
    case 515:
      if (window != nullptr) CloseFormWindow(window);
      return 1;
    case 520:
    case 521:
      if (window != nullptr) {
        if (FormWindowRecord* record = PushFormWindow(window)) {
          SaveForm(window, record, id == 520 ? kSaveFormCommand : kSaveFormAsCommand);
          PopFormWindow(record);
        } else {
          // A failed push is still matched by a pop, with a null record.
          PopFormWindow(nullptr);
        }
      }
      return 1;
    default:
      return 0;
  }
}

// SetFormWindowMenus turns only 515, 520 and 521 back on; the other four are left alone there.
void DisableFormMenus() {
  for (QELCommandId id : {515, 518, 519, 520, 521, 526, 528}) QELDisableMenuItem(id);
}

void SetFormWindowMenus(QELWindowRecord*) {
  for (QELCommandId id : {515, 520, 521}) QELEnableMenuItem(id);
}
