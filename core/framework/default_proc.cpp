// Default processing of framework events.
#include "core/framework/window_procs.h"

int32_t QELDefFrameProc(QELEvent* event) {
  if (event == nullptr || event->record == nullptr) return 0;
  return static_cast<int32_t>(DefFrameProcA(event->record->window, qelFramework().mdi_client,
                                            event->message, event->wparam, event->lparam));
}

// Picks the platform default that fits the window: plain windows, the frame and MDI children each
// need their own. A null event, record or window gives 0.
int32_t QELDefaultWindowProc(QELEvent* event) {
  if (event == nullptr || event->record == nullptr) return 0;
  QELWindowRecord* record = event->record;
  HWND hwnd = record->window;
  if (hwnd == 0) return 0;
  // QELM_CLOSE of an MDI child skips both tests below, so it reaches DefMDIChildProcA even if
  // kQELPlainWindow is set too.
  bool mdi_close = event->message == QELM_CLOSE && (record->flags & kQELMDIChild) != 0;
  if (!mdi_close) {
    if (record->flags & kQELPlainWindow) {
      return static_cast<int32_t>(DefWindowProcA(hwnd, event->message, event->wparam,
                                                 event->lparam));
    }
    if (hwnd == qelFramework().frame) return QELDefFrameProc(event);
  }
  return static_cast<int32_t>(DefMDIChildProcA(hwnd, event->message, event->wparam,
                                               event->lparam));
}

int32_t QELDefaultMenuProc(QELEvent* event) { return QELDefaultWindowProc(event); }
