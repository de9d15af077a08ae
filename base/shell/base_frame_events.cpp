// The frame's event callback: the events of start-up, hand-over and quit,
// and the menu commands; every event counts its nesting, and leaving the
// outermost one runs the PL work queue.
#include "base/seams/form_ui_seam.h"
#include "base/shell/program_entry.h"
#include "base/triggers/base_event_state.h"
#include "core/framework/window_procs.h"

int32_t BaseMenuMessageProc(QELEvent* event) {
  EnterBaseEvent();
  int32_t result = 0;
  switch (event->message) {
    case QELM_STARTUP:
      HandleBaseApplicationStart(event);
      break;
    case QELM_NEWINSTANCE:
      HandleBaseHandOver();
      break;
    case WM_QUIT:
      HandleBaseQuit();
      break;
    case WM_COMMAND:
      if (!RouteBaseMenuCommand(event)) result = QELDefaultMenuProc(event);
      break;
    default:
      result = QELDefaultMenuProc(event);
      break;
  }
  LeaveBaseEvent();
  return result;
}
